#include "link/server/memory_budget.h"

namespace corvanta {

bool MemoryBudget::Take(std::size_t bytes, std::chrono::milliseconds limit,
                        const std::function<bool()>& stopped) {
  if (bytes > capacity_) return false;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::unique_lock lock(mutex_);
  while (capacity_ - taken_ < bytes) {
    if (stopped() || std::chrono::steady_clock::now() >= deadline) return false;
    // Woken by a Give, or now and then to notice a stop.
    freed_.wait_for(lock, std::chrono::milliseconds(100));
  }
  taken_ += bytes;
  return true;
}

void MemoryBudget::Give(std::size_t bytes) {
  {
    std::lock_guard lock(mutex_);
    taken_ -= std::min(bytes, taken_);
  }
  freed_.notify_all();
}

}  // namespace corvanta
