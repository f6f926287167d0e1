// The optimizer's venues from the relaxation: solved beside this thread in a
// child process, as the bound is.
#include "solver/search/optimize_hosts.h"

#include "model/error.h"
#include "solver/bound/bound.h"

namespace zv::optimize {

namespace {

constexpr auto kPollPeriod = std::chrono::milliseconds(40);

}  // namespace

RelaxationVenues::RelaxationVenues(const Tournament& t, const Rules* rules) : t_(t) {
  try {
    job_ = std::make_unique<BoundProcess>(t, rules, RelaxationJob::Hosts);
  } catch (const Error&) {
    job_.reset();  // no venues: the search is slower to good tables, not wrong
  }
}

RelaxationVenues::~RelaxationVenues() = default;

bool RelaxationVenues::Wait(std::chrono::steady_clock::time_point deadline,
                            const std::function<bool()>& stop, HostPins& pins) {
  if (!job_) return false;
  try {
    for (;;) {
      const auto next = std::min(deadline, std::chrono::steady_clock::now() + kPollPeriod);
      if (job_->WaitUntil(next)) break;
      if (stop() || std::chrono::steady_clock::now() >= deadline) return false;
    }
    HostPins found;
    for (const auto& [host, guest] : job_->Hosts()) {
      const int a = host + 1, b = guest + 1;
      if (TeamDistance(t_, a, b) != 0) found.host[a][b] = found.host[b][a] = uint8_t(a);
    }
    pins = found;
    return true;
  } catch (const Error&) {
    return false;
  }
}

void ApplyPins(const HostPins& pins, ClubRounds& r) {
  for (int a = 1; a <= r.clubs; ++a)
    for (int k = 1; k <= r.rounds; ++k) {
      const int b = r.opponent[a][k];
      if (b && pins.host[a][b]) r.venue[a][k] = pins.host[a][b];
    }
}

}  // namespace zv::optimize
