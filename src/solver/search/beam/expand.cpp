// The children of a partial table and the child built from one of them.
#include "solver/search/beam/expand.h"

#include <algorithm>
#include <cstdlib>

namespace zv::beam {

namespace {

uint64_t Mix(uint64_t x) {
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

int AwayRun(const ClubState& c) { return c.run < 0 ? -c.run : 0; }

// Club c's least km still ahead from its state.
uint32_t Ahead(const Shape& shape, int c, const ClubState& cs) {
  if (shape.stands) return shape.stands->Remaining(c, cs.pos, AwayRun(cs), cs.away, cs.homeLeft, cs.run);
  return shape.trips->Remaining(c, cs.pos, AwayRun(cs), cs.away);
}

}  // namespace

Shape::Shape(const Rules& r, const TripTables& t, const StandTables* s) : rules(r), order(r), trips(&t), stands(s) {
  perRound = r.clubs / 2;
  steps = r.clubs * (r.clubs - 1) / (r.mirrored ? 2 : 1);
  all = r.clubs >= 32 ? ~uint32_t(0) : (uint32_t(1) << r.clubs) - 1;
}

uint64_t ClubHash(const Shape& shape, int club, const ClubState& c) {
  uint64_t h = Mix(uint64_t(club) << 56 ^ uint64_t(c.home) << 24 ^ uint64_t(c.pos) << 8 ^ uint8_t(c.run));
  h = Mix(h ^ uint64_t(c.away) << 8 ^ (shape.rules.noRepeat ? c.last : 0));
  if (shape.rules.mirrored) h = Mix(h ^ uint64_t(c.first) << 8 ^ uint8_t(c.firstRun));
  return h;
}

uint64_t BusyHash(uint32_t busy) { return Mix(0x5eed0000ull << 32 | busy); }

State Root(const Shape& shape) {
  State s;
  const int n = shape.rules.clubs;
  s.hash = BusyHash(0);
  for (int c = 0; c < n; ++c) {
    ClubState& cs = s.c[c];
    cs.home = cs.away = shape.all & ~(uint32_t(1) << c);
    cs.homeLeft = cs.awayLeft = uint8_t(n - 1);
    cs.pos = uint8_t(c);
    cs.ahead = Ahead(shape, c, cs);
    s.bound += cs.ahead;
    s.hash ^= ClubHash(shape, c, cs);
  }
  return s;
}

namespace {

// The two clubs after the game, and the change of km, bound and hash.
struct Effect {
  ClubState host, guest;
  int64_t km = 0, bound = 0;
  uint64_t hash = 0;
};

// A mirrored league, club x's first-turn game against o, at home or away.
// A round and its mirror together move the club o_r -> o_{r+1} when its two
// games share a ground kind, o_r -> home -> o_{r+1} when not: both turns are
// one walk over the opponents in round order, each run of one kind a trip
// from home. Its first trip out is counted at the first game, its close once
// the turn is complete (home; or o_e -> o_1 in place of o_1's trip out when
// a last away run joins the second turn's first; nothing after a last home
// run unless the trip home counts), so a complete table's km is exact. The
// bound: the trips table from o_r over the opponents not yet met, less the
// most the join could save while it may still happen (docs/beam.md).
ClubState Mirror(const Shape& shape, int x, const ClubState& a, int o, bool home, int64_t& km) {
  const TripTables& T = *shape.trips;
  ClubState e = a;
  if (a.run == 0) {
    km += T.D(x, o);
    e.first = uint8_t(o);
  } else if ((a.run > 0) == home) {
    km += T.D(a.pos, o);
  } else {
    km += int64_t(T.D(a.pos, x)) + T.D(x, o);
  }
  e.firstRun = int8_t(OrderTable::FirstAfter(a.run, a.firstRun, home));
  e.run = int8_t(home ? shape.order.AfterHome(a.run) : shape.order.AfterAway(a.run));
  e.home = e.away = a.home & ~(uint32_t(1) << o);
  --e.homeLeft;
  --e.awayLeft;
  e.pos = e.last = uint8_t(o);
  const bool firstHome = e.firstRun != 0 ? e.firstRun > 0 : e.run > 0;
  const int firstLength = std::abs(e.firstRun != 0 ? e.firstRun : e.run);
  if (!e.away) {
    if (e.run < 0 && firstHome) km += int64_t(T.D(o, e.first)) - int64_t(T.D(x, e.first));
    else if (e.run < 0 || T.tripHome) km += T.D(o, x);
    e.ahead = 0;
    return e;
  }
  int64_t ahead = T.Remaining(x, o, std::abs(e.run), e.away);
  if (firstHome && firstLength < shape.order.JoinAway()) {
    // The join from a last opponent y saves D(x, o_1) + close(y) - D(y, o_1)
    // against the table's closing (a trip home, or none where it is not
    // counted): the most over the opponents still to meet.
    int64_t saving = 0;
    for (uint32_t m = e.away; m; m &= m - 1) {
      const int y = __builtin_ctz(m);
      saving = std::max(saving, int64_t(T.D(x, e.first)) + (T.tripHome ? T.D(y, x) : 0) - T.D(y, e.first));
    }
    ahead -= saving;
  }
  e.ahead = int32_t(ahead);
  return e;
}

Effect EffectOf(const Shape& shape, const State& s, int h, int g) {
  const TripTables& T = *shape.trips;
  if (shape.rules.mirrored) {
    Effect e;
    e.host = Mirror(shape, h, s.c[h], g, true, e.km);
    e.guest = Mirror(shape, g, s.c[g], h, false, e.km);
    e.bound = int64_t(e.host.ahead) - s.c[h].ahead + int64_t(e.guest.ahead) - s.c[g].ahead;
    const uint32_t busy = s.busy | uint32_t(1) << h | uint32_t(1) << g;
    e.hash = s.hash ^ ClubHash(shape, h, s.c[h]) ^ ClubHash(shape, h, e.host) ^ ClubHash(shape, g, s.c[g]) ^
             ClubHash(shape, g, e.guest) ^ BusyHash(s.busy) ^ BusyHash(busy == shape.all ? 0 : busy);
    return e;
  }
  const ClubState& a = s.c[h];
  const ClubState& b = s.c[g];
  Effect e;
  e.host = a;
  e.host.home &= ~(uint32_t(1) << g);
  --e.host.homeLeft;
  e.host.pos = uint8_t(h);
  e.host.run = int8_t(shape.order.AfterHome(a.run));
  e.host.last = uint8_t(g);
  e.guest = b;
  e.guest.away &= ~(uint32_t(1) << h);
  --e.guest.awayLeft;
  e.guest.pos = uint8_t(h);
  e.guest.run = int8_t(shape.order.AfterAway(b.run));
  e.guest.last = uint8_t(h);
  e.km = int64_t(a.pos == h ? 0 : T.D(a.pos, h)) + int64_t(T.D(b.pos, h));
  e.host.ahead = Ahead(shape, h, e.host);
  e.guest.ahead = Ahead(shape, g, e.guest);
  e.bound = int64_t(e.host.ahead) - int64_t(a.ahead) + int64_t(e.guest.ahead) - int64_t(b.ahead);
  const uint32_t busy = s.busy | uint32_t(1) << h | uint32_t(1) << g;
  const uint32_t nextBusy = busy == shape.all ? 0 : busy;
  e.hash = s.hash ^ ClubHash(shape, h, a) ^ ClubHash(shape, h, e.host) ^ ClubHash(shape, g, b) ^
           ClubHash(shape, g, e.guest) ^ BusyHash(s.busy) ^ BusyHash(nextBusy);
  return e;
}

}  // namespace

void Expand(const Shape& shape, const State& s, uint32_t parent, double noise, uint64_t salt, int64_t cutoff,
            std::vector<Candidate>& out, const uint8_t* order) {
  const uint32_t free = shape.all & ~s.busy;
  if (!free) return;
  int c = __builtin_ctz(free);
  if (order)
    for (int i = 0;; ++i)
      if (free >> order[i] & 1) {
        c = order[i];
        break;
      }
  for (uint32_t m = free & ~(uint32_t(1) << c); m; m &= m - 1) {
    const int o = __builtin_ctz(m);
    for (int side = 0; side < 2; ++side) {
      const int h = side == 0 ? c : o, g = side == 0 ? o : c;
      if (!GameAllowed(s, shape.rules, shape.order, h, g)) continue;
      const Effect e = EffectOf(shape, s, h, g);
      Candidate k;
      k.total = s.km + e.km + s.bound + e.bound;
      if (k.total >= cutoff) continue;
      k.hash = e.hash;
      const int64_t bound = s.bound + e.bound;
      double score = double(s.km + e.km) + double(bound);
      if (noise > 0) {
        const double u = double(Mix(e.hash ^ salt) >> 11) * 0x1p-52 - 1;  // [-1, 1)
        score += double(bound) * noise * u;
      }
      k.score = score;
      k.parent = parent;
      k.game = {uint8_t(h), uint8_t(g)};
      out.push_back(k);
    }
  }
}

bool Apply(const Shape& shape, const State& s, Game g, bool lastStep, State& child) {
  const Effect e = EffectOf(shape, s, g.host, g.guest);
  child = s;
  child.c[g.host] = e.host;
  child.c[g.guest] = e.guest;
  child.km += e.km;
  child.bound += e.bound;
  child.hash = e.hash;
  child.busy |= uint32_t(1) << g.host | uint32_t(1) << g.guest;
  if (child.busy == shape.all) {
    child.busy = 0;
    return lastStep || RoundCompletable(child, shape.rules, shape.order, shape.all);
  }
  return RoundCompletable(child, shape.rules, shape.order, shape.all & ~child.busy);
}

}  // namespace zv::beam
