// The two sequences that replace the whole table and measure it anew:
// preparation (clubs, initial table) and the official 2002 table.
#include "commands/tables.h"

#include "io/readers.h"
#include "io/textfile.h"
#include "solver/evaluate.h"
#include "solver/initial.h"

namespace zv {

void PrepareSolution(Tournament& t, const std::string& dir, ReadNotices* notices) {
  LoadTeams(t, JoinPath(dir, kTeamsFile), notices);
  GenerateInitialSolution(t);
  t.NI2 = 0;
  t.NI3 = 0;
  t.TotalDistance = 0;
  EvaluateSchedule(t);
  ComputeObjective(t, kWeightNI2, kWeightNI3);
}

void LoadOfficialTable(Tournament& t, const std::string& dir, ReadNotices* notices) {
  ClearSchedule(t);
  t.NI2 = 0;
  t.NI3 = 0;
  t.TotalDistance = 0;
  LoadReferenceTable(t, JoinPath(dir, kReferenceFile), notices);
  EvaluateSchedule(t);
  ComputeObjective(t, kWeightNI2, kWeightNI3);
}

}  // namespace zv
