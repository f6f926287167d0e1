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
#include <cstring>
#include <limits>
#include <memory>
#include <thread>

#include <unistd.h>

#include "model/error.h"
#include "model/evaluate.h"
#include "solver/search/beam/expand.h"
#include "solver/search/beam/pool.h"
#include "solver/search/beam/search.h"
#include "solver/search/league_search.h"

namespace zv {

namespace beam {

void ClubOrder(const Shape& shape, bool shuffle, uint64_t salt, uint8_t* order) {
  for (int c = 0; c < kMaxBeamClubs; ++c) order[c] = uint8_t(c);
  if (!shuffle) return;
  uint64_t x = salt;
  for (int c = shape.rules.clubs - 1; c > 0; --c) {
    x = x * 6364136223846793005ull + 1442695040888963407ull;
    std::swap(order[c], order[size_t((x >> 33) % uint64_t(c + 1))]);
  }
}

namespace {

constexpr uint64_t kStallWidth = 1024;  // the narrowest search that may find the beam stalled
constexpr uint64_t kStallSearches = 5;  // searches in a row without a better table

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
  ClubOrder(shape, shuffle, salt, order);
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

// The games into t's table, round by round in step order (a mirrored
// league's second turn the first's, grounds exchanged).
void Write(const Shape& shape, const Found& f, Tournament& t) {
  ClearSchedule(t);
  const int half = shape.steps / shape.perRound;
  for (int step = 0; step < shape.steps; ++step) {
    const Game g = f.games[size_t(step)];
    const int slot = step % shape.perRound + 1, round = step / shape.perRound + 1;
    t.Schedule[slot][round] = {g.host + 1, g.guest + 1};
    if (shape.rules.mirrored) t.Schedule[slot][round + half] = {g.guest + 1, g.host + 1};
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

// The games of t's table in the beam's step order (round by round, in slot order).
beam::Found FoundOf(const Tournament& t) {
  beam::Found f;
  f.km = int64_t(t.TotalDistance);
  for (int k = 1; k <= t.Rounds(); ++k)
    for (int s = 1; s <= t.Slots(); ++s) {
      const GameSlot& c = t.Schedule[s][k];
      f.games.push_back({uint8_t(HostOf(c) - 1), uint8_t(GuestOf(c) - 1)});
    }
  return f;
}

// Rank 0's search result, for every process of the team.
beam::Found FoundFromRankZero(Team& team, const beam::Found& f) {
  std::string bytes(1, f.whole ? '\1' : '\0');
  bytes.append(reinterpret_cast<const char*>(&f.km), sizeof f.km);
  bytes.append(reinterpret_cast<const char*>(f.games.data()), f.games.size() * sizeof(beam::Game));
  bytes = team.Broadcast(bytes);
  beam::Found out;
  out.whole = bytes[0] != 0;
  std::memcpy(&out.km, bytes.data() + 1, sizeof out.km);
  out.games.resize((bytes.size() - 1 - sizeof out.km) / sizeof(beam::Game));
  if (!out.games.empty())
    std::memcpy(static_cast<void*>(out.games.data()), bytes.data() + 1 + sizeof out.km, out.games.size() * sizeof(beam::Game));
  return out;
}

// Rank 0's value, for every process of the team.
template <typename T>
T FromRankZero(Team* team, T value) {
  if (!team) return value;
  std::string bytes(sizeof(T), '\0');
  std::memcpy(bytes.data(), &value, sizeof(T));
  bytes = team->Broadcast(bytes);
  if (bytes.size() == sizeof(T)) std::memcpy(&value, bytes.data(), sizeof(T));
  return value;
}

}  // namespace

Message WhyNoBeam(const League& l, const Rules* rules, size_t maxTableBytes) {
  if (rules && !rules->List.empty()) return Message(MessageId::BeamNoRules);
  if (l.Turns != 2) return Message(MessageId::NoBoundOneTurn);
  if (l.Rounds != l.MinRounds()) return Message(MessageId::BeamSpareRounds);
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
  // A mirrored league's bound is its own (one walk over both turns): no stands.
  const bool counted = !t.league.Mirrored &&
                       beam::BuildStandTables(tables, t.league.MaxHomeRun, result.threads, opts.maxStandBytes, stands);
  if (counted) rep.tableBytes += beam::StandTableBytes(t.league.Clubs, t.league.MaxAwayRun);
  rep.tableSeconds = std::chrono::duration<double>(Clock::now() - begin).count();
  beam::Rules rules{t.league.Clubs, t.league.MaxAwayRun, t.league.MaxHomeRun, t.league.NoRepeat, t.league.Mirrored};
  const beam::Shape shape(rules, tables, counted ? &stands : nullptr);
  // No search wider than the memory allows: a width asked for beyond it
  // stops there (the JSON line's Width tells), a timed run goes on at it.
  const uint64_t widest =
      std::max<uint64_t>(1, uint64_t(beam::SearchBytes(opts.maxBeamBytes) / beam::BytesPerWidth(shape)));
  const uint64_t askedAlone = opts.width > 0 ? std::min(opts.width, widest) : 0;
  beam::Pool pool(result.threads);
  // A team searches one beam, each process a share of it: its width is the
  // team's, its memory bounded on each process by rank 0's count.
  Team* team = options.team && options.team->Size() > 1 ? options.team : nullptr;
  const bool leader = !team || team->Rank() == 0;
  uint64_t widestTogether = widest;
  if (team) {
    // Each process: its share of the layers and candidates, its links (a
    // hash each, not a place) and the children sent to their owners.
    const double share = (beam::BytesPerWidth(shape) + 2.0 * double(shape.steps) * 3 * sizeof(uint64_t)) / double(team->Size()) +
                         4.0 * sizeof(beam::Candidate);
    widestTogether = FromRankZero(team, std::max<uint64_t>(1, uint64_t(beam::SearchBytes(opts.maxBeamBytes) / share)));
  }
  const uint64_t widestOf = team ? widestTogether : widest;
  const uint64_t asked = team && opts.width > 0 ? std::min(opts.width, widestOf) : askedAlone;

  beam::Control control;
  control.hooks = &hooks;
  control.team = team;
  control.begin = begin;
  const bool byWidth = opts.width > 0;
  const double beamSeconds = options.seconds * (1 - std::clamp(opts.polishShare, 0.0, 1.0));
  control.timed = !byWidth;
  control.deadline = begin + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(beamSeconds));

  // Widths 1, 2, 4, ... each pruned by the best complete table so far: up to
  // the width asked for (each search's draws from the seed alone), or while
  // the time lasts, a search that would not end in the time left narrowed
  // to one that would.
  // A table kept from an earlier run, when it keeps every rule, is the one
  // to beat and the result unless a search beats it.
  beam::Found best;
  if (opts.fromTable) {
    auto kept = std::make_unique<Tournament>(t);
    EvaluateSchedule(*kept);
    ComputeObjective(*kept, kWeightNI2, kWeightNI3);
    if (KeepsEveryRule(*kept)) best = FoundOf(*kept);
    control.bestKm = best.km;
  }
  uint64_t width = 1, betterAt = 0;
  double perWidth = 0;  // seconds per unit of width, of the last search that found a table
  for (uint64_t s = 0; !control.StopTogether(); ++s) {
    if (byWidth) width = std::min(width, asked);
    const double left = std::chrono::duration<double>(control.deadline - Clock::now()).count();
    if (!byWidth && perWidth > 0 && perWidth * double(width) > left)
      width = std::max<uint64_t>(1, uint64_t(0.9 * left / perWidth));
    width = FromRankZero(team, width);  // rank 0's clock narrows it for all
    const Clock::time_point start = Clock::now();
    const double noise = byWidth || s > 0 ? opts.noise : 0;
    const bool together = team && width >= opts.teamWidth;
    beam::Found f = together ? beam::SearchTogether(shape, width, noise, opts.shuffle && s > 0, beam::Salt(options.seed, s),
                                                    best.km, pool, control, *team)
                             : beam::Search(shape, width, noise, opts.shuffle && s > 0,
                                            beam::Salt(options.seed, s), best.km,
                                            pool, control);
    if (team && !together) {
      // Each process searched alone; rank 0's clock may have stopped it
      // where another's did not.
      f = FoundFromRankZero(*team, f);
      control.cancelled = FromRankZero(team, control.cancelled);
    }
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
      if (leader) {
        // The front end may keep it: built, measured and checked first.
        auto table = std::make_unique<Tournament>(t);
        beam::Write(shape, best, *table);
        if (KeepsEveryRule(*table) && table->TotalDistance == double(best.km)) hooks.Better(*table);
      }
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
    width = std::min(width, widestOf);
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
  // With a team, rank 0's clock decides for all.
  const double spent = std::chrono::duration<double>(Clock::now() - begin).count();
  const double polishSeconds = FromRankZero(team, options.seconds - spent);
  const bool polishing = FromRankZero(team, !byWidth && !control.cancelled && options.seconds - spent > 0.05 &&
                                                (opts.polishShare > 0 || !result.feasible || rep.stalled));
  if (polishing) {
    auto copy = std::make_unique<Tournament>(t);
    OptimizeOptions polish = options;
    polish.seconds = polishSeconds;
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
