#pragma once
// The memory all of admind's sessions may hold at once for the commands
// they are reading, inflating and answering. A session takes its share
// before it reads a frame's payload and gives it back once the reply is
// sent; a session that finds too little left waits until others give
// theirs back. Safe from any thread.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>

namespace corvanta {

class MemoryBudget {
 public:
  explicit MemoryBudget(std::size_t capacity) : capacity_(capacity) {}
  std::size_t Capacity() const { return capacity_; }

  // Takes `bytes`, waiting while too little is left; false when it cannot
  // be had (more than the whole capacity, `stopped` says so, or `limit`
  // passed).
  bool Take(std::size_t bytes, std::chrono::milliseconds limit,
            const std::function<bool()>& stopped);
  void Give(std::size_t bytes);

 private:
  const std::size_t capacity_;
  std::mutex mutex_;
  std::condition_variable freed_;
  std::size_t taken_ = 0;
};

}  // namespace corvanta
