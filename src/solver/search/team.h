// The processes that search as one table: ranks 0 .. Size() - 1. The plain
// Team is this process alone; the command line gives an MPI one under mpirun.
#pragma once
#include <string>
#include <vector>

namespace zv {

class Team {
 public:
  virtual ~Team() = default;
  virtual int Rank() const { return 0; }
  virtual int Size() const { return 1; }
  // Collective: every process calls it in the same order. Each gives its
  // bytes and receives everyone's, in rank order.
  virtual std::vector<std::string> AllGather(const std::string& mine) { return {mine}; }
  // Collective: rank 0's bytes to every process (the others' argument is ignored).
  virtual std::string Broadcast(const std::string& fromRankZero) { return fromRankZero; }
  // Collective: each process gives one message for each process (toEach[r]
  // for rank r) and receives the one each gave it, in rank order.
  virtual std::vector<std::string> AllToAll(const std::vector<std::string>& toEach) { return toEach; }
};

}  // namespace zv
