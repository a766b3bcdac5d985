#pragma once
// The once-a-second housekeeping of the main window: which steps a tick
// runs. The window's timer stops while a tick runs and starts again after
// it, so ticks never overlap.

namespace corvanta {

class Housekeeping {
 public:
  struct Steps {
    bool service_states = true;     // every tick
    bool service_counters = false;  // every fifth tick
    bool server_monitor = false;    // every 30th tick
  };
  // Counts the tick and says what to refresh.
  Steps Tick();
  // The first show starts counting afresh.
  void ResetCounters() { ticks_ = 0; }
  long ticks() const { return ticks_; }

 private:
  long ticks_ = 0;
};

}  // namespace corvanta
