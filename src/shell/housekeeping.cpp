/*
 * Counts ticks: every fifth tick also refreshes counters, every 30th also the monitor.
 */
#include "shell/housekeeping.h"

namespace corvanta {

Housekeeping::Steps Housekeeping::Tick() {
  ++ticks_;
  Steps steps;
  steps.service_counters = ticks_ % 5 == 0;
  steps.server_monitor = ticks_ % 30 == 0;
  return steps;
}

}  // namespace corvanta
