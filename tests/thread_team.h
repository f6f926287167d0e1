// A team of K members on K threads of this process, for tests and the
// population benchmark: what the processes of a run under MPI exchange goes
// through memory shared behind a barrier instead.
#pragma once

#include <barrier>
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include "solver/search/team.h"

namespace zvtest {

class ThreadTeam : public zv::Team {
 public:
  struct Hub {
    explicit Hub(int size) : size(size), meet(size), slots(size_t(size)) {}
    const int size;
    std::barrier<> meet;
    std::vector<std::string> slots;
  };
  ThreadTeam(Hub& hub, int rank) : hub_(hub), rank_(rank) {}
  int Rank() const override { return rank_; }
  int Size() const override { return hub_.size; }
  std::vector<std::string> AllGather(const std::string& mine) override {
    hub_.slots[size_t(rank_)] = mine;
    hub_.meet.arrive_and_wait();  // every member's bytes are in
    std::vector<std::string> all = hub_.slots;
    hub_.meet.arrive_and_wait();  // every member has read them
    return all;
  }
  std::string Broadcast(const std::string& fromRankZero) override {
    if (rank_ == 0) hub_.slots[0] = fromRankZero;
    hub_.meet.arrive_and_wait();
    std::string got = hub_.slots[0];
    hub_.meet.arrive_and_wait();
    return got;
  }

 private:
  Hub& hub_;
  const int rank_;
};

// Runs member(rank, team) for ranks 0..size-1, each on a thread of its own,
// and rethrows the first member's exception once all have ended.
template <class Member>
void RunTeam(int size, Member member) {
  ThreadTeam::Hub hub(size);
  std::vector<std::exception_ptr> failures(static_cast<size_t>(size));
  std::vector<std::thread> threads;
  for (int r = 0; r < size; ++r)
    threads.emplace_back([&, r] {
      ThreadTeam team(hub, r);
      try {
        member(r, team);
      } catch (...) {
        failures[size_t(r)] = std::current_exception();
      }
    });
  for (std::thread& t : threads) t.join();
  for (const std::exception_ptr& f : failures)
    if (f) std::rethrow_exception(f);
}

}  // namespace zvtest
