// The team on MPI: every collective of the Team interface is one or two MPI
// collectives over MPI_COMM_WORLD. A process that dies takes the whole run
// with it (the launcher ends the others and names it).
#include "app/mpi_team.h"

#include <mpi.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace zv::cli {

namespace {

// Set by Open MPI's mpirun, by PMIx launchers (srun --mpi=pmix) and by the
// PMI ones (MPICH's mpiexec, srun --mpi=pmi2).
bool Launched() {
  for (const char* name : {"OMPI_COMM_WORLD_SIZE", "PMIX_RANK", "PMI_RANK", "PMI_SIZE"})
    if (std::getenv(name)) return true;
  return false;
}

// MPI counts in int: larger messages go in rounds of this many bytes per process.
constexpr size_t kRoundBytes = size_t(1) << 28;

class MpiTeam : public LaunchedTeam {
 public:
  MpiTeam() {
    MPI_Comm_rank(MPI_COMM_WORLD, &rank_);
    MPI_Comm_size(MPI_COMM_WORLD, &size_);
    MPI_Comm local;
    MPI_Comm_split_type(MPI_COMM_WORLD, MPI_COMM_TYPE_SHARED, 0, MPI_INFO_NULL, &local);
    MPI_Comm_size(local, &localSize_);
    MPI_Comm_free(&local);
  }
  ~MpiTeam() override { MPI_Finalize(); }
  int Rank() const override { return rank_; }
  int Size() const override { return size_; }
  int LocalSize() const override { return localSize_; }

  std::vector<std::string> AllGather(const std::string& mine) override {
    const uint64_t n = mine.size();
    std::vector<uint64_t> sizes(static_cast<size_t>(size_));
    MPI_Allgather(&n, 1, MPI_UINT64_T, sizes.data(), 1, MPI_UINT64_T, MPI_COMM_WORLD);
    std::vector<std::string> out(static_cast<size_t>(size_));
    for (int r = 0; r < size_; ++r) out[size_t(r)].resize(size_t(sizes[size_t(r)]));
    const uint64_t most = *std::max_element(sizes.begin(), sizes.end());
    std::vector<int> counts(static_cast<size_t>(size_)), offsets(static_cast<size_t>(size_));
    std::string buffer;
    for (uint64_t at = 0; at < most; at += kRoundBytes) {
      size_t total = 0;
      for (int r = 0; r < size_; ++r) {
        const uint64_t s = sizes[size_t(r)];
        counts[size_t(r)] = int(s > at ? std::min<uint64_t>(s - at, kRoundBytes) : 0);
        offsets[size_t(r)] = int(total);
        total += size_t(counts[size_t(r)]);
        if (total > size_t(INT_MAX)) throw std::length_error("a message between processes is too large");
      }
      buffer.resize(total);
      const int own = counts[size_t(rank_)];
      MPI_Allgatherv(own ? mine.data() + at : nullptr, own, MPI_BYTE, buffer.data(), counts.data(), offsets.data(),
                     MPI_BYTE, MPI_COMM_WORLD);
      for (int r = 0; r < size_; ++r)
        if (counts[size_t(r)]) out[size_t(r)].replace(size_t(at), size_t(counts[size_t(r)]), buffer, size_t(offsets[size_t(r)]), size_t(counts[size_t(r)]));
    }
    return out;
  }

  std::string Broadcast(const std::string& fromRankZero) override {
    uint64_t n = fromRankZero.size();
    MPI_Bcast(&n, 1, MPI_UINT64_T, 0, MPI_COMM_WORLD);
    std::string out = rank_ == 0 ? fromRankZero : std::string(size_t(n), '\0');
    for (uint64_t at = 0; at < n; at += kRoundBytes)
      MPI_Bcast(out.data() + at, int(std::min<uint64_t>(n - at, kRoundBytes)), MPI_BYTE, 0, MPI_COMM_WORLD);
    return out;
  }

  [[noreturn]] void Abort(int code) override {
    MPI_Abort(MPI_COMM_WORLD, code);
    std::_Exit(code);
  }

 private:
  int rank_ = 0, size_ = 1, localSize_ = 1;
};

}  // namespace

std::unique_ptr<LaunchedTeam> JoinTeam(int* argc, char*** argv) {
  if (!Launched()) return nullptr;
  // Only the calling thread talks to MPI; the search's threads never do.
  int provided = 0;
  MPI_Init_thread(argc, argv, MPI_THREAD_FUNNELED, &provided);
  return std::make_unique<MpiTeam>();
}

}  // namespace zv::cli
