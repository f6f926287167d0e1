// The team on MPI, a module of its own (zuvodevezi-mpi.so beside the
// command line) that the command line loads only under a launcher, so that
// a process alone never loads MPI at all. Every collective of the Team
// interface is one or two MPI collectives over MPI_COMM_WORLD. A process
// that dies takes the whole run with it (the launcher ends the others and
// names it).
#include "app/mpi_team.h"

#include <mpi.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace zv::cli {


// MPI counts in int: a broadcast goes in rounds of this many bytes.
constexpr size_t kRoundBytes = size_t(1) << 28;
// Bytes of each process's message that go in the first exchange of AllGather.
constexpr size_t kInline = 1016;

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

  // One exchange of fixed blocks when every message fits one (the search's
  // counts, samples and pivots), then the rest of longer ones.
  std::vector<std::string> AllGather(const std::string& mine) override {
    struct Block {
      uint64_t size;
      char head[kInline];
    };
    std::vector<Block> blocks(static_cast<size_t>(size_));
    Block own;
    own.size = mine.size();
    std::memcpy(own.head, mine.data(), std::min(mine.size(), kInline));
    MPI_Allgather(&own, int(sizeof(Block)), MPI_BYTE, blocks.data(), int(sizeof(Block)), MPI_BYTE, MPI_COMM_WORLD);
    std::vector<std::string> out(static_cast<size_t>(size_));
    std::vector<int> counts(static_cast<size_t>(size_)), offsets(static_cast<size_t>(size_));
    size_t rest = 0;
    for (int r = 0; r < size_; ++r) {
      const uint64_t n = blocks[size_t(r)].size;
      out[size_t(r)].assign(blocks[size_t(r)].head, size_t(std::min<uint64_t>(n, kInline)));
      counts[size_t(r)] = int(n > kInline ? n - kInline : 0);
      offsets[size_t(r)] = int(rest);
      rest += size_t(counts[size_t(r)]);
      if (n - std::min<uint64_t>(n, kInline) > uint64_t(INT_MAX) || rest > size_t(INT_MAX))
        throw std::length_error("a message between processes is too large");
    }
    if (rest == 0) return out;
    std::string buffer(rest, '\0');
    const int own_rest = counts[size_t(rank_)];
    MPI_Allgatherv(own_rest ? mine.data() + kInline : nullptr, own_rest, MPI_BYTE, buffer.data(), counts.data(),
                   offsets.data(), MPI_BYTE, MPI_COMM_WORLD);
    for (int r = 0; r < size_; ++r) out[size_t(r)].append(buffer, size_t(offsets[size_t(r)]), size_t(counts[size_t(r)]));
    return out;
  }

  std::vector<std::string> AllToAll(const std::vector<std::string>& toEach) override {
    std::vector<uint64_t> out(static_cast<size_t>(size_)), in(static_cast<size_t>(size_));
    for (int r = 0; r < size_; ++r) out[size_t(r)] = r < int(toEach.size()) ? toEach[size_t(r)].size() : 0;
    MPI_Alltoall(out.data(), 1, MPI_UINT64_T, in.data(), 1, MPI_UINT64_T, MPI_COMM_WORLD);
    std::vector<int> sendCounts(static_cast<size_t>(size_)), sendAt(static_cast<size_t>(size_)),
        recvCounts(static_cast<size_t>(size_)), recvAt(static_cast<size_t>(size_));
    size_t sendTotal = 0, recvTotal = 0;
    for (int r = 0; r < size_; ++r) {
      sendCounts[size_t(r)] = int(out[size_t(r)]), recvCounts[size_t(r)] = int(in[size_t(r)]);
      sendAt[size_t(r)] = int(sendTotal), recvAt[size_t(r)] = int(recvTotal);
      sendTotal += out[size_t(r)], recvTotal += in[size_t(r)];
      if (sendTotal > size_t(INT_MAX) || recvTotal > size_t(INT_MAX))
        throw std::length_error("a message between processes is too large");
    }
    std::string sendBuffer, recvBuffer(recvTotal, '\0');
    sendBuffer.reserve(sendTotal);
    for (int r = 0; r < size_; ++r)
      if (out[size_t(r)]) sendBuffer += toEach[size_t(r)];
    MPI_Alltoallv(sendBuffer.data(), sendCounts.data(), sendAt.data(), MPI_BYTE, recvBuffer.data(), recvCounts.data(),
                  recvAt.data(), MPI_BYTE, MPI_COMM_WORLD);
    std::vector<std::string> got(static_cast<size_t>(size_));
    for (int r = 0; r < size_; ++r) got[size_t(r)].assign(recvBuffer, size_t(recvAt[size_t(r)]), size_t(recvCounts[size_t(r)]));
    return got;
  }

  std::string Broadcast(const std::string& fromRankZero) override {
    struct Block {
      uint64_t size;
      char head[kInline];
    } block;
    if (rank_ == 0) {
      block.size = fromRankZero.size();
      std::memcpy(block.head, fromRankZero.data(), std::min(fromRankZero.size(), kInline));
    }
    MPI_Bcast(&block, int(sizeof block), MPI_BYTE, 0, MPI_COMM_WORLD);
    const uint64_t n = block.size;
    std::string out = fromRankZero;
    if (rank_ != 0) {
      out.assign(block.head, size_t(std::min<uint64_t>(n, kInline)));
      out.resize(size_t(n));
    }
    for (uint64_t at = kInline; at < n; at += kRoundBytes)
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

}  // namespace zv::cli

// What the command line calls once it has loaded this module: MPI started,
// the team made. Only the calling thread talks to MPI; the search's threads
// never do.
extern "C" __attribute__((visibility("default"))) zv::cli::LaunchedTeam* zv_join_team(int* argc, char*** argv) {
  int provided = 0;
  MPI_Init_thread(argc, argv, MPI_THREAD_FUNNELED, &provided);
  return new zv::cli::MpiTeam();
}
