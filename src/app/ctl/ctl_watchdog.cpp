// watchdog list                                  — the watched servers
// task list | run N                              — the scheduled tasks
// etrn list | add HOST [DESCRIPTION] [--parameters P] [--atrn] | delete N
//                                                — the ETRN/ATRN hosts
//
// Locally or on the server, through the operations, as the console's
// pages do: "remoteservers.dat" and "taskschedule.dat" in ConfigDir, the
// ETRN slots of the settings record (saved with the whole record). N is
// the position the list shows, from 0. "task run" asks the control service
// to run the task now.

#include "app/ctl/ctl_commands.h"
#include "link/operations.h"
#include "other/etrn_client.h"
#include "other/item_lines.h"
#include "other/page_files.h"
#include "other/service_requests.h"
#include "other/task_schedule.h"
#include "other/watchdog_config.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"

namespace corvanta::ctl {
namespace {

constexpr std::string_view kExecTypeNames[kTaskExecTypes] = {"Executable", "StdCall DLL",
                                                             "Cdecl DLL"};

// The file's lines; nothing (with the failure reported) when it exists but
// could not be read.
std::optional<TItemLines> ReadLines(CtlSession& session, std::string_view name) {
  const std::string path = session.Layout().Paths.ConfigDir + std::string(name);
  const auto text = ReadPageFile(session.Ops(), path);
  if (!text) {
    session.Output().Fail("cannot read " + AnsiToUtf8(path));
    return std::nullopt;
  }
  return TItemLines(*text);
}

// A position 0..count-1 of the list.
std::optional<int> Position(std::string_view text, std::size_t count) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != text.npos)
    return std::nullopt;
  const int position = std::stoi(std::string(text));
  if (static_cast<std::size_t>(position) >= count) return std::nullopt;
  return position;
}

// Locally the record was loaded when the session opened; remotely it is
// fetched now.
bool LoadSettings(CtlSession& session) {
  return !session.Remote() || session.Ops().LoadSettings();
}

}  // namespace

int RunWatchdog(CtlSession& session, Arguments args) {
  CtlOutput& output = session.Output();
  if (args.size() != 1 || args[0] != "list") return output.Usage("watchdog needs list");
  const auto servers = ReadLines(session, "remoteservers.dat");
  if (!servers) return kExitFailed;
  std::vector<std::vector<std::string>> rows;
  for (const std::string& line : servers->Items()) {
    const WatchedServer server = ParseWatchedServer(line);
    rows.push_back(
        {server.Description, server.Host, server.Port, server.DownMinutes, server.ReportEmail});
  }
  PrintRows(output, {"Description", "Server", "Port", "DownMinutes", "Email"}, rows);
  return kExitOk;
}

int RunTask(CtlSession& session, Arguments args) {
  CtlOutput& output = session.Output();
  const bool list = args.size() == 1 && args[0] == "list";
  const bool run = args.size() == 2 && args[0] == "run";
  if (!list && !run) return output.Usage("task needs list or run N");
  const auto tasks = ReadLines(session, "taskschedule.dat");
  if (!tasks) return kExitFailed;
  if (run) {
    const std::optional<int> position = Position(args[1], tasks->Count());
    if (!position) return output.Usage("no task at position " + args[1]);
    if (const auto failure = RequestFailureText(RequestTaskRun(session.Ops(), *position)))
      return output.Fail(*failure);
    return kExitOk;
  }
  std::vector<std::vector<std::string>> rows;
  for (const std::string& line : tasks->Items()) {
    const ScheduledTask task = ParseScheduledTask(line);
    rows.push_back({std::to_string(rows.size()), task.Description, task.Program, task.Parameters,
                    std::string(kExecTypeNames[task.ExecType])});
  }
  PrintRows(output, {"Position", "Description", "Application", "Parameters", "Type"}, rows);
  return kExitOk;
}

int RunEtrn(CtlSession& session, Arguments args) {
  CtlOutput& output = session.Output();
  CommandArgs command;
  if (Status parsed = command.Parse(args, {{"--parameters"}, {"--atrn"}}); !parsed.ok())
    return output.Usage(parsed.message());
  const auto& words = command.Positional();
  const std::string verb = words.empty() ? std::string() : words[0];
  const bool options = command.Value("--parameters") || command.Flag("--atrn");
  const bool list = verb == "list" && words.size() == 1 && !options;
  const bool add = verb == "add" && (words.size() == 2 || words.size() == 3);
  const bool remove = verb == "delete" && words.size() == 2 && !options;
  if (!list && !add && !remove)
    return output.Usage(
        "etrn needs list, add HOST [DESCRIPTION] [--parameters P] [--atrn] or "
        "delete N");
  if (!LoadSettings(session)) return kExitFailed;
  SettingsRecord& record = session.Settings().Record();
  if (list) {
    std::vector<std::vector<std::string>> rows;
    for (const EtrnEntry& entry : EtrnEntries(record))
      rows.push_back({std::to_string(rows.size()), entry.Description, entry.Host, entry.Parameters,
                      entry.UseATRN ? "Y" : "N"});
    PrintRows(output, {"Position", "Description", "Hostname", "Parameters", "ATRN"}, rows);
    return kExitOk;
  }
  SettingsRecord changed = record;
  if (add) {
    const EtrnEntry entry{
        Trim(Utf8ToAnsi(words[1])), words.size() > 2 ? Utf8ToAnsi(words[2]) : std::string(),
        Utf8ToAnsi(command.Value("--parameters").value_or("")), command.Flag("--atrn")};
    if (entry.Host.empty() || entry.Host.find_first_of("\r\n") != std::string::npos)
      return output.Usage("HOST must be a host name");
    if (const auto refusal = CheckEtrnEntry(entry)) return output.Usage(*refusal);
    if (Status added = AddEtrnEntry(changed, entry); !added.ok())
      return output.Fail(added.message());
  } else {
    const std::optional<int> position =
        Position(words[1], static_cast<std::size_t>(EtrnCount(record)));
    if (!position) return output.Usage("no ETRN host at position " + words[1]);
    (void)DeleteEtrnEntry(changed, *position);
  }
  const SettingsRecord before = record;
  record = changed;
  if (!session.Ops().SaveSettings()) {
    record = before;
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace corvanta::ctl
