#pragma once
// The remote server watchdog's files in ConfigDir.
//
// "remoteservers.cfg": one 546-byte record of general settings, little-endian,
// not scrambled (WatchdogRecord). Read as bytes: a shorter file leaves the
// rest zero, a longer one gives its first 546 bytes. Its content is empty
// (the file is deleted) while Active is clear and ReportEmail is empty.
//
// "remoteservers.dat": one watched server per line (TItemLines), eight
// fields separated by ",":
//   1 server (percent-encoded) ":" port   2 down minutes   3 report address
//   4 send text   5 answer regex   6 URL save file   (4..6 percent-encoded)
//   7 the server's ScheduleBlock in Base64, empty while it has no entry
//   8 description (percent-encoded)
// Fields 2 and 3 and the port are written as typed, so a "," in them would
// shift every later field: CheckWatchedServer refuses it.

#include <optional>
#include <string>
#include <string_view>

#include "platform/record_field.h"
#include "store/records/schedule_block.h"

namespace corvanta {

inline constexpr std::size_t kWatchdogRecordSize = 546;

namespace watchdog {
#define CORVANTA_WATCHDOG_LAYOUT(X) \
  X(Bool, Active, 0, 1)             \
  X(I32, DownMinutes, 1, 4)         \
  X(Text, ReportEmail, 5, 256)      \
  X(Raw, GlobalSchedule, 261, 284)  \
  X(Bool, NotifyAgain, 545, 1)
CORVANTA_DECLARE_FIELDS(CORVANTA_WATCHDOG_LAYOUT)
CORVANTA_FIELD_TABLE(kWatchdogFields, CORVANTA_WATCHDOG_LAYOUT)
}  // namespace watchdog

struct WatchdogRecord : FixedRecord<kWatchdogRecordSize> {
  // 546 zero bytes overlaid with at most 546 bytes of `data`.
  static WatchdogRecord FromBytes(std::string_view data);
};

ScheduleBlock GetGlobalSchedule(const WatchdogRecord& record);
void SetGlobalSchedule(WatchdogRecord& record, const ScheduleBlock& block);
// The bytes "remoteservers.cfg" holds: the record, or "" while Active is
// clear and ReportEmail is empty.
std::string WatchdogFileContent(const WatchdogRecord& record);

struct WatchedServer {
  std::string Host;  // HostEdit: a server name or a web address
  std::string Port;  // PortEdit
  std::string DownMinutes;
  std::string ReportEmail;
  std::string SendText;
  std::string RegEx;
  std::string DownloadFile;
  ScheduleBlock Schedule;  // no entry in use: the global schedule applies
  std::string Description;
  bool operator==(const WatchedServer&) const = default;
};

WatchedServer ParseWatchedServer(std::string_view line);
std::string BuildWatchedServer(const WatchedServer& server);
// Why the server may not be stored, or nothing (the text of the dialog's
// warning).
std::optional<std::string> CheckWatchedServer(const WatchedServer& server);
// Whether `host` is a web address ("http://" or "https://", any case).
bool IsWatchedUrl(std::string_view host);

}  // namespace corvanta
