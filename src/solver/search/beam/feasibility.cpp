// The order table by counts (a game fewer each step) and the pairing of a
// round by trying partners for its lowest free club, remembering the sets
// of clubs already found impossible.
#include "solver/search/beam/feasibility.h"

#include <algorithm>
#include <cstdlib>

namespace zv::beam {

OrderTable::OrderTable(const Rules& r) : n_(r.clubs), maxAway_(r.maxAway), maxHome_(r.maxHome) {
  if (r.mirrored) {
    joinAway_ = r.maxAway, joinHome_ = r.maxHome;
    maxAway_ = maxHome_ = r.maxHome > 0 ? std::min(r.maxAway, r.maxHome) : r.maxAway;
  }
  offset_ = maxAway_;
  width_ = maxAway_ + std::max(maxHome_, 1) + 1;
  ok_.assign(size_t(n_ + 1) * size_t(n_ + 1) * size_t(width_), 0);
  const auto at = [&](int h, int a, int run) -> uint8_t& {
    return ok_[(size_t(h) * size_t(n_ + 1) + size_t(a)) * size_t(width_) + size_t(run + offset_)];
  };
  for (int total = 0; total <= 2 * n_; ++total)
    for (int h = std::max(0, total - n_); h <= std::min(total, n_); ++h) {
      const int a = total - h;
      for (int run = -maxAway_; run <= std::max(maxHome_, 1); ++run) {
        bool ok = total == 0;
        if (!ok && h > 0 && HomeAllowed(run)) ok = at(h - 1, a, AfterHome(run)) != 0;
        if (!ok && a > 0 && AwayAllowed(run)) ok = at(h, a - 1, AfterAway(run)) != 0;
        at(h, a, run) = ok;
      }
    }
  if (!r.mirrored) return;
  mirror_.assign(size_t(n_) * size_t(width_) * size_t(width_), 0);
  const auto mat = [&](int left, int run, int first) -> uint8_t& {
    return mirror_[(size_t(left) * size_t(width_) + size_t(run + offset_)) * size_t(width_) + size_t(first + offset_)];
  };
  for (int left = 0; left < n_; ++left)
    for (int run = -maxAway_; run <= maxHome_; ++run)
      for (int first = -maxAway_; first <= maxHome_; ++first) {
        bool ok = false;
        if (left == 0) {
          // The turn's last run against the second turn's first: one run
          // (nothing joins), the same kind (the second turn starts with the
          // other), or joined within the real limit of the last run's kind.
          const int limit = run < 0 ? joinAway_ : (joinHome_ > 0 ? joinHome_ : 2 * n_);
          ok = first == 0 || (run > 0) == (first > 0) || std::abs(run) + std::abs(first) <= limit;
        } else {
          if (HomeAllowed(run)) ok = mat(left - 1, AfterHome(run), FirstAfter(run, first, true)) != 0;
          if (!ok && AwayAllowed(run)) ok = mat(left - 1, AfterAway(run), FirstAfter(run, first, false)) != 0;
        }
        mat(left, run, first) = ok;
      }
}

bool GameAllowed(const State& s, const Rules& r, const OrderTable& order, int host, int guest) {
  const ClubState& h = s.c[host];
  const ClubState& g = s.c[guest];
  if (!(h.home >> guest & 1)) return false;
  if (r.mirrored) {
    // Either ground (the other one in the second turn); no pair meets in
    // two rounds in a row, the turns' boundary included, since the first
    // turn's last opponent is never its first.
    if (!order.HomeAllowed(h.run) || !order.AwayAllowed(g.run)) return false;
    return order.MirrorOk(h.homeLeft - 1, order.AfterHome(h.run), OrderTable::FirstAfter(h.run, h.firstRun, true)) &&
           order.MirrorOk(g.homeLeft - 1, order.AfterAway(g.run), OrderTable::FirstAfter(g.run, g.firstRun, false));
  }
  if (r.noRepeat && h.last == guest) return false;
  if (!order.HomeAllowed(h.run) || !order.AwayAllowed(g.run)) return false;
  return order.Ok(h.homeLeft - 1, h.awayLeft, order.AfterHome(h.run)) &&
         order.Ok(g.homeLeft, g.awayLeft - 1, order.AfterAway(g.run));
}

namespace {

struct Pairing {
  uint32_t partners[kMaxBeamClubs] = {};
  std::vector<uint32_t> failed;  // sets known not to pair
  int steps = 0, limit = 0;

  bool Pair(uint32_t free) {
    if (!free) return true;
    if (++steps > limit) return true;
    if (std::find(failed.begin(), failed.end(), free) != failed.end()) return false;
    const int x = __builtin_ctz(free);
    const uint32_t rest = free & ~(uint32_t(1) << x);
    for (uint32_t m = partners[x] & rest; m; m &= m - 1) {
      const int y = __builtin_ctz(m);
      if (Pair(rest & ~(uint32_t(1) << y))) return true;
    }
    if (failed.size() < 4096) failed.push_back(free);
    return false;
  }
};

}  // namespace

bool RoundCompletable(const State& s, const Rules& r, const OrderTable& order, uint32_t free, int limit) {
  if (!free) return true;
  if (__builtin_popcount(free) & 1) return false;
  Pairing p;
  p.limit = limit;
  for (uint32_t m = free; m; m &= m - 1) {
    const int x = __builtin_ctz(m);
    for (uint32_t q = m & (m - 1); q; q &= q - 1) {
      const int y = __builtin_ctz(q);
      if (GameAllowed(s, r, order, x, y) || GameAllowed(s, r, order, y, x)) {
        p.partners[x] |= uint32_t(1) << y;
        p.partners[y] |= uint32_t(1) << x;
      }
    }
  }
  for (uint32_t m = free; m; m &= m - 1)
    if (!p.partners[__builtin_ctz(m)]) return false;
  return p.Pair(free);
}

}  // namespace zv::beam
