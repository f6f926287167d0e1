// The table in the form the annealing run moves it in: each club's games in
// playing order with their venues, games per club and round, and measures.
//
// A club's travel and NI3 are sums of local terms over its games in playing
// order: game k adds the trip from the venue of game k-1 to its own venue
// (home before the first game; a club's distance to itself is 0, so home games
// in a row cost nothing) and 1 to NI3 when games k-2, k-1 and k are all away.
// A trial move therefore changes only the few terms around the games it
// touches, and NI2 only through the game counts of the clubs of the moved
// cells in their two rounds. Every measure is a sum of whole numbers (travel
// wrapping at 32 bits), so the proposal equals a full evaluation exactly;
// TotalDistance stays below 2^37 in magnitude, where double sums are exact.
// The run then keeps the proposal or undoes the move; nothing is allocated.
//
// It is a copy of the club walk (model/club_walk.h) tuned for the run: the
// walk re-visits every cell of the table, which is hundreds of times too slow
// for 2.1 million moves. The tests check it against the full evaluation,
// which is the club walk, move by move and run by run.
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
  // True when the measures are, to the bit, those of a full evaluation.
  bool MatchesMeasuresOf(const Measures& t) const;
  // NI2, NI3, TeamNI3, TeamTravel and TotalDistance into t (FO stays).
  void StoreMeasures(Measures& t) const;

  // Trial moves, positions from Position(), in different rounds for a swap.
  inline void TrySwap(int pos1, int pos2);
  inline void TryFlip(int pos);
  // Objective of the proposal, as ComputeObjective forms it.
  inline double ProposedObjective() const;
  inline void Keep();  // the move and its measures become the current ones
  inline void Undo();  // everything goes back to before the trial

  int32_t NI2() const { return ni2_; }
  int32_t NI3() const { return ni3_; }
  double TotalDistance() const { return total_; }
  int32_t TeamTravel(int32_t team) const { return int32_t(travel_[team]); }
  int32_t TeamNI3(int32_t team) const { return teamNi3_[team]; }

 private:
  // Each club's list has two entries before its games (home, so a season
  // starts at home) and two after (the end: no trip, not away).
  // After them, up to a whole number of blocks of kBlock entries, more end
  // entries, so that lists are scanned a block at a time.
  static constexpr int kLead = 2, kTrail = 2, kBlock = 8;
  static constexpr int kMaxListEntries =
      2 * kSlots * kRounds + kTeams * (kLead + kTrail + kBlock);
  static constexpr uint8_t kEnd = kTeams + 1;  // venue of the trailing entries
  static constexpr int16_t kEndPosition = INT16_MAX;
  static constexpr int kDistStride = 32;
  enum class Kind : uint8_t { kNone, kSwap, kFlip };

  struct Change {
    uint32_t travel = 0;  // wraps like the 32-bit travel it is
    int32_t ni3 = 0;
  };
  // One club's part in the trial move: what changes in its list and measures.
  struct ClubTrial {
    uint8_t club;
    bool moves;          // its game leaves one round for the other
    int16_t from, to;    // if so: list index of the game, insertion index once removed
    int16_t replaced[2];  // if not: list indices whose venues were replaced
    uint8_t old[2];       // ... and their venues before
    int8_t nReplaced;
    Change change;
  };

  int Away(int venue, int club) const { return (venue != club) & (venue != kEnd); }
  inline void CountBefore(int club, int pos1, int pos2, int& before1, int& before2) const;
  inline Change Replace(int club, int index, int venue) const;
  inline Change Relocate(int club, int from, int to) const;
  inline void TrySwapFor(int club, int pos1, int pos2, bool inFirst, bool inSecond);
  inline void MoveEntry(int club, int from, int to, int pos);

  // Per cell: the clubs it concerns (0: none; clubB_ is never clubA_ unless
  // both are 0), the venue (0 when no club), and the venue after a flip.
  uint8_t clubA_[kPositions] = {};
  uint8_t clubB_[kPositions] = {};
  uint8_t venue_[kPositions] = {};
  uint8_t flipped_[kPositions] = {};
  // Club x's games: entries first_[x] .. first_[x] + count_[x] - 1 of the
  // position and venue lists, ascending by position.
  int16_t listPos_[kMaxListEntries] = {};
  uint8_t listVenue_[kMaxListEntries] = {};
  uint16_t first_[kTeams + 1] = {};
  uint16_t count_[kTeams + 1] = {};
  uint16_t blocks_[kTeams + 1] = {};  // blocks that hold the club's games
  uint8_t games_[kTeams + 1][kRounds + 1] = {};  // club x's games in round k
  // TeamDistance; no club (0) and the end (kEnd) are 0 away from everything.
  uint32_t dist_[kEnd + 1][kDistStride] = {};

  uint32_t travel_[kTeams + 1] = {};
  int32_t teamNi3_[kTeams + 1] = {};
  int32_t ni2_ = 0, ni3_ = 0;
  double total_ = 0;

  // The trial move and its proposal.
  Kind kind_ = Kind::kNone;
  int pos1_ = 0, pos2_ = 0;
  int nTrials_ = 0;
  ClubTrial trials_[4] = {};
  int32_t ni2Change_ = 0;
  int32_t newNi2_ = 0, newNi3_ = 0;
  double newTotal_ = 0;
};

// How many of the club's games lie before pos1 and before pos2, counted in
// blocks of kBlock entries (the padding after the games lies after every
// position), with 16-bit compares so that a block takes one instruction.
inline void FastSchedule::CountBefore(int club, int pos1, int pos2, int& before1,
                                      int& before2) const {
  const int16_t* p = listPos_ + first_[club];
  const int16_t key1 = int16_t(pos1), key2 = int16_t(pos2);
  const int n = blocks_[club] * kBlock;
  int16_t below1 = 0, below2 = 0;
  for (int k = 0; k < n; ++k) {
    below1 = int16_t(below1 + (p[k] < key1));
    below2 = int16_t(below2 + (p[k] < key2));
  }
  before1 = below1;
  before2 = below2;
}

// The terms that change when the venue at `index` becomes `venue`.
inline FastSchedule::Change FastSchedule::Replace(int club, int index, int venue) const {
  const uint8_t* v = listVenue_ + first_[club] + index;
  const int e = v[-2], a = v[-1], old = v[0], b = v[1], c = v[2];
  const int ae = Away(e, club), aa = Away(a, club), ab = Away(b, club), ac = Away(c, club);
  const int ao = Away(old, club), an = Away(venue, club);
  Change d;
  d.travel = dist_[a][venue] + dist_[venue][b] - dist_[a][old] - dist_[old][b];
  const int around = ae * aa + aa * ab + ab * ac;  // away pairs a triple with this game needs
  d.ni3 = (an - ao) * around;
  return d;
}

// The terms that change when the game at list index `from` leaves the list and
// goes back in before what is then entry `to` (the list without it).
inline FastSchedule::Change FastSchedule::Relocate(int club, int from, int to) const {
  const uint8_t* v = listVenue_ + first_[club];
  // Taking it out joins its neighbours.
  const int e = v[from - 2], a = v[from - 1], x = v[from], b = v[from + 1], c = v[from + 2];
  const int ae = Away(e, club), aa = Away(a, club), ax = Away(x, club), ab = Away(b, club),
            ac = Away(c, club);
  uint32_t travel = dist_[a][b] - dist_[a][x] - dist_[x][b];
  int32_t ni3 = ae * aa * ab + aa * ab * ac - ax * (ae * aa + aa * ab + ab * ac);
  // Putting it back splits the pair (g, h) of the shorter list: entry k of
  // that list is entry k + (k >= from) of this one.
  auto shorter = [&](int k) { return v[k + (k >= from)]; };
  const int f = shorter(to - 2), g = shorter(to - 1), h = shorter(to), m = shorter(to + 1);
  const int af = Away(f, club), ag = Away(g, club), ah = Away(h, club), am = Away(m, club);
  travel += dist_[g][x] + dist_[x][h] - dist_[g][h];
  ni3 += ax * (af * ag + ag * ah + ah * am) - af * ag * ah - ag * ah * am;
  return {travel, ni3};
}

// Records the change for one club of a swap of pos1 and pos2 (after the swap
// the contents of the two cells are exchanged).
inline void FastSchedule::TrySwapFor(int club, int pos1, int pos2, bool inFirst, bool inSecond) {
  ClubTrial& t = trials_[nTrials_++];
  t.club = uint8_t(club);
  t.moves = inFirst != inSecond;
  if (t.moves) {
    const int from = inFirst ? pos1 : pos2, to = inFirst ? pos2 : pos1;
    int i, j;
    CountBefore(club, from, to, i, j);
    j -= from < to;  // not counting itself
    t.from = int16_t(i);
    t.to = int16_t(j);
    t.nReplaced = 0;
    t.change = Relocate(club, i, j);
    const int round1 = from / kRoundStride, round2 = to / kRoundStride;
    ni2Change_ += (games_[club][round2] > 0) - (games_[club][round1] > 1);
    return;
  }
  // In both cells: the same positions, the venues exchanged. The second
  // replacement is judged on the list with the first one made.
  int i1, i2;
  CountBefore(club, pos1, pos2, i1, i2);
  uint8_t* v = listVenue_ + first_[club];
  t.nReplaced = 2;
  t.replaced[0] = int16_t(i1), t.replaced[1] = int16_t(i2);
  t.old[0] = v[i1], t.old[1] = v[i2];
  Change d1 = Replace(club, i1, venue_[pos2]);
  v[i1] = venue_[pos2];
  const Change d2 = Replace(club, i2, venue_[pos1]);
  v[i2] = venue_[pos1];
  d1.travel += d2.travel;
  d1.ni3 += d2.ni3;
  t.change = d1;
}

inline void FastSchedule::TrySwap(int pos1, int pos2) {
  kind_ = Kind::kSwap;
  pos1_ = pos1;
  pos2_ = pos2;
  nTrials_ = 0;
  ni2Change_ = 0;
  const int a1 = clubA_[pos1], a2 = clubB_[pos1];
  const int b1 = clubA_[pos2], b2 = clubB_[pos2];
  if (a1) TrySwapFor(a1, pos1, pos2, true, a1 == b1 || a1 == b2);
  if (a2) TrySwapFor(a2, pos1, pos2, true, a2 == b1 || a2 == b2);
  if (b1 && b1 != a1 && b1 != a2) TrySwapFor(b1, pos1, pos2, false, true);
  if (b2 && b2 != a1 && b2 != a2) TrySwapFor(b2, pos1, pos2, false, true);
  int64_t travelChange = 0;
  int32_t ni3Change = 0;
  for (int k = 0; k < nTrials_; ++k) {
    const int club = trials_[k].club;
    const uint32_t travel = travel_[club] + trials_[k].change.travel;
    travelChange += int64_t(int32_t(travel)) - int32_t(travel_[club]);
    ni3Change += trials_[k].change.ni3;
  }
  newNi2_ = ni2_ + ni2Change_;
  newNi3_ = ni3_ + ni3Change;
  newTotal_ = total_ + double(travelChange);  // whole numbers below 2^53: exact
}

inline void FastSchedule::TryFlip(int pos) {
  kind_ = Kind::kFlip;
  pos1_ = pos;
  nTrials_ = 0;
  const int venue = flipped_[pos];
  int64_t travelChange = 0;
  int32_t ni3Change = 0;
  if (venue != venue_[pos]) {  // otherwise no club's games change
    for (int club : {clubA_[pos], clubB_[pos]}) {
      if (!club) continue;
      ClubTrial& t = trials_[nTrials_++];
      t.club = uint8_t(club);
      t.moves = false;
      int i, unused;
      CountBefore(club, pos, pos, i, unused);
      uint8_t* v = listVenue_ + first_[club];
      t.nReplaced = 1;
      t.replaced[0] = int16_t(i);
      t.old[0] = v[i];
      t.change = Replace(club, i, venue);
      v[i] = uint8_t(venue);
      const uint32_t travel = travel_[club] + t.change.travel;
      travelChange += int64_t(int32_t(travel)) - int32_t(travel_[club]);
      ni3Change += t.change.ni3;
    }
  }
  newNi2_ = ni2_;
  newNi3_ = ni3_ + ni3Change;
  newTotal_ = total_ + double(travelChange);
}

inline double FastSchedule::ProposedObjective() const {
  return (newNi2_ * kWeightNI2 + newNi3_ * kWeightNI3) + newTotal_;
}

// Club's game at list index `from` goes to position `pos`, entry `to` of the
// list without it; the entries between shift by one.
inline void FastSchedule::MoveEntry(int club, int from, int to, int pos) {
  int16_t* p = listPos_ + first_[club];
  uint8_t* v = listVenue_ + first_[club];
  const uint8_t venue = v[from];
  for (int k = from; k < to; ++k) p[k] = p[k + 1], v[k] = v[k + 1];
  for (int k = from; k > to; --k) p[k] = p[k - 1], v[k] = v[k - 1];
  p[to] = int16_t(pos);
  v[to] = venue;
}

inline void FastSchedule::Keep() {
  for (int k = 0; k < nTrials_; ++k) {
    const ClubTrial& t = trials_[k];
    travel_[t.club] += t.change.travel;
    teamNi3_[t.club] += t.change.ni3;
    if (t.moves) {
      const bool fromFirst = listPos_[first_[t.club] + t.from] == pos1_;
      const int from = fromFirst ? pos1_ : pos2_, to = fromFirst ? pos2_ : pos1_;
      MoveEntry(t.club, t.from, t.to, to);
      --games_[t.club][from / kRoundStride];
      ++games_[t.club][to / kRoundStride];
    }
  }
  if (kind_ == Kind::kSwap) {
    auto exchange = [](uint8_t* cells, int p, int q) {
      const uint8_t c = cells[p];
      cells[p] = cells[q], cells[q] = c;
    };
    for (uint8_t* cells : {clubA_, clubB_, venue_, flipped_}) exchange(cells, pos1_, pos2_);
  } else if (kind_ == Kind::kFlip) {
    const uint8_t v = venue_[pos1_];
    venue_[pos1_] = flipped_[pos1_];
    flipped_[pos1_] = v;
  }
  ni2_ = newNi2_;
  ni3_ = newNi3_;
  total_ = newTotal_;
  kind_ = Kind::kNone;
}

inline void FastSchedule::Undo() {
  // Replaced venues go back in reverse order (the two may be the same entry).
  for (int k = nTrials_ - 1; k >= 0; --k) {
    const ClubTrial& t = trials_[k];
    uint8_t* v = listVenue_ + first_[t.club];
    for (int r = t.nReplaced - 1; r >= 0; --r) v[t.replaced[r]] = t.old[r];
  }
  kind_ = Kind::kNone;
}

}  // namespace zv
