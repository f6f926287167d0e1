// Regrouping four rounds of a season's first turn, for every league the
// league search holds (one turn, two turns, a season held whole): the start
// the search leaves the circle method's table by.
#include <algorithm>
#include <cstring>

#include "solver/search/league_season.h"

namespace zv::league {

namespace {

// Rounds regrouped at a time: the games of three rounds of the circle
// method's table for eight clubs can be put in them only as they are.
constexpr int kGroup = 4;

// A game of the rounds regrouped: its clubs, the host first.
struct Game {
  uint8_t host, guest;
};

// Gives each game one of the rounds, no club twice in one, by depth-first
// search with the rounds tried in a drawn order; gives up after a number of
// steps (the games then keep their rounds).
class Colouring {
 public:
  Colouring(const Game* games, int count, int rounds, optimize::Rng& rng)
      : games_(games), count_(count), rounds_(rounds), rng_(rng) {}

  bool Solve(int* colour) {
    std::memset(busy_, 0, sizeof busy_);
    steps_ = 0;
    colour_ = colour;
    return Place(0);
  }

 private:
  static constexpr int kMaxSteps = 20000;

  bool Place(int i) {
    if (i == count_) return true;
    if (++steps_ > kMaxSteps) return false;
    const Game& g = games_[i];
    const int first = rng_.Below(rounds_);
    for (int j = 0; j < rounds_; ++j) {
      const int c = (first + j) % rounds_;
      const uint8_t bit = uint8_t(1u << c);
      if ((busy_[g.host] | busy_[g.guest]) & bit) continue;
      busy_[g.host] |= bit;
      busy_[g.guest] |= bit;
      colour_[i] = c;
      if (Place(i + 1)) return true;
      busy_[g.host] &= uint8_t(~bit);
      busy_[g.guest] &= uint8_t(~bit);
      if (steps_ > kMaxSteps) return false;
    }
    return false;
  }

  const Game* games_;
  int count_, rounds_;
  optimize::Rng& rng_;
  uint8_t busy_[kMaxTeams + 1] = {};  // [club]: the rounds it plays in so far, as bits
  int* colour_ = nullptr;
  int steps_ = 0;
};

}  // namespace

bool Rigid(const Turn& x, const Shape& s) {
  // Up to the clubs' names K6 and fewer have one way to pair clubs into rounds.
  if (s.clubs <= 6 || s.turnRounds < 2) return false;
  for (int p = 1; p <= s.turnRounds; ++p)
    for (int q = p + 1; q <= s.turnRounds; ++q) {
      // The clubs linked to club 1 through its games of rounds p and q.
      bool in[kMaxTeams + 1] = {};
      int queue[kMaxTeams], size = 0;
      in[1] = true;
      queue[size++] = 1;
      for (int i = 0; i < size; ++i)
        for (const int r : {p, q})
          if (const int b = x.opp[queue[i]][r]; b && !in[b]) {
            in[b] = true;
            queue[size++] = b;
          }
      if (size < s.clubs) return false;
    }
  return true;
}

void Regroup(Turn& x, const Shape& s, optimize::Rng& rng, int times) {
  const int size = std::min(kGroup, s.turnRounds);
  if (size < 3) return;
  Game games[kGroup * kMaxTeams / 2 + kGroup];
  int colour[kGroup * kMaxTeams / 2 + kGroup];
  for (int i = 0; i < times; ++i) {
    int rounds[kGroup];
    for (int j = 0; j < size; ++j) {
      bool again = true;
      while (again) {
        rounds[j] = 1 + rng.Below(s.turnRounds);
        again = std::find(rounds, rounds + j, rounds[j]) != rounds + j;
      }
    }
    // The games in the order of a walk from club to club, so that each
    // game's clubs are mostly placed already and a dead end shows early.
    int count = 0;
    bool taken[kMaxTeams + 1][kGroup] = {};
    int queue[kMaxTeams + 1], head = 0, tail = 0;
    bool queued[kMaxTeams + 1] = {};
    const int startClub = 1 + rng.Below(s.clubs);
    for (int c0 = 0; c0 < s.clubs; ++c0) {
      const int c = (startClub - 1 + c0) % s.clubs + 1;
      if (queued[c]) continue;
      queued[c] = true;
      queue[tail++] = c;
      while (head < tail) {
        const int a = queue[head++];
        for (int j = 0; j < size; ++j) {
          const int b = x.opp[a][rounds[j]];
          if (!b || taken[a][j]) continue;
          taken[a][j] = taken[b][j] = true;
          const bool hosts = x.home[a][rounds[j]] != 0;
          games[count++] = hosts ? Game{uint8_t(a), uint8_t(b)} : Game{uint8_t(b), uint8_t(a)};
          if (!queued[b]) {
            queued[b] = true;
            queue[tail++] = b;
          }
        }
      }
    }
    Colouring colouring(games, count, size, rng);
    if (!colouring.Solve(colour)) continue;
    for (int a = 1; a <= s.clubs; ++a)
      for (int j = 0; j < size; ++j) x.opp[a][rounds[j]] = x.home[a][rounds[j]] = 0;
    for (int g = 0; g < count; ++g) {
      const int r = rounds[colour[g]];
      x.opp[games[g].host][r] = games[g].guest;
      x.opp[games[g].guest][r] = games[g].host;
      x.home[games[g].host][r] = 1;
    }
  }
}

}  // namespace zv::league
