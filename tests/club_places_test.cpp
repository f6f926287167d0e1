// The cities file: each club placed by its name in either encoding, the
// shipped 2024 file placing every club, and each kind of bad line refused
// with its line and nothing taken.
#include <gtest/gtest.h>

#include <string>

#include "commands/tables.h"
#include "export/club_places.h"
#include "io/text_reader.h"
#include "model/error.h"

namespace {

using namespace zv;

// Three clubs of a league other than 2002, named as times.txt spells them.
Tournament ThreeClubs() {
  Tournament t;
  t.league.Clubs = 3;
  t.league.Turns = 2;
  t.league.Rounds = 6;
  t.TeamNames[1] = "Gr\xEAmio";  // Windows-1252
  t.TeamNames[2] = "Juventude";
  t.TeamNames[3] = "Vasco";
  return t;
}

ClubPlaces Read(const Tournament& t, const std::string& bytes) {
  TextReader in(bytes, kPlacesFile);
  return ReadClubPlaces(t, in);
}

TEST(ClubPlaces, PlacesClubsByNameInEitherEncoding) {
  const ClubPlaces p = Read(ThreeClubs(),
                            "# clube; cidade; UF; latitude; longitude\r\n"
                            "Grêmio; Porto Alegre; RS; -30.0318; -51.2065\r\n"  // UTF-8
                            "\r\n"
                            "Juventude ; Caxias do Sul ; RS ; -29.1678 ; -51.1789\r\n");
  ASSERT_EQ(p.size(), 4u);
  ASSERT_TRUE(p[1].has_value());
  EXPECT_EQ(p[1]->city, "Porto Alegre");
  EXPECT_DOUBLE_EQ(p[1]->latitude, -30.0318);
  ASSERT_TRUE(p[2].has_value());
  EXPECT_EQ(p[2]->city, "Caxias do Sul");
  EXPECT_EQ(p[2]->state, "RS");
  EXPECT_DOUBLE_EQ(p[2]->longitude, -51.1789);
  EXPECT_FALSE(p[3].has_value());  // no line: no place
}

TEST(ClubPlaces, RefusesBadLinesAtTheirLine) {
  const struct {
    const char* bytes;
    int line;
    const char* message;
  } cases[] = {
      {"Vasco; Rio de Janeiro; RJ; -22.9\r\n", 1, "line 1: expected CLUBE; CIDADE; UF; LATITUDE; LONGITUDE"},
      {"# x\r\nBarcelona; Barcelona; CT; 41.4; 2.2\r\n", 2, "line 2: no club named 'Barcelona' in times.txt"},
      {"Vasco; Rio; RJ; -22.9; -43.2\r\nVasco; Rio; RJ; -22.9; -43.2\r\n", 2,
       "line 2: 'Vasco' was already placed on line 1"},
      {"Vasco; Rio; RJ; 91; -43.2\r\n", 1, "line 1: latitude '91' is not a number of degrees from -90 to 90"},
      {"Vasco; Rio; RJ; -22.9; 43,2\r\n", 1, "line 1: longitude '43,2' is not a number of degrees from -180 to 180"},
      {"Vasco; ; RJ; -22.9; -43.2\r\n", 1, "line 1: the city and its state may not be empty"},
      // Not a number, for which every range test is false, nor infinite.
      {"Vasco; Rio; RJ; nan; -43.2\r\n", 1, "line 1: latitude 'nan' is not a number of degrees from -90 to 90"},
      {"Vasco; Rio; RJ; -22.9; -NaN\r\n", 1,
       "line 1: longitude '-NaN' is not a number of degrees from -180 to 180"},
      {"Vasco; Rio; RJ; inf; -43.2\r\n", 1, "line 1: latitude 'inf' is not a number of degrees from -90 to 90"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    try {
      Read(ThreeClubs(), c.bytes);
      ADD_FAILURE() << "read";
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
      EXPECT_EQ(e.line(), c.line);
      EXPECT_EQ(e.file(), kPlacesFile);
    }
  }
}

// The shipped 2024 folder places every club; Juventude in its own city, not
// its state's capital. The 2002 league keeps its capitals without a file.
TEST(ClubPlaces, ShippedLeaguesPlaceEveryClub) {
  for (const char* folder : {ZV_DATA_DIR, ZV_DATA_DIR "/../serie-a-2024"}) {
    SCOPED_TRACE(folder);
    Tournament t;
    PrepareSolution(t, folder);
    const ClubPlaces p = LoadClubPlaces(t, folder);
    ASSERT_EQ(int(p.size()), t.Teams() + 1);
    for (int c = 1; c <= t.Teams(); ++c) EXPECT_TRUE(p[size_t(c)].has_value()) << t.TeamNames[c];
    for (int c = 1; c <= t.Teams(); ++c) {
      if (t.TeamNames[c] != "Juventude") continue;
      EXPECT_EQ(p[size_t(c)]->city, Is2002(t.league) ? "Porto Alegre" : "Caxias do Sul");
    }
  }
}

}  // namespace
