// The official-table reader alone, against an independent reading: name lines
// fill host and guest of slot after slot, an empty line starts the next round,
// lines past slot 13 or round 29 are only counted, unknown names are no club.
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
  const std::string path = fuzz::InScratch(kReferenceFile);
  fuzz::PutFile(path, data, size);
  auto t = std::make_unique<Tournament>(fuzz::ShippedClubs());
  ReadNotices n;
  if (fuzz::RefusedAsUtf16(data, size, [&] { LoadReferenceTable(*t, path, &n); })) return 0;

  auto want = std::make_unique<Tournament>(fuzz::ShippedClubs());
  fuzz::ModelLines m = fuzz::SplitLines(data, size);
  fuzz::DropByteOrderMark(m);
  // The name lines inside the table are judged together for their encoding.
  std::vector<size_t> inTable;
  {
    int round = 1, slot = 1;
    bool host = true;
    for (size_t i = 0; i < m.lines.size(); ++i) {
      if (m.lines[i].empty()) {
        round = round <= kRounds ? round + 1 : round;
        slot = 1;
        continue;
      }
      if (round <= kRounds && slot <= kSlots) inTable.push_back(i);
      if (!host && slot <= kSlots) ++slot;
      host = !host;
    }
  }
  std::vector<std::string> names;
  for (size_t i : inTable) names.push_back(m.lines[i]);
  const bool storable = fuzz::StoredNames(names);
  try {
    LoadReferenceTable(*t, path, &n);
  } catch (const Error&) {
    if (storable) throw;  // only a name Windows-1252 cannot write is refused
    return 0;
  }
  if (!storable) fuzz::Fault("a name Windows-1252 cannot write was taken");
  for (size_t k = 0; k < inTable.size(); ++k) m.lines[inTable[k]] = names[k];
  std::vector<int> unmatched;
  int dropped = 0, round = 1, slot = 1;
  bool host = true;
  for (size_t i = 0; i < m.lines.size(); ++i) {
    const std::string& line = m.lines[i];
    if (line.empty()) {
      round = round <= kRounds ? round + 1 : round;
      slot = 1;
      continue;
    }
    if (round > kRounds || slot > kSlots) {
      ++dropped;
    } else {
      int32_t team = 0;
      for (int c = 1; c <= kTeams && team == 0; ++c)
        if (want->TeamNames[c] == line) team = c;
      if (team == 0) unmatched.push_back(int(i) + 1);
      (host ? want->Schedule[slot][round].TeamA : want->Schedule[slot][round].TeamB) = team;
    }
    if (!host && slot <= kSlots) ++slot;
    host = !host;
  }
  for (int l = 1; l <= kSlots; ++l)
    for (int k = 1; k <= kRounds; ++k)
      if (t->Schedule[l][k].TeamA != want->Schedule[l][k].TeamA ||
          t->Schedule[l][k].TeamB != want->Schedule[l][k].TeamB)
        fuzz::Fault("a cell differs from the file's reading");
  if (n.unmatchedLines != unmatched) fuzz::Fault("the unmatched lines are wrong");
  if (n.droppedLines != dropped) fuzz::Fault("the count of dropped lines is wrong");
  if (n.bareLineFeeds != m.bareLineFeeds) fuzz::Fault("an LF alone was told wrongly");
  return 0;
}
