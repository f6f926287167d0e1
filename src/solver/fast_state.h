// The table in the form the annealing run moves it in: each club's games in
// playing order, games per club and round, and measures updated per move.
//
// A trial move changes the structure and proposes the measures of the new
// table: only the clubs of the moved cells are walked again, and NI2 is
// corrected by their game counts in the two rounds concerned. Every measure is
// a sum of whole numbers, so the proposal equals a full evaluation exactly;
// TotalDistance stays below 2^37 in magnitude, where double sums are exact.
// The run then keeps the proposal or undoes the move.
#pragma once

#include <cstdint>

#include "model/tournament.h"

namespace zv {

class FastSchedule {
 public:
  // Cell positions: round * kRoundStride + slot, so that ascending positions
  // are the playing order (rounds, then slots within a round).
  static constexpr int kRoundStride = 16;
  static constexpr int kPositions = (kRounds + 1) * kRoundStride;
  static int Position(int32_t game, int32_t round) { return round * kRoundStride + game; }

  // Builds the structure from t.Schedule and t.Distances, with the measures of
  // a full evaluation of that table.
  void Load(const Tournament& t);
  // True when t's measures are, to the bit, those of a full evaluation.
  bool MatchesMeasuresOf(const Tournament& t) const;
  // NI2, NI3, TeamNI3, TeamTravel and TotalDistance into t.
  void StoreMeasures(Tournament& t) const;

  // Trial moves, positions from Position(), in different rounds for a swap.
  inline void TrySwap(int pos1, int pos2);
  inline void TryFlip(int pos);
  // Objective of the proposal, as ComputeObjective forms it.
  inline double ProposedObjective() const;
  inline void Keep();  // the proposal becomes the measures
  inline void Undo();  // the structure goes back to before the trial

  int32_t NI2() const { return ni2_; }
  int32_t NI3() const { return ni3_; }
  double TotalDistance() const { return total_; }
  int32_t TeamTravel(int32_t team) const { return int32_t(travel_[team]); }
  int32_t TeamNI3(int32_t team) const { return teamNi3_[team]; }

 private:
  static constexpr int kMaxListEntries = 2 * kSlots * kRounds;  // two clubs a cell at most
  static constexpr int kDistStride = 32;
  enum class Kind : uint8_t { kNone, kSwap, kFlip };

  struct Walked {
    uint32_t travel;
    int32_t ni3;
  };

  inline Walked Walk(int club) const;
  inline int ApplySwap(int pos1, int pos2);
  inline void MoveGame(int club, int from, int to);
  inline int CountMove(int club, int fromRound, int toRound);
  inline void Propose(int32_t ni2Change);

  // Per cell: the clubs it concerns (0: none; clubB_ is never clubA_ unless
  // both are 0), the venue (0 when no club), and the venue after a flip.
  uint8_t clubA_[kPositions] = {};
  uint8_t clubB_[kPositions] = {};
  uint8_t venue_[kPositions] = {};
  uint8_t flipped_[kPositions] = {};
  // Club x's game positions, ascending: list_[first_[x] .. first_[x] + count_[x]).
  uint16_t list_[kMaxListEntries] = {};
  uint16_t first_[kTeams + 1] = {};
  uint16_t count_[kTeams + 1] = {};
  uint8_t games_[kTeams + 1][kRounds + 1] = {};  // club x's games in round k
  uint32_t dist_[kTeams + 1][kDistStride] = {};  // TeamDistance, row and column 0 zero

  uint32_t travel_[kTeams + 1] = {};  // wraps like the 32-bit travel it is
  int32_t teamNi3_[kTeams + 1] = {};
  int32_t ni2_ = 0, ni3_ = 0;
  double total_ = 0;

  // The trial move and its proposal.
  Kind kind_ = Kind::kNone;
  int pos1_ = 0, pos2_ = 0;
  int walked_ = 0;
  uint8_t clubs_[4] = {};
  Walked result_[4] = {};
  int32_t newNi2_ = 0, newNi3_ = 0;
  double newTotal_ = 0;
};

// One club's walk over its games in playing order. Charging the trip from the
// previous venue to this one covers every rule: from home to the first away
// venue, venue to venue, the last venue back home, and nothing (distance to
// itself) between home games.
inline FastSchedule::Walked FastSchedule::Walk(int club) const {
  const uint16_t* games = list_ + first_[club];
  const int n = count_[club];
  uint32_t travel = 0;
  int32_t streak = 0, ni3 = 0;
  int previous = club;
  for (int i = 0; i < n; ++i) {
    const int venue = venue_[games[i]];
    travel += dist_[previous][venue];
    // Branch-free: home and away alternate unpredictably.
    const int32_t awayMask = -int32_t(venue != club);
    streak = (streak + 1) & awayMask;
    ni3 += streak > 2;
    previous = venue;
  }
  return {travel, ni3};
}

// Club's game at `from` is now at `to`: one insertion step keeps the order.
inline void FastSchedule::MoveGame(int club, int from, int to) {
  uint16_t* games = list_ + first_[club];
  const int n = count_[club];
  int i = 0;
  while (games[i] != from) ++i;
  if (to > from) {
    for (; i + 1 < n && games[i + 1] < to; ++i) games[i] = games[i + 1];
  } else {
    for (; i > 0 && games[i - 1] > to; --i) games[i] = games[i - 1];
  }
  games[i] = uint16_t(to);
}

// One game of the club goes from one round to another; returns the change of
// its surplus games (m - 1 for m > 1 games in a round).
inline int FastSchedule::CountMove(int club, int fromRound, int toRound) {
  int change = 0;
  if (games_[club][fromRound]-- > 1) --change;
  if (games_[club][toRound]++ > 0) ++change;
  return change;
}

// Exchanges two cells in the structure; its own inverse. Returns the NI2 change.
inline int FastSchedule::ApplySwap(int pos1, int pos2) {
  const int a1 = clubA_[pos1], a2 = clubB_[pos1];
  const int b1 = clubA_[pos2], b2 = clubB_[pos2];
  const int round1 = pos1 / kRoundStride, round2 = pos2 / kRoundStride;
  int change = 0;
  // A club in both cells keeps its positions; only the venues there change.
  if (a1 && a1 != b1 && a1 != b2) MoveGame(a1, pos1, pos2), change += CountMove(a1, round1, round2);
  if (a2 && a2 != b1 && a2 != b2) MoveGame(a2, pos1, pos2), change += CountMove(a2, round1, round2);
  if (b1 && b1 != a1 && b1 != a2) MoveGame(b1, pos2, pos1), change += CountMove(b1, round2, round1);
  if (b2 && b2 != a1 && b2 != a2) MoveGame(b2, pos2, pos1), change += CountMove(b2, round2, round1);
  clubA_[pos1] = uint8_t(b1), clubA_[pos2] = uint8_t(a1);
  clubB_[pos1] = uint8_t(b2), clubB_[pos2] = uint8_t(a2);
  const uint8_t v = venue_[pos1], f = flipped_[pos1];
  venue_[pos1] = venue_[pos2], venue_[pos2] = v;
  flipped_[pos1] = flipped_[pos2], flipped_[pos2] = f;
  return change;
}

// Walks the clubs gathered in clubs_ and forms the proposed measures.
inline void FastSchedule::Propose(int32_t ni2Change) {
  int64_t travelChange = 0;
  int32_t ni3Change = 0;
  for (int i = 0; i < walked_; ++i) {
    const int club = clubs_[i];
    result_[i] = Walk(club);
    travelChange += int64_t(int32_t(result_[i].travel)) - int32_t(travel_[club]);
    ni3Change += result_[i].ni3 - teamNi3_[club];
  }
  newNi2_ = ni2_ + ni2Change;
  newNi3_ = ni3_ + ni3Change;
  newTotal_ = total_ + double(travelChange);  // whole numbers below 2^53: exact
}

inline void FastSchedule::TrySwap(int pos1, int pos2) {
  kind_ = Kind::kSwap;
  pos1_ = pos1;
  pos2_ = pos2;
  const int change = ApplySwap(pos1, pos2);
  walked_ = 0;
  const int clubs[4] = {clubA_[pos1], clubB_[pos1], clubA_[pos2], clubB_[pos2]};
  for (int c : clubs) {
    if (c == 0) continue;
    bool seen = false;
    for (int i = 0; i < walked_; ++i) seen |= clubs_[i] == c;
    if (!seen) clubs_[walked_++] = uint8_t(c);
  }
  Propose(change);
}

inline void FastSchedule::TryFlip(int pos) {
  kind_ = Kind::kFlip;
  pos1_ = pos;
  walked_ = 0;
  const uint8_t v = venue_[pos];
  if (v != flipped_[pos]) {  // otherwise no club's walk changes
    venue_[pos] = flipped_[pos];
    flipped_[pos] = v;
    if (clubA_[pos]) clubs_[walked_++] = clubA_[pos];
    if (clubB_[pos]) clubs_[walked_++] = clubB_[pos];
  }
  Propose(0);
}

inline double FastSchedule::ProposedObjective() const {
  return (newNi2_ * kWeightNI2 + newNi3_ * kWeightNI3) + newTotal_;
}

inline void FastSchedule::Keep() {
  for (int i = 0; i < walked_; ++i) {
    travel_[clubs_[i]] = result_[i].travel;
    teamNi3_[clubs_[i]] = result_[i].ni3;
  }
  ni2_ = newNi2_;
  ni3_ = newNi3_;
  total_ = newTotal_;
  kind_ = Kind::kNone;
}

inline void FastSchedule::Undo() {
  if (kind_ == Kind::kSwap) {
    ApplySwap(pos1_, pos2_);
  } else if (kind_ == Kind::kFlip) {
    const uint8_t v = venue_[pos1_];
    venue_[pos1_] = flipped_[pos1_];
    flipped_[pos1_] = v;
  }
  kind_ = Kind::kNone;
}

}  // namespace zv
