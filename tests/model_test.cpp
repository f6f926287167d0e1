// Tests of what a cell of the table means: emptiness, its clubs, host and
// guest, venue before and after a flip, also for numbers that are no club.
#include <gtest/gtest.h>

#include <climits>
#include <iterator>
#include <memory>

#include "model/tournament.h"

namespace zv {
namespace {

struct CellCase {
  GameSlot cell;
  bool empty;
  int32_t clubA, clubB;
  int32_t host, guest;  // only for a cell that is not empty (no side at all)
  int32_t venue, flippedVenue;
};

const CellCase kCells[] = {
    {{0, 0}, true, 0, 0, 0, 0, 0, 0},
    {{5, 9}, false, 5, 9, 5, 9, 5, 9},
    {{-5, 9}, false, 5, 9, 9, 5, 9, 5},
    {{26, 26}, false, 26, 26, 26, 26, 26, 26},
    {{0, 9}, false, 0, 9, 0, 9, 0, 0},      // the host matched no club: 9 plays away; -0 is 0
    {{0, 41}, false, 0, 0, 0, 41, 0, 0},    // a side, though no club: no empty slot
    {{7, 0}, false, 7, 0, 7, 0, 7, 0},      // the guest matched no club
    {{-7, 0}, false, 7, 0, 0, 7, 0, 7},     // the host matched no club
    {{41, 3}, false, 0, 3, 41, 3, 0, 3},    // numbers past the largest league's clubs are no club
    {{-41, 3}, false, 0, 3, 3, 41, 3, 0},
    {{40, 3}, false, 40, 3, 40, 3, 40, 3},  // a club of a league of 40
    {{3, -2}, false, 3, 0, 3, -2, 3, 0},
    {{INT_MIN, 4}, false, 0, 4, 4, INT_MIN, 4, 4},  // negating INT_MIN gives INT_MIN back
    {{INT_MAX, 4}, false, 0, 4, INT_MAX, 4, 0, 4},
};

TEST(Cell, MeaningOfEveryKindOfCell) {
  for (const CellCase& c : kCells) {
    SCOPED_TRACE(testing::Message() << "cell (" << c.cell.TeamA << ", " << c.cell.TeamB << ")");
    EXPECT_EQ(IsEmpty(c.cell), c.empty);
    EXPECT_EQ(ClubA(c.cell), c.clubA);
    EXPECT_EQ(ClubB(c.cell), c.clubB);
    if (!c.empty) {
      EXPECT_EQ(HostOf(c.cell), c.host);
      EXPECT_EQ(GuestOf(c.cell), c.guest);
    }
    EXPECT_EQ(VenueOf(c.cell), c.venue);
    EXPECT_EQ(VenueOf(Flipped(c.cell)), c.flippedVenue);
    EXPECT_EQ(Flipped(Flipped(c.cell)), c.cell);
    EXPECT_EQ(Flipped(c.cell).TeamB, c.cell.TeamB);
    // The quick test of whose game a cell is agrees with its two clubs.
    for (int32_t club = 1; club <= kMaxTeams; ++club)
      EXPECT_EQ(Concerns(c.cell, club), ClubA(c.cell) == club || ClubB(c.cell) == club)
          << "club " << club;
  }
}

// Per-club arrays hold the largest league's clubs, 1..40.
TEST(Cell, ClubsAreOneToForty) {
  const int32_t numbers[] = {INT_MIN, -26, -1, 0, 1, 13, 26, 40, 41, INT_MAX};
  const bool clubs[] = {false, false, false, false, true, true, true, true, false, false};
  for (size_t i = 0; i < std::size(numbers); ++i) {
    EXPECT_EQ(IsClub(numbers[i]), clubs[i]) << numbers[i];
    EXPECT_EQ(ClubOrNone(numbers[i]), clubs[i] ? numbers[i] : 0) << numbers[i];
  }
  EXPECT_EQ(Negated(INT_MIN), INT_MIN);
  EXPECT_EQ(Negated(INT_MAX), -INT_MAX);
  EXPECT_EQ(Negated(-26), 26);
}

TEST(Cell, CopyTableCopiesEveryCellAndOnlyTheTable) {
  auto t = std::make_unique<Tournament>();
  for (int l = 1; l <= kSlots; ++l)
    for (int k = 1; k <= kRounds; ++k) t->Schedule[l][k] = {l - 7, k};
  t->SavedSchedule[0][0] = {99, 99};  // index 0 is never used, never copied
  CopyTable(t->Schedule, t->SavedSchedule);
  for (int l = 1; l <= kSlots; ++l)
    for (int k = 1; k <= kRounds; ++k) ASSERT_EQ(t->SavedSchedule[l][k], (GameSlot{l - 7, k}));
  EXPECT_EQ(t->SavedSchedule[0][0], (GameSlot{99, 99}));
}

}  // namespace
}  // namespace zv
