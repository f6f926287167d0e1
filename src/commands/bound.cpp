// The bound policy: one place decides which bound a league gets, when the
// costly end-aware part is worth its core, and what is remembered.
#include "commands/bound.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <mutex>

#include "io/league_file.h"
#include "model/error.h"
#include "solver/bound/league_bound.h"

namespace zv {

namespace {

// A search pays for the end-aware part from this budget on, as it pays for
// the relaxation's venues.
constexpr uint64_t kEndBoundMoves = 10'000'000;
constexpr double kEndBoundSeconds = 10;

// One league's bound is no other's, even over the same distances; every rule
// enters the end-aware bound (the root one takes the venues only).
std::string KeyOf(const Tournament& t, const Rules* rules) {
  std::string key;
  auto add = [&key](int32_t v) { key.append(reinterpret_cast<const char*>(&v), sizeof v); };
  const LeagueShape& s = t.league.Shape();
  for (const int v : {s.Clubs, s.Turns, s.Rounds, int(s.Mirrored), s.MaxAwayRun, s.MaxHomeRun, int(s.NoRepeat),
                      int(s.TripHomeAtEnd)})
    add(v);
  for (int a = 1; a <= t.Teams(); ++a)
    for (int b = 1; b <= t.Teams(); ++b) add(TeamDistance(t, a, b));
  if (rules)
    for (const Rule& r : rules->List)
      for (const int32_t v : {int32_t(r.Kind), r.A, r.B, r.First, r.Last}) add(v);
  return key;
}

// The bounds proven in this program's life, the latest last; a few suffice
// (a planner switches between a league or two and their rules).
struct Known {
  std::string key;
  LowerBoundResult bound;
};
std::mutex g_knownMutex;
std::deque<Known> g_known;  // [0..7]
constexpr size_t kKnownKept = 8;

std::optional<LowerBoundResult> Lookup(const std::string& key) {
  const std::lock_guard<std::mutex> lock(g_knownMutex);
  for (const Known& k : g_known)
    if (k.key == key) return k.bound;
  return std::nullopt;
}

void Keep(const std::string& key, const LowerBoundResult& b) {
  const std::lock_guard<std::mutex> lock(g_knownMutex);
  for (auto it = g_known.begin(); it != g_known.end(); ++it)
    if (it->key == key) {
      if (it->bound.LowerBound >= b.LowerBound) return;
      g_known.erase(it);
      break;
    }
  g_known.push_back({key, b});
  if (g_known.size() > kKnownKept) g_known.pop_front();
}

double Since(BoundBeside::Clock::time_point begin) {
  return std::chrono::duration<double>(BoundBeside::Clock::now() - begin).count();
}

}  // namespace

std::string BoundKey(const Tournament& t, const Rules* rules) { return KeyOf(t, rules); }

BoundPlan PlanBound(const League& l) {
  BoundPlan p;
  if (l.Turns == 1) {
    // Its proof splits a club's away games into trips of one or two.
    p.relaxation = l.MaxAwayRun >= 1 && l.MaxAwayRun <= 2;
    if (!p.relaxation) p.none = Message(MessageId::NoBoundOneTurnLongRuns);
    return p;
  }
  p.none = WhyNoTripBound(l);
  p.trips = p.none.empty();
  return p;
}

LowerBoundResult ComputeLeagueBound(const Tournament& t, const Rules* rules, double endSeconds,
                                    const std::atomic<bool>* cancel,
                                    const std::function<void(double)>& rootKnown, bool endLowPriority) {
  const BoundPlan plan = PlanBound(t.league);
  if (!plan.Any()) throw Error(Message(MessageId::NoBoundFor, plan.none), kLeagueFile);
  LowerBoundResult b;
  if (plan.trips) {
    const auto begin = BoundBeside::Clock::now();
    b.LowerBound = b.RootBound = *TripBound(t);
    b.Kind = BoundKind::Trips;
    b.Seconds = Since(begin);
  } else {
    b = ComputeBestBound(t, rules, cancel, endSeconds, rootKnown, endLowPriority);
  }
  Keep(BoundKey(t, rules), b);
  return b;
}

std::optional<LowerBoundResult> KnownLeagueBound(const Tournament& t, const Rules* rules) {
  return Lookup(BoundKey(t, rules));
}

struct BoundBeside::Jobs {
  BoundPlan plan;
  std::string key;
  std::optional<double> trips;
  std::unique_ptr<BoundProcess> root, end;
  std::optional<double> knownEnd;  // an end-aware bound proven earlier
  std::optional<double> best;
  void Offer(double km) {
    if (!best || km > *best) best = km;
  }
};

BoundBeside::BoundBeside(const Tournament& t, const Rules* rules, const OptimizeOptions& budget)
    : jobs_(std::make_unique<Jobs>()) {
  Jobs& j = *jobs_;
  j.plan = PlanBound(t.league);
  j.key = BoundKey(t, rules);
  if (j.plan.trips) {
    j.trips = TripBound(t);
    if (j.trips) j.Offer(*j.trips);
    return;
  }
  if (!j.plan.relaxation) return;
  j.root = std::make_unique<BoundProcess>(t, rules, /*lowPriority=*/true);
  // The end-aware part takes most of a minute of one core.
  if (const std::optional<LowerBoundResult> known = Lookup(j.key); known && known->Kind == BoundKind::SeasonEnd) {
    j.knownEnd = known->LowerBound;
    j.Offer(*j.knownEnd);
  } else if (budget.moves >= kEndBoundMoves || (budget.moves == 0 && budget.seconds >= kEndBoundSeconds)) {
    j.end = std::make_unique<BoundProcess>(t, rules, RelaxationJob::SeasonEnd, /*lowPriority=*/true);
  }
}

BoundBeside::~BoundBeside() = default;

std::optional<double> BoundBeside::Best() {
  Jobs& j = *jobs_;
  for (BoundProcess* p : {j.root.get(), j.end.get()}) {
    if (!p || !p->Ready()) continue;
    try {
      j.Offer(p->Result().LowerBound);
    } catch (const Error&) {
      // told when the search has ended
    }
  }
  return j.best;
}

BoundBeside::Outcome BoundBeside::Finish(Clock::time_point until) {
  Jobs& j = *jobs_;
  Outcome o;
  if (!j.plan.Any()) {
    o.warnings.push_back(Message(MessageId::NoBoundFor, j.plan.none));
    return o;
  }
  if (j.plan.trips) {
    o.km = j.trips;
    o.kind = BoundKind::Trips;
    return o;
  }
  std::optional<double> root;
  if (j.root->WaitUntil(until)) {
    try {
      o.km = root = j.root->Result().LowerBound;
    } catch (const Error& e) {
      o.warnings.push_back(Message(MessageId::BoundFailedBeside, e.message()));
    }
  } else {
    j.root->Stop();
    o.warnings.push_back(Message(MessageId::BoundLateInBudget));
  }
  // The end-aware bound replaces the root one when proven within the budget;
  // otherwise the root one stands, labelled as such.
  std::optional<double> end = j.knownEnd;
  if (j.end && j.end->WaitUntil(until)) {
    try {
      end = j.end->Result().LowerBound;
    } catch (const Error&) {
      // out of time or memory: the root bound stands
    }
  }
  if (j.end) j.end->Stop();
  if (end && (!o.km || *end > *o.km)) {
    o.km = end;
    o.kind = BoundKind::SeasonEnd;
  }
  if (o.km) {
    LowerBoundResult kept;
    kept.LowerBound = *o.km;
    kept.Kind = o.kind;
    kept.RootBound = root.value_or(*o.km);
    if (o.kind == BoundKind::SeasonEnd || !Lookup(j.key)) Keep(j.key, kept);
  }
  return o;
}

}  // namespace zv
