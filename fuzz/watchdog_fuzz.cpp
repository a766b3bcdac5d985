// Feeds arbitrary bytes to the readers of "remoteservers.cfg",
// "remoteservers.dat", "taskschedule.dat" and the ETRN slots of the
// settings record, and writes back what they read.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "other/etrn_client.h"
#include "other/item_lines.h"
#include "other/task_schedule.h"
#include "other/watchdog_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace corvanta;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const WatchdogRecord record = WatchdogRecord::FromBytes(text);
  (void)WatchdogFileContent(record);
  (void)Entries(GetGlobalSchedule(record));
  TItemLines lines(text);
  for (const std::string& line : lines.Items()) {
    const WatchedServer server = ParseWatchedServer(line);
    (void)CheckWatchedServer(server);
    (void)BuildWatchedServer(server);
    const ScheduledTask task = ParseScheduledTask(line);
    (void)BuildScheduledTask(task);
    (void)EncodeTaskMessage(DecodeTaskMessage(task.Message));
    (void)Entries(task.Schedule);
  }
  // The bytes as a settings record: the slots in use, then one change of each kind.
  SettingsRecord settings;
  settings.Assign(text);
  for (const EtrnEntry& entry : EtrnEntries(settings)) (void)EtrnSlotText(entry);
  const EtrnEntry entry{std::string(text.substr(0, 70)), std::string(text.substr(0, 90)),
                        std::string(text.substr(0, 80)), size % 2 == 1};
  (void)AddEtrnEntry(settings, entry);
  (void)ReplaceEtrnEntry(settings, static_cast<int>(size % 17), entry);
  (void)DeleteEtrnEntry(settings, static_cast<int>(size % 17) - 1);
  return 0;
}
