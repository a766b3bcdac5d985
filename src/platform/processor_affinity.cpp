#include "platform/processor_affinity.h"

#include <sched.h>
#include <sys/types.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace corvanta {

// A CPU set sized for the machine, since systems may have more processors
// than the fixed cpu_set_t holds.
struct SystemProcessorAffinity::Mask {
  int cpus = 0;
  std::size_t size = 0;
  cpu_set_t* set = nullptr;

  explicit Mask(int count) : cpus(count), size(CPU_ALLOC_SIZE(count)), set(CPU_ALLOC(count)) {
    if (set) CPU_ZERO_S(size, set);
  }
  ~Mask() {
    if (set) CPU_FREE(set);
  }
  Mask(const Mask&) = delete;
  Mask& operator=(const Mask&) = delete;
};

namespace {

// Applies the mask to every thread of the process; threads created later
// inherit it from their creator. True when the calling thread took it.
bool ApplyToProcess(std::size_t size, const cpu_set_t* set) {
  const bool own = sched_setaffinity(0, size, set) == 0;
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
    const pid_t tid = static_cast<pid_t>(std::atoi(task.path().filename().c_str()));
    if (tid > 0) sched_setaffinity(tid, size, set);
  }
  return own;
}

}  // namespace

SystemProcessorAffinity::SystemProcessorAffinity() {
  // Grow the set until the kernel accepts its size.
  for (int cpus = 1024; cpus <= (1 << 16); cpus *= 2) {
    auto mask = std::make_unique<Mask>(cpus);
    if (mask->set && sched_getaffinity(0, mask->size, mask->set) == 0) {
      allowed_ = std::move(mask);
      return;
    }
  }
}

SystemProcessorAffinity::~SystemProcessorAffinity() = default;

bool SystemProcessorAffinity::Restrict(bool single) {
  if (!allowed_) return false;
  if (!single) return ApplyToProcess(allowed_->size, allowed_->set);
  for (int cpu = 0; cpu < allowed_->cpus; ++cpu) {
    if (!CPU_ISSET_S(cpu, allowed_->size, allowed_->set)) continue;
    Mask first(allowed_->cpus);
    if (!first.set) return false;
    CPU_SET_S(cpu, first.size, first.set);
    return ApplyToProcess(first.size, first.set);
  }
  return false;
}

}  // namespace corvanta
