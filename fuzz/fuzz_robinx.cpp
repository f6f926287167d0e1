// The RobinX reader, then the import over the same file as instance and
// solution: any bytes give an instance inside its ranges or one error naming
// the file; an import either writes a whole folder that opens with its table
// as played, or nothing; that table, exported and imported again, comes back
// with the same km.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "commands/export.h"
#include "commands/import.h"
#include "commands/tables.h"
#include "fuzz_util.h"
#include "io/robinx_reader.h"
#include "model/error.h"
#include "model/evaluate.h"

using namespace zv;

namespace {

void CheckInstance(const RobinXInstance& x) {
  const size_t n = x.teams.size();
  if (n > 1000) fuzz::Fault("more team ids than the reader allows");
  if (x.distance.size() != n) fuzz::Fault("distances for other than the teams");
  for (size_t a = 0; a < n; ++a) {
    if (x.distance[a].size() != n) fuzz::Fault("a row of distances for other than the teams");
    for (size_t b = 0; b < n; ++b)
      if (!(x.distance[a][b] >= 0 && x.distance[a][b] <= 1'000'000'000'000LL)) fuzz::Fault("a distance out of range");
  }
  if (x.slots < 0 || x.slots > 10000) fuzz::Fault("slots out of range");
  if (x.maxAway < 0 || x.maxAway > kMaxRobinXRun || x.maxHome < 0 || x.maxHome > kMaxRobinXRun)
    fuzz::Fault("a run limit out of range");
  for (const std::string& u : x.unsupported)
    if (u.size() > 1000) fuzz::Fault("a constraint quoted at length");
  for (const RobinXMatch& m : x.games)
    if (m.home < 0 || m.away < 0 || m.slot < 0 || m.home >= 1000 || m.away >= 1000 || m.slot >= 10000 || m.line < 1)
      fuzz::Fault("a game out of range");
}

// The folder's table as played, measured as the command line would.
std::unique_ptr<Tournament> Opened(const std::string& dir) {
  auto t = std::make_unique<Tournament>();
  PrepareSolution(*t, dir);
  LoadOfficialTable(*t, dir);
  return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = fuzz::InScratch("in.xml");
  fuzz::PutFile(file, data, size);
  try {
    CheckInstance(ReadRobinX(file));
  } catch (const Error& e) {
    if (e.file() != file) fuzz::Fault("a reader error that names another file");
    return 0;
  }
  const std::string dir = fuzz::InScratch("league"), again = fuzz::InScratch("again");
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::remove_all(again, ec);
  try {
    ImportRobinX(file, dir, file);
  } catch (const Error&) {
    if (std::filesystem::exists(dir)) fuzz::Fault("a refused import left a folder");
    if (fuzz::CountEntries(fuzz::ScratchDir()) != 1) fuzz::Fault("a refused import left a file");
    return 0;
  }
  std::unique_ptr<Tournament> t;
  try {
    t = Opened(dir);
  } catch (const Error& e) {
    std::fprintf(stderr, "%s: %s\n", e.file().c_str(), e.what());
    fuzz::Fault("an imported folder does not open");
  }
  // A solution without games leaves a table the export refuses, as it should.
  if (!HasClubs(*t)) return 0;
  const std::string back = fuzz::InScratch("back.xml");
  const std::string text = ExportText(*t, ExportFormat::RobinX, dir);
  fuzz::PutFile(back, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  try {
    ImportRobinX(back, again, back);
    const std::unique_ptr<Tournament> u = Opened(again);
    if (u->TotalDistance != t->TotalDistance || u->NI2 != t->NI2 || u->NI3 != t->NI3)
      fuzz::Fault("an export imported again measures differently");
  } catch (const Error& e) {
    std::fprintf(stderr, "%s: %s\n", e.file().c_str(), e.what());
    fuzz::Fault("an export does not import again");
  }
  std::filesystem::remove_all(dir, ec);
  std::filesystem::remove_all(again, ec);
  std::filesystem::remove(back, ec);
  return 0;
}
