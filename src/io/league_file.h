// The league file, "liga.txt": what the league in a folder is, one key a
// line, in the rules file's line rules ('#' comments, ';' fields, blanks
// ignored, Windows-1252 or UTF-8).
//
//   nome; TEXTO                  the league's name
//   clubes; N                    2 to 40 clubs (required)
//   turnos; 1 | 2                each pair meets once, or twice (once at each ground)
//   rodadas; R                   at least what the round robin needs (default: that)
//   espelhado; sim | nao         the second turn repeats the first, grounds exchanged
//   fora-seguidos; K | livre     the longest run of away games allowed
//   casa-seguidos; K | livre     the longest run of home games allowed
//   sem-repeticao; sim | nao     a pair never meets in two rounds in a row
//   volta-ao-fim; sim | nao      a club travels home after a final run of away games
//   tabela; ARQUIVO              the table as played, in the folder
//   datas; ARQUIVO               each round's first date (AAAA-MM-DD), one a line
//
// A folder without the file holds the 2002 championship.
#pragma once

#include <string>

#include "io/text_reader.h"
#include "model/league.h"

namespace zv {

constexpr const char* kLeagueFile = "liga.txt";

// Reads the whole file; the first bad or contradicting line throws
// Error("line N: ...", in.name(), N) and nothing is returned.
League ReadLeague(TextReader& in);

// The round dates file: one date (AAAA-MM-DD) a line, in order, at most one
// a round; the first bad line throws Error("line N: ...", in.name(), N).
std::vector<std::string> ReadRoundDates(TextReader& in, int rounds);

// dir's league file when there is one, with its round dates; without it,
// the 2002 championship.
League LoadLeagueIfPresent(const std::string& dir);

}  // namespace zv
