#pragma once
// The texts of a services row, drawn from a ServiceStatusRecord.

#include <string>

#include "platform/service_status_record.h"

namespace corvanta {

// "Running" or "Stopped".
std::string ServiceStateText(bool running);
// The time since `start` (days since 1899-12-30) at `now`: "H:MM:SS" up to
// 23 hours, else the hours divided by 24 with two decimals and " Days"
// (25 hours: "1.04 Days"). A start after `now` counts as no time.
std::string RunningTimeText(double start, double now);
// Bytes as kB (up to 1 048 576 bytes) or MB, two decimals, no blank
// ("1024.00kB", "2.50MB").
std::string TransferredText(std::uint64_t bytes);

struct ServiceRowTexts {
  std::string running_time, connections, peak, transferred;
  friend bool operator==(const ServiceRowTexts&, const ServiceRowTexts&) = default;
};
// The four data columns of a record; all blank when its start time is 0.
ServiceRowTexts RowTextsOf(const ServiceStatusRecord& record, double now);

}  // namespace corvanta
