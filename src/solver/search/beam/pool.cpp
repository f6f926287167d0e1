#include "solver/search/beam/pool.h"

#include <chrono>
#include <system_error>

namespace zv::beam {

namespace {
constexpr uint64_t kMask = (uint64_t(1) << 20) - 1;
}

Pool::Pool(int threads) {
  try {
    for (int i = 1; i < threads; ++i) workers_.emplace_back([this] { Work(); });
  } catch (const std::system_error&) {
    // fewer threads: the calling one does the rest
  }
}

Pool::~Pool() {
  quit_ = true;
  for (std::thread& t : workers_) t.join();
}

bool Pool::Claim(uint64_t& word, size_t& index) {
  while ((word & kMask) < (word >> 20 & kMask)) {
    if (word_.compare_exchange_weak(word, word + 1, std::memory_order_acq_rel)) {
      index = size_t(word & kMask);
      return true;
    }
  }
  return false;
}

void Pool::Call(size_t index) {
  try {
    call_(ctx_, index);
  } catch (...) {
    const std::lock_guard<std::mutex> hold(failedLock_);
    if (!failed_) failed_ = std::current_exception();
  }
  done_.fetch_add(1, std::memory_order_acq_rel);
}

void Pool::Start(size_t count) {
  done_.store(0, std::memory_order_relaxed);
  ++generation_;
  word_.store(generation_ << 40 | uint64_t(count) << 20, std::memory_order_release);
  uint64_t word = word_.load(std::memory_order_acquire);
  size_t index;
  while (Claim(word, index)) Call(index);
  while (done_.load(std::memory_order_acquire) < count) std::this_thread::yield();
  if (failed_) {
    std::exception_ptr e;
    std::swap(e, failed_);
    std::rethrow_exception(e);
  }
}

void Pool::Work() {
  int idle = 0;
  while (!quit_.load(std::memory_order_relaxed)) {
    uint64_t word = word_.load(std::memory_order_acquire);
    size_t index;
    if (Claim(word, index)) {
      Call(index);
      idle = 0;
    } else if (++idle < 2000) {
      std::this_thread::yield();
    } else {
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
  }
}

}  // namespace zv::beam
