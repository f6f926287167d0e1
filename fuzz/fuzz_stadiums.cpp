// Fuzzes "Estadios.txt": read on its own and by the report writer, which must
// leave exactly the report of the table in the directory, nothing else.
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include "commands/tables.h"
#include "fuzz_util.h"
#include "io/readers.h"
#include "io/report.h"
#include "io/text_reader.h"
#include "model/error.h"

using namespace zv;

namespace {

constexpr size_t kTimeBytes = 8;  // "HH:MM:SS"

// The official table with sides that are no club, which the report must still print.
const Tournament& Base() {
  static const std::unique_ptr<Tournament> base = [] {
    auto t = std::make_unique<Tournament>();
    PrepareSolution(*t, ZV_DATA_DIR);
    LoadOfficialTable(*t, ZV_DATA_DIR);
    t->Schedule[13][29] = GameSlot{0, 5};
    t->Schedule[13][28] = GameSlot{-3, 0};
    t->Schedule[12][28] = GameSlot{7, 7};
    t->StartTime = "14:02:31";
    return t;
  }();
  return *base;
}

bool IsReportName(const std::string& name) {
  if (name.size() != 16 || name.rfind("tabela", 0) != 0 || name.compare(12, 4, ".txt") != 0)
    return false;
  for (size_t i = 6; i < 12; ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string stadiums = fuzz::InScratch(kStadiumsFile);
  fuzz::PutFile(stadiums, data, size);
  auto t = std::make_unique<Tournament>(Base());

  // The reader alone: 26 entries at most, never a line end inside one.
  ReadNotices notices;
  if (fuzz::RefusedAsUtf16(data, size, [&] { LoadStadiums(*t, stadiums, &notices); })) return 0;
  try {
    LoadStadiums(*t, stadiums, &notices);
  } catch (const Error& e) {
    // A UTF-8 file with a name Windows-1252 cannot write is refused whole,
    // and so by the report writer.
    if (std::string(e.what()).find("holds a character that Windows-1252 lacks") == std::string::npos) throw;
    return 0;
  }
  for (int i = 1; i <= kTeams; ++i)
    if (t->StadiumNames[i].find('\r') != std::string::npos) fuzz::Fault("a stadium holds a CR");
  if (notices.droppedLines < 0) fuzz::Fault("negative dropped lines");

  // The file name from any end time and clock: always tabela + six digits.
  const std::string endTime(reinterpret_cast<const char*>(data), size < kTimeBytes ? size : kTimeBytes);
  std::tm clock{};
  clock.tm_hour = size > 0 ? data[0] - 100 : 0;
  clock.tm_min = size > 1 ? data[1] : 0;
  clock.tm_sec = size > 2 ? data[2] : 0;
  if (!IsReportName(ReportFileName(endTime, clock))) fuzz::Fault("a bad report name");

  // The whole write: the file holds exactly the report's text, and nothing else is left.
  t->EndTime = "14:09:58";
  const std::string name = WriteReport(*t, fuzz::ScratchDir(), clock);
  const std::string path = fuzz::InScratch(name);
  if (fuzz::Slurp(path) != ReportText(*t)) fuzz::Fault("the written report differs from its text");
  if (fuzz::CountEntries(fuzz::ScratchDir()) != 2) fuzz::Fault("something besides the report was left");
  std::remove(path.c_str());
  return 0;
}
