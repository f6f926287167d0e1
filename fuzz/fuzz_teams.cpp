// Fuzzes "times.txt": the input is the whole file, read by the preparation
// sequence (club list, initial table, evaluation, objective).
#include <cstdint>
#include <memory>
#include <string>

#include "commands/tables.h"
#include "fuzz_util.h"
#include "io/readers.h"
#include "model/error.h"

using namespace zv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::InScratch(kTeamsFile);
  fuzz::PutFile(path, data, size);

  auto t = std::make_unique<Tournament>();
  // Left-over data of an earlier command goes when the file is taken, and
  // stays whole when it is refused.
  t->TeamNames[kTeams] = "old";
  t->Distances[1][2] = 7;
  ReadNotices notices;
  bool failed = false;
  try {
    PrepareSolution(*t, fuzz::ScratchDir(), &notices);
  } catch (const Error& e) {
    failed = true;
    if (std::string(e.what()).empty()) fuzz::Fault("error without a message");
    if (e.file() != path) fuzz::Fault("error does not name the file");
  }
  if (failed) {
    for (int i = 1; i < kTeams; ++i)
      if (!t->TeamNames[i].empty()) fuzz::Fault("a refused file changed a name");
    if (t->TeamNames[kTeams] != "old" || t->Distances[1][2] != 7) fuzz::Fault("a refused file changed the clubs");
    return 0;
  }

  int names = 0;
  for (int i = 1; i <= kTeams; ++i) {
    const std::string& name = t->TeamNames[i];
    if (name.find('\r') != std::string::npos || name.find('\x1a') != std::string::npos)
      fuzz::Fault("a name holds a line end or byte 26");
    if (!notices.bareLineFeeds && name.find('\n') != std::string::npos)
      fuzz::Fault("an LF in a name was not noticed");
    if (!name.empty()) {
      if (names != i - 1) fuzz::Fault("names are not stored from club 1 on");
      ++names;
    }
  }
  for (int i = 0; i <= kTeams; ++i)
    for (int j = 0; j <= kTeams; ++j)
      if (t->Distances[i][j] != 0 && (j <= i || i < 1 || j > names))
        fuzz::Fault("a distance outside the clubs read");

  if (!failed) {
    fuzz::ExpectCellsInRange(*t);
    fuzz::ExpectMeasuresDescribeTable(*t);
    if (t->FO != t->NI2 * kWeightNI2 + t->NI3 * kWeightNI3 + t->TotalDistance)
      fuzz::Fault("FO is not the weighted sum");
  }
  return 0;
}
