// Building the run's form of the table from the shared data, checking the
// shared measures against it, and writing its measures back.
#include "solver/run2002/fast_schedule.h"

#include <bit>
#include <cstring>

namespace zv {

void FastSchedule::Load(const Tournament& t) {
  for (int x = 0; x <= kEnd; ++x)
    for (int y = 0; y < kDistStride; ++y) dist_[x][y] = uint32_t(TeamDistance(t, x, y));

  std::memset(clubA_, 0, sizeof clubA_);
  std::memset(clubB_, 0, sizeof clubB_);
  std::memset(venue_, 0, sizeof venue_);
  std::memset(flipped_, 0, sizeof flipped_);
  std::memset(count_, 0, sizeof count_);
  std::memset(games_, 0, sizeof games_);
  for (int k = 1; k <= kRounds; ++k)
    for (int l = 1; l <= kSlots; ++l) {
      const GameSlot& c = t.Schedule[l][k];
      const int pos = Position(l, k);
      // The run's structure holds the 2002 clubs; any other number is no club.
      const auto club = [](int32_t x) { return uint8_t(x <= kTeams ? x : 0); };
      const uint8_t sideA = club(ClubA(c)), sideB = club(ClubB(c));
      clubA_[pos] = sideA ? sideA : sideB;
      clubB_[pos] = sideA && sideB != sideA ? sideB : 0;
      venue_[pos] = club(VenueOf(c));
      flipped_[pos] = club(VenueOf(Flipped(c)));
      for (int club : {clubA_[pos], clubB_[pos]})
        if (club) ++count_[club], ++games_[club][k];
    }
  // Each list: the lead entries at home, the games, then end entries up to a
  // whole number of blocks, at least kTrail of them.
  int next = 0;
  for (int x = 1; x <= kTeams; ++x) {
    first_[x] = uint16_t(next + kLead);
    blocks_[x] = uint16_t((count_[x] + kTrail + kBlock - 1) / kBlock);
    for (int k = 1; k <= kLead; ++k) {
      listPos_[first_[x] - k] = -1;
      listVenue_[first_[x] - k] = uint8_t(x);
    }
    for (int k = count_[x]; k < blocks_[x] * kBlock; ++k) {
      listPos_[first_[x] + k] = kEndPosition;
      listVenue_[first_[x] + k] = kEnd;
    }
    next += kLead + blocks_[x] * kBlock;
  }
  uint16_t filled[kTeams + 1] = {};
  for (int pos = 0; pos < kPositions; ++pos)
    for (int club : {clubA_[pos], clubB_[pos]})
      if (club) {
        const int entry = first_[club] + filled[club]++;
        listPos_[entry] = int16_t(pos);
        listVenue_[entry] = venue_[pos];
      }

  // The full evaluation, club by club in order like EvaluateSchedule: the
  // terms of every game, walked from the season's start.
  ni2_ = 0;
  ni3_ = 0;
  total_ = 0;
  for (int x = 1; x <= kTeams; ++x) {
    const uint8_t* v = listVenue_ + first_[x];
    uint32_t travel = 0;
    int32_t ni3 = 0;
    for (int k = 0; k < count_[x]; ++k) {
      travel += dist_[v[k - 1]][v[k]];
      ni3 += Away(v[k - 2], x) & Away(v[k - 1], x) & Away(v[k], x);
    }
    travel_[x] = travel;
    teamNi3_[x] = ni3;
    ni3_ += ni3;
    total_ += int32_t(travel);
    for (int k = 1; k <= kRounds; ++k)
      if (games_[x][k] > 1) ni2_ += games_[x][k] - 1;
  }
  kind_ = Kind::kNone;
  nTrials_ = 0;
}

bool FastSchedule::MatchesMeasuresOf(const Measures& t) const {
  if (t.NI2 != ni2_ || t.NI3 != ni3_) return false;
  if (std::bit_cast<uint64_t>(t.TotalDistance) != std::bit_cast<uint64_t>(total_)) return false;
  for (int x = 1; x <= kTeams; ++x)
    if (t.TeamTravel[x] != int32_t(travel_[x]) || t.TeamNI3[x] != teamNi3_[x]) return false;
  return true;
}

void FastSchedule::StoreMeasures(Measures& t) const {
  t.NI2 = ni2_;
  t.NI3 = ni3_;
  t.TotalDistance = total_;
  for (int x = 1; x <= kTeams; ++x) {
    t.TeamTravel[x] = int32_t(travel_[x]);
    t.TeamNI3[x] = teamNi3_[x];
  }
}

}  // namespace zv
