// The team, when a launcher started this process: the MPI module beside the
// program is loaded then, and only then.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/cli_output.h"
#include "app/mpi_team.h"

namespace zv::cli {

namespace {

// Set by Open MPI's mpirun, by PMIx launchers (srun --mpi=pmix) and by the
// PMI ones (MPICH's mpiexec, srun --mpi=pmi2).
bool Launched() {
  for (const char* name : {"OMPI_COMM_WORLD_SIZE", "PMIX_RANK", "PMI_RANK", "PMI_SIZE"})
    if (std::getenv(name)) return true;
  return false;
}

constexpr const char* kModule = "zuvodevezi-mpi.so";

// The module's path: in the program's own folder.
std::string ModulePath() {
  std::string exe(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", exe.data(), exe.size() - 1);
  if (n <= 0) return kModule;
  exe.resize(size_t(n));
  const size_t slash = exe.rfind('/');
  return (slash == std::string::npos ? std::string() : exe.substr(0, slash + 1)) + kModule;
}

}  // namespace

std::unique_ptr<LaunchedTeam> JoinTeam(int* argc, char*** argv) {
  if (!Launched()) return nullptr;
  const std::string path = ModulePath();
  // Global: MPI's own components, loaded by it, look for its symbols.
  void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
  using Join = LaunchedTeam* (*)(int*, char***);
  Join join = module ? reinterpret_cast<Join>(::dlsym(module, "zv_join_team")) : nullptr;
  if (!join) {
    const char* why = ::dlerror();
    std::fprintf(stderr, "%s: started by an MPI launcher, but the program was built without MPI (%s)\n", kProg,
                 why ? why : path.c_str());
    std::exit(kExitError);
  }
  return std::unique_ptr<LaunchedTeam>(join(argc, argv));
}

}  // namespace zv::cli
