// The processes an MPI launcher (mpirun, Slurm's srun) started, searching as
// one team. MPI is started only when the launcher's environment says this
// process is one of them; run alone, the program never touches MPI.
#pragma once

#include <memory>

#include "commands/optimize.h"

namespace zv::cli {

class LaunchedTeam : public zv::Team {
 public:
  virtual int LocalSize() const = 0;  // processes of the team on this machine
  // Ends every process of the team with code, after this one printed why.
  [[noreturn]] virtual void Abort(int code) = 0;
};

// The team this process belongs to, or null when it runs alone (no
// launcher, or a build without MPI). The team ends MPI when destroyed.
std::unique_ptr<LaunchedTeam> JoinTeam(int* argc, char*** argv);

}  // namespace zv::cli
