// The league file: every key read, what it leaves unsaid, a folder without
// it, and each kind of bad line refused with its line and nothing taken.
#include <gtest/gtest.h>

#include <string>

#include "io/league_file.h"
#include "io/text_reader.h"
#include "model/error.h"
#include "temp_dir.h"

namespace {

using namespace zv;

League Read(const std::string& bytes) {
  TextReader in(bytes, kLeagueFile);
  return ReadLeague(in);
}

// The message a file is refused with, or "" when it is read.
std::string Refusal(const std::string& bytes) {
  try {
    Read(bytes);
  } catch (const Error& e) {
    EXPECT_EQ(e.file(), kLeagueFile);
    return e.what();
  }
  return "";
}

TEST(LeagueFile, ReadsEveryKey) {
  const League l = Read(
      "\xEF\xBB\xBF# a Série A de 2024\r\n"
      "nome; Série A 2024\r\n"
      "  clubes ;20\r\n"
      "turnos; 2\r\n"
      "rodadas; 38   # 19 por turno\r\n"
      "espelhado; sim\r\n"
      "fora-seguidos; 3\r\n"
      "casa-seguidos; livre\r\n"
      "sem-repeticao; sim\r\n"
      "volta-ao-fim; n\xE3o\r\n"  // Windows-1252
      "tabela; Campeonato_2024.txt\r\n"
      "datas; rodadas.txt\r\n");
  EXPECT_EQ(l.Name, "Série A 2024");
  EXPECT_EQ(l.Clubs, 20);
  EXPECT_EQ(l.Turns, 2);
  EXPECT_EQ(l.Rounds, 38);
  EXPECT_TRUE(l.Mirrored);
  EXPECT_EQ(l.MaxAwayRun, 3);
  EXPECT_EQ(l.MaxHomeRun, 0);
  EXPECT_TRUE(l.NoRepeat);
  EXPECT_FALSE(l.TripHomeAtEnd);
  EXPECT_EQ(l.FixturesFile, "Campeonato_2024.txt");
  EXPECT_EQ(l.DatesFile, "rodadas.txt");
  EXPECT_EQ(l.Slots(), 10);
  EXPECT_EQ(l.Games(), 380);
}

// Only the clubs given: one turn in as few rounds as it needs, an odd number
// of clubs sitting out once each, runs free, no table as played.
TEST(LeagueFile, WhatAFileLeavesUnsaid) {
  const League l = Read("clubes; 5\r\n");
  EXPECT_EQ(l.Turns, 1);
  EXPECT_EQ(l.Rounds, 5);
  EXPECT_EQ(l.Slots(), 2);
  EXPECT_FALSE(l.Mirrored);
  EXPECT_EQ(l.MaxAwayRun, 0);
  EXPECT_EQ(l.MaxHomeRun, 0);
  EXPECT_FALSE(l.NoRepeat);
  EXPECT_FALSE(l.TripHomeAtEnd);
  EXPECT_EQ(l.FixturesFile, "");
  EXPECT_EQ(Read("clubes; 6\r\nturnos; 2\r\n").Rounds, 10);
}

class LeagueFolder : public zvtest::TempDirTest {};

TEST_F(LeagueFolder, WithoutTheFileIsThe2002Championship) {
  const League l = LoadLeagueIfPresent(dir_.string());
  EXPECT_EQ(l.Clubs, 26);
  EXPECT_EQ(l.Turns, 1);
  EXPECT_EQ(l.Rounds, 29);
  EXPECT_EQ(l.Slots(), 13);
  EXPECT_EQ(l.MaxAwayRun, 2);
  EXPECT_FALSE(l.TripHomeAtEnd);
  EXPECT_EQ(l.FixturesFile, "Campeonato_2002.txt");
  zvtest::PutFile(dir_ / kLeagueFile, "clubes; 4\r\n");
  EXPECT_EQ(LoadLeagueIfPresent(dir_.string()).Clubs, 4);
}

// The shipped 2024 folder: the league as it was played.
TEST(LeagueFile, The2024SerieA) {
  const League l = LoadLeagueIfPresent(ZV_DATA_DIR "/../serie-a-2024");
  EXPECT_EQ(l.Name, "Campeonato Brasileiro Série A 2024");
  EXPECT_EQ(l.Clubs, 20);
  EXPECT_EQ(l.Rounds, 38);
  EXPECT_TRUE(l.Mirrored);
  EXPECT_EQ(l.MaxAwayRun, 2);
  EXPECT_EQ(l.MaxHomeRun, 2);
  EXPECT_TRUE(l.NoRepeat);
  EXPECT_TRUE(l.TripHomeAtEnd);
  EXPECT_EQ(l.FixturesFile, "Campeonato_2024.txt");
}

TEST(LeagueFile, BadLinesAreRefusedAtTheirLine) {
  const struct {
    const char* bytes;
    const char* message;
  } cases[] = {
      {"turnos; 2\r\n", "the league has no 'clubes' line"},
      {"clubes; 1\r\n", "line 1: clubs '1' is not a whole number from 2 to 40"},
      {"clubes; 41\r\n", "line 1: clubs '41' is not a whole number from 2 to 40"},
      {"clubes; vinte\r\n", "line 1: clubs 'vinte' is not a whole number from 2 to 40"},
      {"clubes; -4\r\n", "line 1: clubs '-4' is not a whole number from 2 to 40"},
      {"clubes; 4\r\nturnos; 3\r\n", "line 2: turns '3' is not a whole number from 1 to 2"},
      {"clubes; 4\r\nrodadas; 101\r\n", "line 2: rounds '101' is not a whole number from 1 to 100"},
      {"clubes; 20\r\nturnos; 2\r\nrodadas; 37\r\n",
       "line 3: 37 rounds are fewer than the 38 a double round robin of 20 clubs needs"},
      {"rodadas; 4\r\nclubes; 5\r\n", "line 1: 4 rounds are fewer than the 5 a round robin of 5 clubs needs"},
      {"clubes; 4\r\nespelhado; sim\r\n", "line 2: a league of one turn cannot be mirrored"},
      {"clubes; 4\r\nturnos; 2\r\nrodadas; 7\r\nespelhado; sim\r\n",
       "line 4: a mirrored league needs an even number of rounds, one half for each turn"},
      {"clubes; 4\r\nfora-seguidos; 1\r\ncasa-seguidos; 1\r\n",
       "line 3: with no two home and no two away games in a row only two clubs can play a round robin"},
      {"clubes; 4\r\nespelhado; talvez\r\n", "line 2: 'talvez' is neither sim nor nao"},
      {"clubes; 4\r\nfora-seguidos; 0\r\n", "line 2: run '0' is not a whole number from 1 to 1000"},
      {"clubes; 4\r\nclubes; 6\r\n", "line 2: 'clubes' was already given on line 1"},
      {"clubes; 4\r\nequipes; 6\r\n",
       "line 2: unknown key 'equipes' (use nome, clubes, turnos, rodadas, espelhado, fora-seguidos, "
       "casa-seguidos, sem-repeticao, volta-ao-fim, tabela or datas)"},
      {"clubes; 4; 6\r\n", "line 1: expected 'clubes; VALOR'"},
      {"clubes\r\n", "line 1: expected 'clubes; VALOR'"},
      {"clubes;\r\n", "line 1: 'clubes' has no value"},
      {"clubes; 4\r\ntabela; ../../etc/passwd\r\n",
       "line 2: '../../etc/passwd' is not the name of a file in the league's folder"},
      {"clubes; 4\r\ndatas; ..\r\n", "line 2: '..' is not the name of a file in the league's folder"},
      {"clubes; 4\ntabela; x\r\n", "line 1: the line holds an LF; lines end in CR LF (or CR)"},
  };
  for (const auto& c : cases) EXPECT_EQ(Refusal(c.bytes), c.message) << c.bytes;
}

}  // namespace
