// CBC's branch and bound as both bounds call it: silent, without its own
// signal handler (the program's clean-up keeps Ctrl-C), within a CPU limit.
#pragma once

#include <vector>

class CbcModel;

namespace zv {

// Runs CBC's solver on model with "-log 0 -sec maxSeconds", then options,
// then "-solve -quit"; the answer is read from model afterwards.
void RunCbc(CbcModel& model, double maxSeconds, const std::vector<const char*>& options);

}  // namespace zv
