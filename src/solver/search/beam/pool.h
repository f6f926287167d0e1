// The beam's threads, kept for the whole search: each step hands them blocks
// of work and the calling thread takes blocks too, waiting at the end only
// for blocks already begun, so a thread that the machine has not scheduled
// yet never holds a step up. Idle threads poll, then nap briefly. An
// exception in a block is thrown again on the calling thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace zv::beam {

class Pool {
 public:
  explicit Pool(int threads);
  ~Pool();
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  // f(i) for i in 0..count-1, on the calling thread alone for fewer blocks
  // than pay for waking the others.
  template <typename F>
  void Run(size_t count, F&& f) {
    if (workers_.empty() || count < kBlocksForThreads || count >= kMaxBlocks) {
      for (size_t i = 0; i < count; ++i) f(i);
      return;
    }
    using Fn = std::remove_reference_t<F>;
    ctx_ = &f;
    call_ = [](void* ctx, size_t i) { (*static_cast<Fn*>(ctx))(i); };
    Start(count);
  }

 private:
  static constexpr size_t kBlocksForThreads = 8;
  static constexpr size_t kMaxBlocks = size_t(1) << 20;
  void Start(size_t count);
  bool Claim(uint64_t& word, size_t& index);
  void Work();
  void Call(size_t index);

  // The job: generation (bits 40..), count (20..39) and next index (0..19).
  std::atomic<uint64_t> word_{0};
  std::atomic<size_t> done_{0};
  std::atomic<bool> quit_{false};
  void* ctx_ = nullptr;
  void (*call_)(void*, size_t) = nullptr;
  std::mutex failedLock_;
  std::exception_ptr failed_;  // the first exception of a block, thrown again by Run
  uint64_t generation_ = 0;
  std::vector<std::thread> workers_;
};

}  // namespace zv::beam
