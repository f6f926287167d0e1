// What one beam search shares with its driver, alone or with a team of
// processes: its result, the clock and cancel looked at between steps, and
// the set of hashes that keeps equal partial tables once.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "solver/search/beam/expand.h"
#include "solver/search/beam/pool.h"
#include "solver/search/optimize.h"

namespace zv::beam {

using Clock = std::chrono::steady_clock;
constexpr int64_t kNoKm = std::numeric_limits<int64_t>::max();
constexpr size_t kBlock = 64;  // parents (or children) per task

struct Found {
  bool whole = false;  // no partial table was left out for want of width: none better exists
  int64_t km = kNoKm;
  std::vector<Game> games;  // in step order
};

struct Link {
  uint32_t parent = 0;
  Game game;
};

// A set of hashes, open addressing; grows as it fills.
class HashSet {
 public:
  void Clear(size_t expected) {
    size_t n = 64;
    while (n < 2 * expected) n *= 2;
    slots_.assign(n, 0);
    used_ = 0;
  }
  bool Insert(uint64_t h) {
    if (h == 0) h = 1;  // 0 marks an empty slot
    if (2 * (used_ + 1) > slots_.size()) Grow();
    const size_t mask = slots_.size() - 1;
    for (size_t i = size_t(h) & mask;; i = (i + 1) & mask) {
      if (slots_[i] == h) return false;
      if (slots_[i] == 0) {
        slots_[i] = h;
        ++used_;
        return true;
      }
    }
  }

 private:
  void Grow() {
    std::vector<uint64_t> old;
    old.swap(slots_);
    slots_.assign(old.size() * 2, 0);
    used_ = 0;
    for (const uint64_t h : old)
      if (h) Insert(h);
  }
  std::vector<uint64_t> slots_ = std::vector<uint64_t>(64, 0);
  size_t used_ = 0;
};

// The clock, the cancel and the progress, looked at between steps. With a
// team, rank 0 alone looks and tells the others (StopTogether), so that every
// process stops at the same step.
struct Control {
  OptimizeHooks* hooks = nullptr;
  Team* team = nullptr;  // null or one process: Stop alone
  Clock::time_point begin, deadline, lastLook;
  bool timed = false, cancelled = false;
  uint64_t children = 0;
  int64_t bestKm = kNoKm;
  uint64_t width = 0;  // of the search under way, and its step of steps
  int step = 0, steps = 0;

  bool Stop() {
    if (cancelled) return true;
    const Clock::time_point now = Clock::now();
    if (now - lastLook >= std::chrono::milliseconds(50)) {
      lastLook = now;
      if (hooks->Cancelled()) cancelled = true;
      OptimizeProgress p;
      p.seconds = std::chrono::duration<double>(now - begin).count();
      p.bestDistance = bestKm == kNoKm ? std::numeric_limits<double>::infinity() : double(bestKm);
      p.bestFO = p.bestDistance;
      p.moves = children;
      p.width = width, p.step = step, p.steps = steps;
      hooks->Progress(p);
    }
    return cancelled || (timed && now >= deadline);
  }

  // Collective with a team: rank 0's Stop, and whether it was a cancel, for all.
  bool StopTogether() {
    if (!team || team->Size() <= 1) return Stop();
    std::string word(1, '\0');
    if (team->Rank() == 0) word[0] = char((Stop() ? 1 : 0) | (cancelled ? 2 : 0));
    word = team->Broadcast(word);
    const int bits = word.empty() ? 0 : int(word[0]);
    cancelled = cancelled || (bits & 2);
    return bits & 1;
  }
};

// One beam search of the given width over a team of processes, each holding
// its share of the partial tables: the table found is the one the search
// alone finds (same width, noise, order and salt), whatever the number of
// processes and threads. Collective: every process calls it alike.
Found SearchTogether(const Shape& shape, uint64_t width, double noise, bool shuffle, uint64_t salt, int64_t cutoff,
                     Pool& pool, Control& control, Team& team);

// The clubs' order of a search: by number, or drawn from the salt.
void ClubOrder(const Shape& shape, bool shuffle, uint64_t salt, uint8_t* order);

}  // namespace zv::beam
