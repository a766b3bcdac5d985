/*
 * Formats the status row of a service: its state word, running time, connection counts and bytes
 * transferred, with times given as day fractions.
 */
#include "services/service_texts.h"

#include <cmath>
#include <cstdio>

namespace corvanta {

std::string ServiceStateText(bool running) {
  return running ? "Running" : "Stopped";
}

// For example, 1.5 days is 129600 seconds, or 36 hours, which is above 23 and gives "1.50 Days",
// while 0.5 days gives "12:00:00". A now before start shows "0:00:00".
std::string RunningTimeText(double start, double now) {
  const double elapsed = now > start ? now - start : 0.0;
  // Whole seconds, rounded, so 23:59:00 stored as a day fraction does not
  // come out a second short.
  const long long seconds = std::llround(elapsed * 86400.0);
  const long long hours = seconds / 3600;
  char text[64];
  if (hours > 23) {
    std::snprintf(text, sizeof text, "%.2f Days", static_cast<double>(hours) / 24.0);
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", hours, seconds % 3600 / 60,
                  seconds % 60);
  }
  return text;
}

std::string TransferredText(std::uint64_t bytes) {
  char text[64];
  // Exactly 1048576 bytes stays "1024.00kB"; one more byte gives "1.00MB".
  if (bytes > 1048576) {
    std::snprintf(text, sizeof text, "%.2fMB", static_cast<double>(bytes) / 1048576.0);
  } else {
    std::snprintf(text, sizeof text, "%.2fkB", static_cast<double>(bytes) / 1024.0);
  }
  return text;
}

ServiceRowTexts RowTextsOf(const ServiceStatusRecord& record, double now) {
  // A start time of 0 marks a service that has not run, and its row stays default-constructed.
  if (record.StartTime() == 0) return {};
  return {RunningTimeText(record.StartTime(), now), std::to_string(record.Connections()),
          std::to_string(record.Peak()), TransferredText(record.Transferred())};
}

}  // namespace corvanta
