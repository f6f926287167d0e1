// The initial tables: the 2002 league's drawn table (run2002/start_table.h);
// for other leagues, the circle method.
#include "solver/initial.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "solver/run2002/start_table.h"

namespace zv {

void GenerateInitialSolution(Tournament& t) {
  if (Is2002(t.league)) return Generate2002Table(t);
  GenerateRoundRobin(t);
}

namespace {

struct Pairing {
  int host, guest;
};

// The circle method's first turn for n clubs (n even; club n may be a rest):
// in round r, club n meets the club at the circle's head, and the clubs k
// places either side of it meet each other.
std::vector<std::vector<Pairing>> CircleRounds(int n) {
  const int turnRounds = n - 1;
  std::vector<std::vector<Pairing>> rounds(static_cast<size_t>(turnRounds));
  for (int r = 0; r < turnRounds; ++r) {
    // Club n hosts in every other round; the others alternate by their
    // distance from the head, which keeps every club's runs short.
    const int head = r + 1;
    rounds[size_t(r)].push_back(r % 2 == 0 ? Pairing{head, n} : Pairing{n, head});
    for (int k = 1; k < n / 2; ++k) {
      const int a = (r + k) % turnRounds + 1, b = (r - k + turnRounds) % turnRounds + 1;
      rounds[size_t(r)].push_back(k % 2 == 1 ? Pairing{a, b} : Pairing{b, a});
    }
  }
  return rounds;
}

// The longest runs of home and of away games any club plays when the first
// turn is played in `order` and the second (if any) repeats it with the
// grounds exchanged; clubs above `clubs` are the rest and play no game.
std::pair<int, int> LongestRuns(const std::vector<std::vector<Pairing>>& rounds, const std::vector<int>& order,
                                int clubs, int turns) {
  std::vector<int> home(size_t(clubs) + 1, 0), away(size_t(clubs) + 1, 0);
  int longestHome = 0, longestAway = 0;
  for (int turn = 0; turn < turns; ++turn)
    for (int r : order)
      for (const Pairing& p : rounds[size_t(r)]) {
        if (p.host > clubs || p.guest > clubs) continue;
        const int h = turn == 0 ? p.host : p.guest, g = turn == 0 ? p.guest : p.host;
        away[size_t(h)] = 0;
        home[size_t(g)] = 0;
        longestHome = std::max(longestHome, ++home[size_t(h)]);
        longestAway = std::max(longestAway, ++away[size_t(g)]);
      }
  return {longestHome, longestAway};
}

}  // namespace

void GenerateRoundRobin(Tournament& t) {
  ClearSchedule(t);
  const League& l = t.league;
  // An odd number of clubs plays around a rest: the club paired with it sits out.
  const int n = l.Clubs % 2 == 0 ? l.Clubs : l.Clubs + 1;
  const int turnRounds = n - 1;
  const std::vector<std::vector<Pairing>> rounds = CircleRounds(n);
  // Where the second turn begins, a club's last games of the first and its
  // first of the second (grounds exchanged) may make a run too long: the
  // first turn's rounds are taken from the first starting point and
  // direction around the circle that keeps the league's runs.
  std::vector<int> order(static_cast<size_t>(turnRounds));
  const auto within = [&](std::pair<int, int> runs) {
    return (l.MaxHomeRun == 0 || runs.first <= l.MaxHomeRun) && (l.MaxAwayRun == 0 || runs.second <= l.MaxAwayRun);
  };
  bool found = false;
  for (int start = 0; start < turnRounds && !found; ++start)
    for (int step : {1, -1}) {
      for (int r = 0; r < turnRounds; ++r) order[size_t(r)] = ((start + step * r) % turnRounds + turnRounds) % turnRounds;
      if ((found = within(LongestRuns(rounds, order, l.Clubs, l.Turns)))) break;
    }
  if (!found)
    for (int r = 0; r < turnRounds; ++r) order[size_t(r)] = r;
  // The second turn starts halfway through a mirrored league's rounds, right
  // after the first otherwise; rounds beyond what the turns need stay empty.
  const int secondStart = l.Mirrored ? l.Rounds / 2 + 1 : turnRounds + 1;
  for (int turn = 0; turn < l.Turns; ++turn)
    for (int r = 0; r < turnRounds; ++r) {
      const int round = (turn == 0 ? 1 : secondStart) + r;
      int slot = 1;
      for (const Pairing& p : rounds[size_t(order[size_t(r)])]) {
        if (p.host > l.Clubs || p.guest > l.Clubs) continue;  // the rest: no game
        t.Schedule[slot++][round] = turn == 0 ? GameSlot{p.host, p.guest} : GameSlot{p.guest, p.host};
      }
    }
}

}  // namespace zv
