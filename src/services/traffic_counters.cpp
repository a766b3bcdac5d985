/*
 * Builds the label and value rows of one Traffic Counters panel from a service's status record.
 * CounterRows picks rows by the panel's client and message flags and reads counters by byte offset
 * through the record. It blanks every value when the record has no start time. CounterRunningTime
 * turns the day-based start and current times into the running time text.
 */
#include "services/traffic_counters.h"

#include <cmath>
#include <cstdio>

#include "services/service_texts.h"

namespace corvanta {
namespace {

std::string Number(std::int64_t value) {
  return std::to_string(value);
}

}  // namespace

std::string CounterRunningTime(double start, double now) {
  double elapsed = now - start;
  // Negative and NaN differences both fail the test and count as no time.
  if (!(elapsed > 0)) elapsed = 0;
  // Times are in days, so multiplying by 86400 and rounding gives whole seconds: 0.5 days is 43200
  // seconds, "12:00:00 (0.50 Days)". The days figure uses whole hours only, so 23:59:59 shows
  // 0.96.
  const std::int64_t seconds = static_cast<std::int64_t>(std::floor(elapsed * 86400.0 + 0.5));
  const std::int64_t hours = seconds / 3600;
  char text[96];
  std::snprintf(text, sizeof text, "%lld:%02d:%02d (%.2f Days)", static_cast<long long>(hours),
                static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60),
                static_cast<double>(hours) / 24.0);
  return text;
}

std::vector<CounterRow> CounterRows(const CounterPanel& panel, const ServiceStatusRecord& record,
                                    double now) {
  // A zero start time marks a record without figures; every row keeps its label but gets an empty
  // value.
  const bool blank = record.StartTime() == 0;
  const auto value = [blank](std::string text) { return blank ? std::string() : text; };
  // Reads the i32 at a byte offset of the record and widens it to 64 bits before printing or
  // adding.
  const auto i32 = [&record](std::size_t offset) {
    return static_cast<std::int64_t>(record.Int(offset));
  };
  std::vector<CounterRow> rows;
  rows.push_back({"Running Time:", value(CounterRunningTime(record.StartTime(), now))});
  rows.push_back({"Connections Total:", value(Number(i32(72)))});
  rows.push_back(
      {"Server Connections (Count/Peak):", value(Number(i32(ServiceStatusRecord::kConnections1)) +
                                                 "/" + Number(i32(ServiceStatusRecord::kPeak1)))});
  // Panels without client rows, here GroupWare and Web / Control, show only the server connections
  // and data.
  if (panel.client_rows)
    rows.push_back({"Client Connections (Count/Peak):",
                    value(Number(i32(ServiceStatusRecord::kConnections2)) + "/" +
                          Number(i32(ServiceStatusRecord::kPeak2)))});
  rows.push_back({"Server Data Transferred (kB):",
                  value(TransferredText(record.ByteCounter(0) + record.ByteCounter(1)))});
  if (panel.client_rows)
    rows.push_back({"Client Data Transferred (kB):",
                    value(TransferredText(record.ByteCounter(2) + record.ByteCounter(3)))});
  if (panel.message_rows) {
    rows.push_back({"Messages Received/Sent:", value(Number(i32(80)) + "/" + Number(i32(76)))});
    rows.push_back({"Messages Failed:", value(Number(i32(84)))});
    // The two filter counters are summed in 64 bits, never wrapping.
    rows.push_back(
        {"Counters (CF, Spam, Virus, Filter, Limit, RBL):",
         value(Number(i32(96)) + ", " + Number(i32(116)) + ", " + Number(i32(92)) + ", " +
               Number(i32(100) + i32(104)) + ", " + Number(i32(88)) + ", " + Number(i32(108)))});
  }
  return rows;
}

}  // namespace corvanta
