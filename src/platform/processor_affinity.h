#pragma once
// Restricting the process to one processor or letting it use all of them,
// as the settings' multi-CPU switch asks.

#include <memory>

namespace corvanta {

class ProcessorAffinity {
 public:
  virtual ~ProcessorAffinity() = default;
  // single: only the first processor the process may use; otherwise every
  // processor it may use. True when the change took effect.
  virtual bool Restrict(bool single) = 0;
};

// Linux: sched_setaffinity on every thread of the process. "Every processor
// it may use" is the set the process was started with (a launcher's or
// cpuset's restriction is kept), taken when this object is created.
class SystemProcessorAffinity final : public ProcessorAffinity {
 public:
  SystemProcessorAffinity();
  ~SystemProcessorAffinity() override;
  SystemProcessorAffinity(const SystemProcessorAffinity&) = delete;
  SystemProcessorAffinity& operator=(const SystemProcessorAffinity&) = delete;

  bool Restrict(bool single) override;

 private:
  struct Mask;
  std::unique_ptr<Mask> allowed_;  // the processors at start; null when unreadable
};

}  // namespace corvanta
