// A build without MPI: every process runs alone.
#include "app/mpi_team.h"

namespace zv::cli {

std::unique_ptr<LaunchedTeam> JoinTeam(int*, char***) { return nullptr; }

}  // namespace zv::cli
