// Fuzzes the command line's arguments (NUL-separated in the input): parsing,
// and the manual moves on the typed numbers, which must refuse or move exactly.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/cli_args.h"
#include "commands/tables.h"
#include "fuzz_util.h"
#include "model/error.h"

using namespace zv;

namespace {

const Tournament& Prepared() {
  static const std::unique_ptr<Tournament> base = [] {
    auto t = std::make_unique<Tournament>();
    PrepareSolution(*t, ZV_DATA_DIR);
    return t;
  }();
  return *base;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args;
  if (size > 0) {
    args.emplace_back();
    for (size_t i = 0; i < size; ++i) {
      if (data[i] == 0)
        args.emplace_back();
      else
        args.back() += static_cast<char>(data[i]);
    }
  }

  cli::Options o;
  const cli::Parsed parsed = cli::ParseArgs(args, o);
  if (parsed.outcome == cli::Outcome::Usage && parsed.problem.empty())
    fuzz::Fault("a usage error without a reason");
  if (parsed.outcome != cli::Outcome::Run) return 0;

  auto t = std::make_unique<Tournament>(Prepared());
  for (const cli::Step& step : o.steps) {
    if (step.name != "swap" && step.name != "flip") {
      if (!step.args.empty()) fuzz::Fault("a step without numbers got some");
      continue;
    }
    const size_t want = step.name == "swap" ? cli::kSwapNumbers : cli::kFlipNumbers;
    if (step.args.size() != want) fuzz::Fault("a move got the wrong count of numbers");
    GameSlot before[kSlots + 1][kRounds + 1];
    std::memcpy(before, t->Schedule, sizeof before);
    try {
      cli::ApplyManualMove(*t, step);
    } catch (const Error& e) {
      // A refused move stops the command and changes nothing.
      if (std::memcmp(before, t->Schedule, sizeof before) != 0) fuzz::Fault("a refused move changed the table");
      if (std::string(e.what()).empty()) fuzz::Fault("an error without a message");
      break;
    }
    fuzz::ExpectCellsInRange(*t);
    fuzz::ExpectMeasuresDescribeTable(*t);
  }
  return 0;
}
