// CBC's solver driven by its argument list, quietly: the one place that
// knows how the driver is started.
#include "solver/bound/cbc_run.h"

#include <string>

#include "CbcModel.hpp"
#include "CbcSolver.hpp"

namespace zv {

void RunCbc(CbcModel& model, double maxSeconds, const std::vector<const char*>& options) {
  model.setLogLevel(0);
  CbcSolverUsefulData data;
  data.noPrinting_ = true;
  data.useSignalHandler_ = false;
  CbcMain0(model, data);
  const std::string seconds = std::to_string(maxSeconds);
  std::vector<const char*> argv = {"bound", "-log", "0", "-sec", seconds.c_str()};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.insert(argv.end(), {"-solve", "-quit"});
  CbcMain1(int(argv.size()), argv.data(), model, [](CbcModel*, int) { return 0; }, data);
}

}  // namespace zv
