// The driver of the beam search: the bound tables once, then one search of a
// given width, or searches of growing width (1, 2, 4, ...) each pruned by the
// best complete table so far, until the time is spent; the best table built
// into the league's table and measured by the full evaluation before it is
// returned. A step's children are produced and built on all threads in
// blocks of fixed size and ranked by a total order, so the table found does
// not depend on the number of threads.
#include "solver/search/beam/beam.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>

#include <unistd.h>

#include "model/error.h"
#include "model/evaluate.h"
#include "solver/search/beam/expand.h"
#include "solver/search/beam/pool.h"
#include "solver/search/league_search.h"

namespace zv {

namespace beam {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int64_t kNoKm = std::numeric_limits<int64_t>::max();
constexpr size_t kBlock = 64;  // parents (or children) per task
constexpr uint64_t kStallWidth = 1024;  // the narrowest search that may find the beam stalled
constexpr uint64_t kStallSearches = 5;  // searches in a row without a better table

struct Found {
  bool whole = false;  // no partial table was left out for want of width: none better exists
  int64_t km = kNoKm;
  std::vector<Game> games;  // in step order
};

struct Link {
  uint32_t parent = 0;
  Game game;
};

// What a unit of width takes: its link at every step, its state in two
// layers and a few candidates, doubled for the vectors' slack (4.3 KB
// measured against 5.4 KB counted at 16 clubs).
double BytesPerWidth(const Shape& shape) {
  return 2.0 * (double(shape.steps) * sizeof(Link) + 2.0 * sizeof(State) + 4.0 * sizeof(Candidate));
}

// The memory one search may take: maxBytes, and at most half the machine's.
double SearchBytes(size_t maxBytes) {
  double bytes = double(maxBytes);
  const long pages = ::sysconf(_SC_PHYS_PAGES), page = ::sysconf(_SC_PAGE_SIZE);
  if (pages > 0 && page > 0) bytes = std::min(bytes, 0.5 * double(pages) * double(page));
  return bytes;
}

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

// The clock, the cancel and the progress, looked at between steps.
struct Control {
  OptimizeHooks* hooks = nullptr;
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
};

uint64_t Salt(uint64_t seed, uint64_t search) {
  uint64_t x = seed * 0x9e3779b97f4a7c15ull + search + 1;
  x = (x ^ (x >> 31)) * 0xbf58476d1ce4e5b9ull;
  return x ^ (x >> 29);
}

// One beam search of the given width; none when the clock or the cancel
// stopped it, or every partial table was pruned.
Found Search(const Shape& shape, uint64_t width, double noise, bool shuffle, uint64_t salt, int64_t cutoff, Pool& pool,
             Control& control) {
  width = std::min<uint64_t>(width, uint64_t(1) << 40);
  std::vector<State> layer{Root(shape)}, next;
  std::vector<std::vector<Link>> links(size_t(shape.steps));
  std::vector<Candidate> candidates;
  HashSet seen;
  bool whole = true;
  // The order in which the clubs of a round get their opponents: by number
  // in the first search, drawn from the salt in the others.
  uint8_t order[kMaxBeamClubs];
  for (int c = 0; c < kMaxBeamClubs; ++c) order[c] = uint8_t(c);
  if (shuffle) {
    uint64_t x = salt;
    for (int c = shape.rules.clubs - 1; c > 0; --c) {
      x = x * 6364136223846793005ull + 1442695040888963407ull;
      std::swap(order[c], order[size_t((x >> 33) % uint64_t(c + 1))]);
    }
  }
  control.width = width, control.steps = shape.steps;
  for (int step = 0; step < shape.steps; ++step) {
    control.step = step + 1;
    if (control.Stop()) return {};
    const bool last = step + 1 == shape.steps;
    const size_t blocks = (layer.size() + kBlock - 1) / kBlock;
    std::vector<std::vector<Candidate>> parts(blocks);
    pool.Run(blocks, [&](size_t b) {
      const size_t end = std::min(layer.size(), (b + 1) * kBlock);
      for (size_t p = b * kBlock; p < end; ++p) Expand(shape, layer[p], uint32_t(p), noise, salt, cutoff, parts[b], order);
    });
    // The children in block order, those whose score is at most a threshold
    // first (drawn from a sample so that about twice the width pass): only
    // they are ranked unless too few of them are kept.
    size_t total = 0;
    for (const auto& part : parts) total += part.size();
    control.children += total;
    double threshold = std::numeric_limits<double>::infinity();
    std::vector<size_t> offset(blocks + 1, 0);
    for (size_t b = 0; b < blocks; ++b) offset[b + 1] = offset[b] + parts[b].size();
    if (total > 4 * width + 4096) {
      std::vector<double> sample;
      const size_t stride = total / 4096;
      for (size_t b = 0; b < blocks; ++b)
        for (size_t i = (offset[b] + stride - 1) / stride * stride; i < offset[b + 1]; i += stride)
          sample.push_back(parts[b][i - offset[b]].score);
      std::sort(sample.begin(), sample.end());
      const size_t rank = std::min(sample.size() - 1, size_t(2.0 * double(width) / double(total) * double(sample.size())) + 8);
      threshold = sample[rank];
    }
    std::vector<size_t> low(blocks + 1, 0), high(blocks + 1, 0);
    pool.Run(blocks, [&](size_t b) {
      size_t n = 0;
      for (const Candidate& k : parts[b]) n += k.score <= threshold;
      low[b + 1] = n;
    });
    for (size_t b = 0; b < blocks; ++b) {
      high[b + 1] = high[b] + parts[b].size() - low[b + 1];
      low[b + 1] += low[b];
    }
    const size_t split = low[blocks];
    candidates.resize(total);
    pool.Run(blocks, [&](size_t b) {
      size_t l = low[b], h = split + high[b];
      for (const Candidate& k : parts[b]) candidates[k.score <= threshold ? l++ : h++] = k;
    });
    parts.clear();

    // The best children that pass the checks, equal partial tables once.
    next.clear();
    std::vector<Link>& kept = links[size_t(step)];
    seen.Clear(std::min<size_t>(candidates.size(), size_t(width) + size_t(width) / 4 + 16));
    size_t from = 0;
    while (next.size() < width && from < candidates.size()) {
      const size_t need = size_t(width - next.size());
      const size_t end = from < split ? split : candidates.size();
      const size_t take = std::min(end - from, need + need / 4 + 16);
      const auto first = candidates.begin() + std::ptrdiff_t(from), cut = first + std::ptrdiff_t(take);
      const auto stop = candidates.begin() + std::ptrdiff_t(end);
      if (cut != stop) std::nth_element(first, cut, stop, Better);
      std::sort(first, cut, Better);
      std::vector<size_t> picks;
      for (size_t i = from; i < from + take; ++i)
        if (seen.Insert(candidates[i].hash)) picks.push_back(i);
      const size_t base = next.size();
      next.resize(base + picks.size());
      std::vector<uint8_t> ok(picks.size());
      pool.Run((picks.size() + kBlock - 1) / kBlock, [&](size_t b) {
        const size_t stopAt = std::min(picks.size(), (b + 1) * kBlock);
        for (size_t j = b * kBlock; j < stopAt; ++j) {
          const Candidate& k = candidates[picks[j]];
          ok[j] = Apply(shape, layer[k.parent], k.game, last, next[base + j]);
        }
      });
      size_t to = base;
      for (size_t j = 0; j < picks.size(); ++j) {
        if (!ok[j]) continue;
        if (to == width) {
          whole = false;
          break;
        }
        if (to != base + j) next[to] = next[base + j];
        ++to;
        kept.push_back({candidates[picks[j]].parent, candidates[picks[j]].game});
      }
      next.resize(to);
      from += take;
    }
    whole = whole && from >= candidates.size();
    if (next.empty()) {
      Found none;
      none.whole = whole;
      return none;
    }
    layer.swap(next);
  }
  // Complete tables: the bound left is each club's trip home, where counted.
  size_t best = 0;
  for (size_t i = 1; i < layer.size(); ++i)
    if (layer[i].km + layer[i].bound < layer[best].km + layer[best].bound) best = i;
  Found f;
  f.whole = whole;
  f.km = layer[best].km + layer[best].bound;
  f.games.resize(size_t(shape.steps));
  uint32_t at = uint32_t(best);
  for (int step = shape.steps - 1; step >= 0; --step) {
    const Link& l = links[size_t(step)][at];
    f.games[size_t(step)] = l.game;
    at = l.parent;
  }
  return f;
}

// The games into t's table, round by round in step order.
void Write(const Shape& shape, const Found& f, Tournament& t) {
  ClearSchedule(t);
  for (int step = 0; step < shape.steps; ++step) {
    const Game g = f.games[size_t(step)];
    t.Schedule[step % shape.perRound + 1][step / shape.perRound + 1] = {g.host + 1, g.guest + 1};
  }
  CopyTable(t.Schedule, t.SavedSchedule);
  EvaluateSchedule(t);
  ComputeObjective(t, kWeightNI2, kWeightNI3);
  t.SavedDistance = t.TotalDistance;
}

}  // namespace
}  // namespace beam

namespace {

// Every pair once at each ground, every club once a round, and no rule of
// the league broken by the full evaluation.
bool KeepsEveryRule(const Tournament& t) {
  if (t.NI2 != 0 || t.NI3 != 0 || t.LeagueBreaks() != 0) return false;
  const int n = t.Teams();
  std::vector<int> games(size_t(n + 1) * size_t(n + 1), 0);
  for (int k = 1; k <= t.Rounds(); ++k) {
    std::vector<int> plays(size_t(n + 1), 0);
    for (int s = 1; s <= t.Slots(); ++s) {
      const GameSlot& c = t.Schedule[s][k];
      const int h = HostOf(c), g = GuestOf(c);
      if (!IsLeagueClub(t, h) || !IsLeagueClub(t, g) || h == g) return false;
      ++games[size_t(h) * size_t(n + 1) + size_t(g)];
      if (++plays[size_t(h)] > 1 || ++plays[size_t(g)] > 1) return false;
    }
  }
  for (int h = 1; h <= n; ++h)
    for (int g = 1; g <= n; ++g)
      if (h != g && games[size_t(h) * size_t(n + 1) + size_t(g)] != 1) return false;
  return true;
}

}  // namespace

Message WhyNoBeam(const League& l, const Rules* rules, size_t maxTableBytes) {
  if (rules && !rules->List.empty()) return Message(MessageId::BeamNoRules);
  if (l.Turns != 2) return Message(MessageId::NoBoundOneTurn);
  if (l.Mirrored) return Message(MessageId::BeamMirrored);
  if (!l.OneSeason() || l.Rounds != l.MinRounds()) return Message(MessageId::BeamSpareRounds);
  if (l.Clubs % 2 != 0) return Message(MessageId::BeamOddClubs);
  if (l.Clubs > beam::kMaxBeamClubs) return Message(MessageId::NoBoundManyClubs, beam::kMaxBeamClubs);
  return beam::WhyNoTripTables(l, maxTableBytes);
}

OptimizeResult OptimizeBeam(Tournament& t, const OptimizeOptions& options, OptimizeHooks& hooks,
                            const BeamOptions& opts, BeamReport* report) {
  using beam::Clock;
  const Clock::time_point begin = Clock::now();
  const Message why = WhyNoBeam(t.league, options.rules, opts.maxTableBytes);
  if (!why.empty()) throw Error(Message(MessageId::BeamCannotPlan, why));
  for (int a = 1; a <= t.Teams(); ++a)
    for (int b = a + 1; b <= t.Teams(); ++b)
      if (TeamDistance(t, a, b) < 0) throw Error(Message(MessageId::BeamCannotPlan, Message(MessageId::BeamNegativeDistances)));
  BeamReport local;
  BeamReport& rep = report ? *report : local;
  rep = {};
  OptimizeResult result;
  result.seed = options.seed;
  const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
  result.threads = options.threads > 0 ? options.threads : cores;

  const beam::TripTables tables = beam::BuildTripTables(t, result.threads);
  rep.tableBytes = beam::TripTableBytes(t.league.Clubs, t.league.MaxAwayRun);
  beam::StandTables stands;
  const bool counted = beam::BuildStandTables(tables, t.league.MaxHomeRun, result.threads, opts.maxStandBytes, stands);
  if (counted) rep.tableBytes += beam::StandTableBytes(t.league.Clubs, t.league.MaxAwayRun);
  rep.tableSeconds = std::chrono::duration<double>(Clock::now() - begin).count();
  beam::Rules rules{t.league.Clubs, t.league.MaxAwayRun, t.league.MaxHomeRun, t.league.NoRepeat};
  const beam::Shape shape(rules, tables, counted ? &stands : nullptr);
  // No search wider than the memory allows: a width asked for beyond it
  // stops there (the JSON line's Width tells), a timed run goes on at it.
  const uint64_t widest =
      std::max<uint64_t>(1, uint64_t(beam::SearchBytes(opts.maxBeamBytes) / beam::BytesPerWidth(shape)));
  const uint64_t asked = opts.width > 0 ? std::min(opts.width, widest) : 0;
  beam::Pool pool(result.threads);

  beam::Control control;
  control.hooks = &hooks;
  control.begin = begin;
  const bool byWidth = opts.width > 0;
  const double beamSeconds = options.seconds * (1 - std::clamp(opts.polishShare, 0.0, 1.0));
  control.timed = !byWidth;
  control.deadline = begin + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(beamSeconds));

  // Widths 1, 2, 4, ... each pruned by the best complete table so far: up to
  // the width asked for (each search's draws from the seed alone), or while
  // the time lasts, a search that would not end in the time left narrowed
  // to one that would.
  beam::Found best;
  uint64_t width = 1, betterAt = 0;
  double perWidth = 0;  // seconds per unit of width, of the last search that found a table
  for (uint64_t s = 0; !control.Stop(); ++s) {
    if (byWidth) width = std::min(width, asked);
    const double left = std::chrono::duration<double>(control.deadline - Clock::now()).count();
    if (!byWidth && perWidth > 0 && perWidth * double(width) > left)
      width = std::max<uint64_t>(1, uint64_t(0.9 * left / perWidth));
    const Clock::time_point start = Clock::now();
    beam::Found f = beam::Search(shape, width, byWidth || s > 0 ? opts.noise : 0, opts.shuffle && s > 0,
                                 beam::Salt(options.seed, s), best.km,
                                 pool, control);
    ++rep.searches;
    if (f.km != beam::kNoKm) {
      perWidth = std::chrono::duration<double>(Clock::now() - start).count() / double(width);
      rep.widest = std::max(rep.widest, width);
    }
    const bool whole = f.whole;
    if (f.km < best.km) {
      best = std::move(f);
      control.bestKm = best.km;
      betterAt = s;
    }
    // Timed: widths that double again and again without a better table hand
    // the time left to the annealing (on leagues whose bound ties nearly
    // everywhere the beam stops gaining early).
    if (!byWidth && best.km != beam::kNoKm && width >= beam::kStallWidth && s - betterAt >= beam::kStallSearches) {
      rep.stalled = true;
      break;
    }
    if (whole) {
      rep.proven = best.km != beam::kNoKm;
      break;
    }
    // By width: the widest search done, or a few more draws at it while
    // none has found a table.
    if (byWidth && width == asked && (best.km != beam::kNoKm || s >= 64)) break;
    if (width < (uint64_t(1) << 40)) width *= 2;
    width = std::min(width, widest);
  }
  result.cancelled = control.cancelled;
  if (best.km != beam::kNoKm) {
    beam::Write(shape, best, t);
    result.feasible = KeepsEveryRule(t) && t.TotalDistance == double(best.km);
    rep.beamKm = t.TotalDistance;
  } else {
    EvaluateSchedule(t);
    ComputeObjective(t, kWeightNI2, kWeightNI3);
  }

  // The league search from the beam's table (or from the start table when
  // the beam found none) for the time left, kept only when better.
  const double spent = std::chrono::duration<double>(Clock::now() - begin).count();
  if (!byWidth && !control.cancelled && options.seconds - spent > 0.05 && (opts.polishShare > 0 || !result.feasible || rep.stalled)) {
    auto copy = std::make_unique<Tournament>(t);
    OptimizeOptions polish = options;
    polish.seconds = options.seconds - spent;
    polish.moves = 0;
    const OptimizeResult r = OptimizeLeague(*copy, polish, hooks);
    result.moves += r.moves;
    result.cancelled = result.cancelled || r.cancelled;
    if (r.feasible && KeepsEveryRule(*copy) && (!result.feasible || copy->TotalDistance < t.TotalDistance)) {
      CopyTable(copy->Schedule, t.Schedule);
      CopyTable(copy->Schedule, t.SavedSchedule);
      EvaluateSchedule(t);
      ComputeObjective(t, kWeightNI2, kWeightNI3);
      t.SavedDistance = t.TotalDistance;
      result.feasible = true;
      rep.polished = true;
    }
  }
  result.moves += control.children;
  result.seconds = std::chrono::duration<double>(Clock::now() - begin).count();
  result.rulesBroken = 0;
  result.rulesMet = true;
  return result;
}

}  // namespace zv
