// The optimizer's command around the search: times, hand-over, report.
#include "commands/optimize.h"

#include <cmath>

#include "commands/tables.h"
#include "io/encoding.h"
#include "io/formats.h"
#include "io/optimized_report.h"
#include "model/error.h"
#include "solver/search/league_search.h"
#include "solver/search/population.h"

namespace zv {

OptimizeRun StartOptimize(const OptimizeOptions& options) {
  OptimizeRun run;
  run.options = options;
  run.startTime = LongTimeString(LocalNow());
  return run;
}

// A league of one turn with rounds to spare (the 2002 league among them) is
// searched as its clubs' rounds, rests and all: its moves exchange games
// between rounds along chains that end at a rest, and they keep fixed games
// in any round. Where every club plays every round those chains are whole
// cycles and that search is about a tenth worse (20 clubs in 19 rounds:
// 258,998 against 230,040 km in 10 s on 2 threads); the league search,
// which exchanges whole rounds and schedules, serves those leagues and
// every league of two turns.
bool UsesRestSearch(const League& l) {
  return l.Turns == 1 && l.Rounds > l.MinRounds() && l.Rounds <= kOptimizerRounds;
}

namespace {

// A message whose plain texts are the model's Windows-1252 names, in UTF-8
// as every message the front ends show.
Message InUtf8(const Message& m) {
  if (m.plain()) return Message::Plain(Cp1252ToUtf8(m.text()));
  std::vector<Message> args;
  for (const Message& a : m.args()) args.push_back(InUtf8(a));
  return Message::WithArgs(m.id(), std::move(args));
}

}  // namespace

Annealer AnnealerFor(const League& l) {
  if (UsesRestSearch(l))
    return [](Tournament& t, const OptimizeOptions& o, OptimizeHooks& h) { return Optimize(t, o, h); };
  return [](Tournament& t, const OptimizeOptions& o, OptimizeHooks& h) { return OptimizeLeague(t, o, h); };
}

void Search(Tournament& table, OptimizeRun& run, OptimizeHooks& hooks) {
  RequireClubs(table);
  const Message whyNoBeam = WhyNoBeam(table.league, run.options.rules, run.beam.maxTableBytes);
  if (run.search == SearchKind::Beam && !whyNoBeam.empty())
    throw Error(Message(MessageId::BeamCannotPlanUseAnneal, whyNoBeam));
  // The beam search where the league allows it and the budget is time or
  // width; a move budget is the annealing's. A mirrored league the beam
  // plans only when asked: its tables stay above the annealing's there
  // (docs/beam.md).
  run.usedBeam = run.search == SearchKind::Beam ||
                 (run.search == SearchKind::Auto && whyNoBeam.empty() && !table.league.Mirrored &&
                  (run.options.moves == 0 || run.beam.width > 0));
  if (run.usedBeam)
    run.result = OptimizeBeam(table, run.options, hooks, run.beam, &run.beamReport);
  else if (run.options.team && run.options.team->Size() > 1)
    // Processes searching together: a population of the league's annealing.
    run.result = OptimizePopulation(table, run.options, hooks, AnnealerFor(table.league));
  else if (UsesRestSearch(table.league))
    run.result = Optimize(table, run.options, hooks);
  else
    run.result = OptimizeLeague(table, run.options, hooks);
  // Why the rules cannot all be kept names clubs as the model keeps them.
  if (!run.result.rulesConflict.empty()) run.result.rulesConflict = InUtf8(run.result.rulesConflict);
}

void TakeTable(Tournament& to, const Tournament& from) {
  if (&to == &from) return;
  CopyTable(from.Schedule, to.Schedule);
  CopyTable(from.SavedSchedule, to.SavedSchedule);
  CopyMeasures(from, to);
  to.SavedDistance = from.SavedDistance;
}

void TakeSearchedTable(Tournament& t, const Tournament& searched, OptimizeRun& run) {
  TakeTable(t, searched);
  run.endClock = LocalNow();
  t.StartTime = run.startTime;
  t.EndTime = LongTimeString(run.endClock);
}

std::string WriteSearchReport(Tournament& t, const OptimizeRun& run, const std::string& dir,
                              ReadNotices* stadiumNotices) {
  // Tenths of a second: the time a cancelled search ran, not the clock's noise.
  const double seconds =
      run.cancelled ? std::round(run.result.seconds * 10) / 10 : run.options.seconds;
  const ReportParameters parameters =
      OptimizerParameters(run.result.seed, run.result.threads, run.options.moves, seconds);
  return WriteOptimizedReport(t, dir, run.endClock, parameters, stadiumNotices);
}

}  // namespace zv
