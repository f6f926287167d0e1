// Fuzzes "Campeonato_2002.txt" against the shipped club list: the official-table
// sequence, a few hundred random moves checked one by one, a short run, the report.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "commands/tables.h"
#include "fuzz_util.h"
#include "io/readers.h"
#include "io/report.h"
#include "model/error.h"
#include "solver/run2002/anneal.h"
#include "model/evaluate.h"
#include "solver/run2002/moves.h"
#include "solver/run2002/random.h"

using namespace zv;

namespace {

constexpr int kMoves = 20;            // manual-style moves checked after each one
constexpr int32_t kRunSAmaxShort = 8;  // a short run: 41 levels of 8 moves
constexpr double kRunAlfaShort = 0.5;
constexpr double kRunT0Short = 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto t = std::make_unique<Tournament>(fuzz::ShippedClubs());
  fuzz::PutFile(fuzz::InScratch(kReferenceFile), data, size);

  ReadNotices notices;
  if (fuzz::RefusedAsUtf16(data, size, [&] { LoadOfficialTable(*t, fuzz::ScratchDir(), &notices); }))
    return 0;
  try {
    LoadOfficialTable(*t, fuzz::ScratchDir(), &notices);  // the file is there: no other error
  } catch (const Error& e) {
    // A UTF-8 file with a name Windows-1252 cannot write is refused whole.
    if (std::string(e.what()).find("holds a character that Windows-1252 lacks") == std::string::npos) throw;
    return 0;
  }
  fuzz::ExpectCellsInRange(*t);
  for (int l = 1; l <= kSlots; ++l)
    for (int k = 1; k <= kRounds; ++k)
      if (t->Schedule[l][k].TeamA < 0) fuzz::Fault("a loaded host is negative");
  for (size_t i = 1; i < notices.unmatchedLines.size(); ++i)
    if (notices.unmatchedLines[i] <= notices.unmatchedLines[i - 1])
      fuzz::Fault("unmatched lines are not in file order");
  fuzz::ExpectMeasuresDescribeTable(*t);

  // Moves at positions drawn from the generator, as a run draws them.
  t->RandomState = fuzz::Hash(data, size);
  for (int m = 0; m < kMoves; ++m) {
    if (RandomInteger(*t, 2) == 0) {
      const int32_t r1 = RandomInteger(*t, kRounds) + 1, g1 = RandomInteger(*t, kSlots) + 1;
      const int32_t r2 = RandomInteger(*t, kRounds) + 1, g2 = RandomInteger(*t, kSlots) + 1;
      SwapGames(*t, g1, r1, g2, r2);
    } else {
      const int32_t r = RandomInteger(*t, kRounds) + 1, g = RandomInteger(*t, kSlots) + 1;
      FlipVenue(*t, g, r);
    }
    fuzz::ExpectMeasuresDescribeTable(*t);
  }
  fuzz::ExpectCellsInRange(*t);

  ComputeObjective(*t, kWeightNI2, kWeightNI3);
  AnnealHooks quiet;
  AnnealSchedule(*t, kRunSAmaxShort, kRunAlfaShort, kRunT0Short, quiet);
  // A rejected move is undone exactly and a kept one re-measured, so the run
  // ends with measures and FO of the table it leaves, which it has saved.
  fuzz::ExpectCellsInRange(*t);
  fuzz::ExpectMeasuresDescribeTable(*t);
  if (t->FO != t->NI2 * kWeightNI2 + t->NI3 * kWeightNI3 + t->TotalDistance)
    fuzz::Fault("FO after the run is not the objective of its table");
  if (std::memcmp(t->Schedule, t->SavedSchedule, sizeof t->Schedule) != 0)
    fuzz::Fault("the run's table differs from the saved one");

  const std::string report = ReportText(*t);
  if (report.size() < 2 || report.compare(report.size() - 2, 2, "\r\n") != 0)
    fuzz::Fault("the report does not end in CR LF");
  return 0;
}
