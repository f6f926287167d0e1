// "OTIMIZAR" and the command line's optimize: the search, the hand-over of its
// table and the report. The desktop searches a copy on a thread of its own and
// hands the table over when the search has ended; the command line searches
// the table itself. Both go through these same steps.
#pragma once

#include <ctime>
#include <string>

#include "io/readers.h"
#include "model/tournament.h"
#include "solver/search/beam/beam.h"
#include "solver/search/optimize.h"
#include "solver/search/population.h"

namespace zv {

// Which search optimizes: Auto takes the beam search where the league allows
// it (a mirrored league aside) and the budget is time or width, the
// annealing elsewhere.
enum class SearchKind { Auto, Beam, Anneal };

struct OptimizeRun {
  OptimizeOptions options;
  SearchKind search = SearchKind::Auto;
  BeamOptions beam;         // its width (0: grows with the time)
  bool usedBeam = false;    // the beam search ran
  BeamReport beamReport;    // what it did, when it ran
  std::string startTime;  // long time format, when the search was started
  OptimizeResult result;  // what the search reported
  std::tm endClock = {};  // when its table was taken
  bool cancelled = false;  // stopped by the user before its budget was spent
};

// Records the start time; the search itself follows with Search.
OptimizeRun StartOptimize(const OptimizeOptions& options);

// Whether Search holds the league as its clubs' rounds with their rests (else
// as its turns).
bool UsesRestSearch(const League& l);

// The annealing Search gives the league when the beam search does not run:
// Optimize where UsesRestSearch, else OptimizeLeague.
Annealer AnnealerFor(const League& l);

// Searches from table.Schedule (the shared table or a copy of it); a table
// without clubs is refused, and so is the beam search asked for a league it
// cannot plan. The annealing over a team of processes (options.team of more
// than one) is the population search of population.h.
void Search(Tournament& table, OptimizeRun& run, OptimizeHooks& hooks);

// Makes the searched table and its measures current in t (the run's generator
// stays as it was) and sets the start and end time.
void TakeSearchedTable(Tournament& t, const Tournament& searched, OptimizeRun& run);

// Writes the report "otimizada-HHMMSS.txt" of the table taken into dir,
// reading "Estadios.txt" there first; a cancelled search's report gives the
// seconds it ran instead of its budget. Returns the report's name.
std::string WriteSearchReport(Tournament& t, const OptimizeRun& run, const std::string& dir,
                              ReadNotices* stadiumNotices = nullptr);

// The table and measures of from, into to; names, distances, times and the
// generator state stay.
void TakeTable(Tournament& to, const Tournament& from);

}  // namespace zv
