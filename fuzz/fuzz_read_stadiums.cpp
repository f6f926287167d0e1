// The stadium reader alone, against an independent reading of the file: line
// i is club i's stadium, later lines are counted, LF alone is noticed.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include <algorithm>

#include "fuzz_util.h"
#include "io/readers.h"
#include "model/error.h"
#include "reader_model.h"

using namespace zv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::InScratch(kStadiumsFile);
  fuzz::PutFile(path, data, size);
  auto t = std::make_unique<Tournament>();
  for (int i = 1; i <= kTeams; ++i) t->StadiumNames[i] = "old";
  ReadNotices n;
  if (fuzz::RefusedAsUtf16(data, size, [&] { LoadStadiums(*t, path, &n); })) return 0;
  fuzz::ModelLines m = fuzz::SplitLines(data, size);
  fuzz::DropByteOrderMark(m);
  std::vector<std::string> stored(m.lines.begin(), m.lines.begin() + long(std::min(m.lines.size(), size_t(kTeams))));
  const bool storable = fuzz::StoredNames(stored);
  try {
    LoadStadiums(*t, path, &n);
  } catch (const Error& e) {
    if (storable) throw;  // only a name Windows-1252 cannot write is refused
    for (int i = 1; i <= kTeams; ++i)
      if (t->StadiumNames[i] != "old") fuzz::Fault("a stadium was kept from a refused file");
    return 0;
  }
  if (!storable) fuzz::Fault("a stadium Windows-1252 cannot write was taken");
  for (int i = 1; i <= kTeams; ++i) {
    const std::string want = size_t(i) <= stored.size() ? stored[size_t(i - 1)] : "old";
    if (t->StadiumNames[i] != want) fuzz::Fault("a stadium differs from its line");
  }
  const int dropped = m.lines.size() > size_t(kTeams) ? int(m.lines.size()) - kTeams : 0;
  if (n.droppedLines != dropped) fuzz::Fault("the count of ignored lines is wrong");
  if (n.bareLineFeeds != m.bareLineFeeds) fuzz::Fault("an LF alone was told wrongly");
  return 0;
}
