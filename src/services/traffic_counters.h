#pragma once
// The Traffic Counters panels: what each of the six panels shows of its
// service's ServiceStatusRecord. Besides the fields of the services list it
// reads (little-endian i32): 72 connections total, 76 sent, 80 received,
// 84 failed, 88 "Limit", 92 "Virus", 96 "CF", 100 + 104 "Filter",
// 108 "RBL", 116 "Spam".

#include <array>
#include <string>
#include <vector>

#include "platform/service_status_record.h"

namespace corvanta {

// The panels in their order, with the status slot each shows.
struct CounterPanel {
  const char* caption;
  StatusSlot slot;
  bool client_rows;   // client connections and data
  bool message_rows;  // SMTP's message counters
};
inline constexpr std::array<CounterPanel, 6> kCounterPanels{{
    {"SMTP", StatusSlot::SMTP, true, true},
    {"POP3", StatusSlot::POP3, true, false},
    {"IMAP", StatusSlot::IMAP, true, false},
    {"Instant Messaging", StatusSlot::InstantMessaging, true, false},
    {"GroupWare", StatusSlot::GroupWare, false, false},
    {"Web / Control", StatusSlot::Control, false, false},
}};

struct CounterRow {
  std::string label;
  std::string value;  // empty when the record's start time is 0
};
// The rows of one panel at `now` (days since 1899-12-30).
std::vector<CounterRow> CounterRows(const CounterPanel& panel, const ServiceStatusRecord& record,
                                    double now);

// "26:03:04 (1.08 Days)": elapsed hours (any number), minutes, seconds, and
// the hours divided by 24 with two decimals. A start after `now` counts as
// no time.
std::string CounterRunningTime(double start, double now);

}  // namespace corvanta
