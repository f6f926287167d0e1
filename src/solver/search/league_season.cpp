// The league search's season: its shape, and the conversions from and to a table.
#include "solver/search/league_season.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "model/error.h"
#include "solver/initial.h"
#include "solver/search/tuning.h"

namespace zv::league {

namespace {

// Rounds a turn needs: with an odd number of clubs each sits out once.
int BaseRounds(int clubs) { return clubs % 2 == 0 ? clubs - 1 : clubs; }

}  // namespace

Shape ShapeOf(const Tournament& t) {
  Shape s;
  const League& l = t.league;
  s.clubs = l.Clubs;
  s.turns = l.Turns;
  s.maxAway = l.MaxAwayRun;
  s.maxHome = l.MaxHomeRun;
  s.tripHome = l.TripHomeAtEnd;
  s.mirrored = l.Mirrored;
  s.noRepeat = l.NoRepeat;
  if (l.Turns == 1 || l.OneSeason()) {
    s.turns = 1;
    s.turnRounds = l.Rounds;
    s.meetings = l.Turns;
  } else {
    s.turnRounds = l.Rounds / 2;
  }
  s.secondStart = s.turnRounds + 1;
  double sum = 0;
  for (int a = 1; a <= s.clubs; ++a)
    for (int b = a + 1; b <= s.clubs; ++b) sum += std::abs(double(TeamDistance(t, a, b)));
  const double pairs = s.clubs * (s.clubs - 1) / 2.0;
  s.meanDistance = sum > 0 ? sum / pairs : 1;
  search::tuning::LeagueMoveShares(s.clubs, s.cut);
  return s;
}

bool FromTable(const Tournament& t, const Shape& s, Turn& turn) {
  std::memset(&turn, 0, sizeof turn);
  int met = 0;
  for (int k = 1; k <= t.Rounds(); ++k)
    for (int l = 1; l <= t.Slots(); ++l) {
      const GameSlot& c = t.Schedule[l][k];
      if (IsEmpty(c)) continue;
      const int h = HostOf(c), g = GuestOf(c);
      if (!IsLeagueClub(t, h) || !IsLeagueClub(t, g) || h == g || k > s.turnRounds) {
        if (k <= s.turnRounds || s.turns == 1) return false;
        continue;  // the second turn: checked below
      }
      if (turn.opp[h][k] || turn.opp[g][k]) return false;
      turn.opp[h][k] = uint8_t(g);
      turn.opp[g][k] = uint8_t(h);
      turn.home[h][k] = 1;
      ++met;
    }
  if (met != s.meetings * s.clubs * (s.clubs - 1) / 2) return false;
  for (int a = 1; a <= s.clubs; ++a) {  // every pair once (twice: once at each ground)
    std::vector<int> seen(size_t(s.clubs) + 1, 0), hosted(size_t(s.clubs) + 1, 0);
    for (int r = 1; r <= s.turnRounds; ++r)
      if (const int b = turn.opp[a][r]) {
        if (++seen[size_t(b)] > s.meetings) return false;
        if (turn.home[a][r] && ++hosted[size_t(b)] > 1) return false;
      }
  }
  for (int r = 1; r <= s.turnRounds; ++r) turn.order[r] = uint8_t(r);
  if (s.turns == 2) {
    // Each second-turn round is a first-turn round with the grounds
    // exchanged; a round of rest there is one of rest in the first turn.
    std::vector<bool> used(size_t(s.turnRounds) + 1, false);
    std::vector<int> resting;
    int second = 0;
    for (int pos = 1; pos <= s.turnRounds; ++pos) {
      const int k = SeasonRound(s, 1, pos);
      int from = 0, games = 0;
      for (int l = 1; l <= t.Slots(); ++l) {
        const GameSlot& c = t.Schedule[l][k];
        if (IsEmpty(c)) continue;
        const int h = HostOf(c), g = GuestOf(c);
        if (!IsLeagueClub(t, h) || !IsLeagueClub(t, g)) return false;
        int r = 0;
        for (int q = 1; q <= s.turnRounds && !r; ++q)
          if (turn.opp[h][q] == g && turn.home[g][q]) r = q;
        if (!r || (from && r != from)) return false;
        from = r;
        ++games;
      }
      if (!from) {
        resting.push_back(pos);
        continue;
      }
      int inFirst = 0;
      for (int a = 1; a <= s.clubs; ++a) inFirst += turn.opp[a][from] && turn.home[a][from];
      if (games != inFirst || used[size_t(from)] || (s.mirrored && from != pos)) return false;
      used[size_t(from)] = true;
      turn.order[pos] = uint8_t(from);
      second += games;
    }
    // Rounds after the second turn (an odd number of rounds) hold nothing.
    for (int k = SeasonRound(s, 1, s.turnRounds) + 1; k <= t.Rounds(); ++k)
      for (int l = 1; l <= t.Slots(); ++l)
        if (!IsEmpty(t.Schedule[l][k])) return false;
    if (second != met) return false;
    // The second turn's rounds of rest play the first turn's, in order.
    size_t i = 0;
    for (int r = 1; r <= s.turnRounds; ++r)
      if (!used[size_t(r)]) {
        if (i == resting.size() || (s.mirrored && resting[i] != r)) return false;
        turn.order[resting[i++]] = uint8_t(r);
      }
  }
  return true;
}

void ToTable(const Turn& turn, const Shape& s, Tournament& t) {
  ClearSchedule(t);
  for (int tn = 0; tn < s.turns; ++tn)
    for (int pos = 1; pos <= s.turnRounds; ++pos) {
      const int r = tn == 0 ? pos : turn.order[pos];
      int slot = 1;
      for (int a = 1; a <= s.clubs; ++a) {
        const int b = turn.opp[a][r];
        if (!b || !turn.home[a][r]) continue;
        t.Schedule[slot++][SeasonRound(s, tn, pos)] = tn == 0 ? GameSlot{a, b} : GameSlot{b, a};
      }
    }
}

std::unique_ptr<Turn> StartOf(const Tournament& t, const Shape& s) {
  auto start = std::make_unique<Turn>();
  if (FromTable(t, s, *start)) return start;
  auto fresh = std::make_unique<Tournament>();
  fresh->league = t.league;
  GenerateRoundRobin(*fresh);
  // The circle method's first turn, its second mirroring it in order (its
  // whole season where the season is held whole).
  std::memset(start.get(), 0, sizeof *start);
  const int rounds = std::min(s.turnRounds, s.turns == 2 ? BaseRounds(s.clubs) : s.turnRounds);
  for (int k = 1; k <= rounds; ++k)
    for (int l = 1; l <= fresh->Slots(); ++l) {
      const GameSlot& c = fresh->Schedule[l][k];
      if (IsEmpty(c)) continue;
      const int h = HostOf(c), g = GuestOf(c);
      start->opp[h][k] = uint8_t(g);
      start->opp[g][k] = uint8_t(h);
      start->home[h][k] = 1;
    }
  for (int r = 1; r <= s.turnRounds; ++r) start->order[r] = uint8_t(r);
  ToTable(*start, s, *fresh);
  if (!FromTable(*fresh, s, *start)) throw Error("the league's round robin could not be built");
  return start;
}

}  // namespace zv::league
