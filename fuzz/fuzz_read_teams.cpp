// The club-list reader alone: the names are the lines before the first empty
// one (26 at most, else an error naming the file and nothing kept), the
// clubs short of 26 are told, and distances land only between clubs read.
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz_util.h"
#include "io/readers.h"
#include "model/error.h"
#include "reader_model.h"

using namespace zv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::InScratch(kTeamsFile);
  fuzz::PutFile(path, data, size);
  auto t = std::make_unique<Tournament>();
  t->TeamNames[kTeams] = "old";
  t->Distances[1][2] = 7;
  ReadNotices n;
  bool failed = false, keptNothing = false;
  try {
    LoadTeams(*t, path, &n);
  } catch (const Error& e) {
    failed = true;
    if (e.file() != path) fuzz::Fault("an error does not name the file");
    // A UTF-16 file, or a distance at which a club's travel could wrap, keeps
    // nothing of the file.
    const std::string message = e.what();
    keptNothing = message.rfind("the file is UTF-16 text", 0) == 0 || message.rfind("the distance ", 0) == 0;
  }
  if (keptNothing) {
    for (int i = 0; i <= kTeams; ++i) {
      if (!t->TeamNames[i].empty()) fuzz::Fault("a name was kept from a refused file");
      for (int j = 0; j <= kTeams; ++j)
        if (t->Distances[i][j] != 0) fuzz::Fault("a distance was kept from a refused file");
    }
    return 0;
  }

  const fuzz::ModelLines m = fuzz::SplitLines(data, size);
  size_t names = 0;
  while (names < m.lines.size() && !m.lines[names].empty()) ++names;
  if (names > size_t(kTeams)) {
    if (!failed) fuzz::Fault("more than 26 names were taken");
    for (int i = 1; i <= kTeams; ++i)
      if (!t->TeamNames[i].empty()) fuzz::Fault("a name was kept from a refused list");
    return 0;
  }
  for (size_t i = 1; i <= size_t(kTeams); ++i)
    if (t->TeamNames[i] != (i <= names ? m.lines[i - 1] : "")) fuzz::Fault("a name differs from its line");
  if (!failed && n.missingNames != kTeams - int(names)) fuzz::Fault("the missing names were told wrongly");
  for (int i = 0; i <= kTeams; ++i)
    for (int j = 0; j <= kTeams; ++j)
      if (t->Distances[i][j] != 0 && (j <= i || i < 1 || j > int(names)))
        fuzz::Fault("a distance outside the clubs read");
  return 0;
}
