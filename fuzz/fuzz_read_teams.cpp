// The club-list reader alone: the names are the lines before the first empty
// one (26 at most, else an error naming the file and nothing kept), the
// clubs short of 26 are told, and distances land only between clubs read.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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
    keptNothing = message.rfind("the file is UTF-16 text", 0) == 0 || message.rfind("the distance ", 0) == 0 ||
                  message.find("holds a character that Windows-1252 lacks") != std::string::npos;
  }
  if (keptNothing) {
    for (int i = 0; i <= kTeams; ++i) {
      if (!t->TeamNames[i].empty()) fuzz::Fault("a name was kept from a refused file");
      for (int j = 0; j <= kTeams; ++j)
        if (t->Distances[i][j] != 0) fuzz::Fault("a distance was kept from a refused file");
    }
    return 0;
  }

  fuzz::ModelLines m = fuzz::SplitLines(data, size);
  fuzz::DropByteOrderMark(m);
  size_t names = 0;
  while (names < m.lines.size() && !m.lines[names].empty()) ++names;
  if (names > size_t(kTeams)) {
    if (!failed) fuzz::Fault("more than 26 names were taken");
    for (int i = 1; i <= kTeams; ++i)
      if (!t->TeamNames[i].empty()) fuzz::Fault("a name was kept from a refused list");
    return 0;
  }
  std::vector<std::string> stored(m.lines.begin(), m.lines.begin() + long(names));
  if (!fuzz::StoredNames(stored)) fuzz::Fault("a name Windows-1252 cannot write was taken");
  for (size_t i = 1; i <= size_t(kTeams); ++i)
    if (t->TeamNames[i] != (i <= names ? stored[i - 1] : "")) fuzz::Fault("a name differs from its line");
  if (!failed && n.missingNames != kTeams - int(names)) fuzz::Fault("the missing names were told wrongly");
  for (int i = 0; i <= kTeams; ++i)
    for (int j = 0; j <= kTeams; ++j)
      if (t->Distances[i][j] != 0 && (j <= i || i < 1 || j > int(names)))
        fuzz::Fault("a distance outside the clubs read");
  return 0;
}
