// Feeds arbitrary bytes to the readers of "remoteservers.cfg",
// "remoteservers.dat", "taskschedule.dat" and the ETRN slots of the
// settings record, and writes back what they read.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_seeds.h"
#include "other/etrn_client.h"
#include "other/item_lines.h"
#include "other/task_schedule.h"
#include "other/watchdog_config.h"
#include "store/records/schedule_block.h"
#include "store/settings/settings_defaults.h"

namespace {

// A settings record (its ETRN slots) is the largest of these inputs; a task
// schedule of some thousand lines comes near it.
constexpr std::size_t kInputSize = 128 * 1024;

void MakeSeeds(corvanta::fuzz::SeedWriter& seeds) {
  using namespace corvanta;
  ScheduleBlock schedule;
  (void)AddEntry(schedule, NewScheduleEntry());
  WatchdogRecord record;
  SetGlobalSchedule(record, schedule);
  seeds.Add(WatchdogFileContent(record));
  WatchedServer server;
  server.Host = "mail.example.com";
  server.Port = "25";
  server.DownMinutes = "10";
  server.ReportEmail = "admin@example.com";
  server.SendText = "EHLO example.com";
  server.RegEx = "^250";
  server.Schedule = schedule;
  server.Description = "Outgoing relay";
  WatchedServer web;
  web.Host = "https://www.example.com/";
  seeds.Add(BuildWatchedServer(server) + "\r\n" + BuildWatchedServer(web) + "\r\n");
  ScheduledTask task;
  task.Program = "/usr/bin/backup";
  task.Parameters = "--all";
  task.Schedule = schedule;
  task.SendEmail = true;
  task.Message = EncodeTaskMessage({"a@example.com", "b@example.com", "Done", false, "Body"});
  task.Description = "Nightly backup";
  seeds.Add(BuildScheduledTask(task) + "\r\n");
  SettingsRecord settings = DefaultSettingsRecord();
  (void)AddEtrnEntry(settings, {"relay.example.com", "Relay", "example.com", false});
  (void)AddEtrnEntry(settings, {"atrn.example.net", "ATRN", "", true});
  seeds.Add(settings.View());
}

}  // namespace

CORVANTA_FUZZ_SEEDS(kInputSize, MakeSeeds)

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
