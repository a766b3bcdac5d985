// queue list [--queue all|outgoing|incoming] [--mailbox ADDRESS [--spam]]
// queue delete|send|bounce MESSAGE... [--mailbox ADDRESS [--spam]]
// log show SERVICE DATE [--from H:MM] [--to H:MM] [--strip-date]
// stats traffic SERVICE [--stat STAT] [--period day|week|month]
// stats volume [--domain DOMAIN] [--account ADDRESS]
//
// The server monitor's data, locally on the installation's folders and
// remotely through the server, with the engines the console's pages use
// (MonitorOperations). A queued MESSAGE is its file name as listed, or
// FOLDER/NAME where the name is listed in more than one queue.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/ctl/ctl_commands.h"
#include "platform/codepage.h"
#include "platform/day_date.h"
#include "services/log_extract.h"
#include "services/monitor_operations.h"
#include "services/storage_statistics.h"
#include "services/traffic_series.h"
#include "shell/day_text.h"

namespace corvanta::ctl {
namespace {

// The folder words of the listing, by QueueFolderCode.
struct FolderWord {
  // Folder codes as they come in the listing. Code 3 has no word: ChooseQueue uses it as the
  // request code for the server's own queues.
  std::uint8_t code;
  const char* word;
};
constexpr FolderWord kFolderWords[] = {
    {0, "outgoing"}, {1, "incoming"}, {2, "retry"}, {4, "mailbox"}, {5, "spam"},
};

// A code not in the table gives an empty word, so such a row prints with a blank folder column.
const char* FolderWordOf(std::uint8_t code) {
  for (const FolderWord& folder : kFolderWords)
    if (folder.code == code) return folder.word;
  return "";
}

// Reverse lookup for the FOLDER part of FOLDER/NAME. An unknown word gives nothing.
std::optional<std::uint8_t> FolderCodeOf(std::string_view word) {
  for (const FolderWord& folder : kFolderWords)
    if (word == folder.word) return folder.code;
  return std::nullopt;
}

// The request code and address of the queue options; nothing (with the
// message written to `status`) for a wrong combination.
struct QueueChoice {
  // 3 requests the server's queues. ChooseQueue switches it to 4 for a mailbox and 5 for that
  // mailbox's spam folder, and callers test `code != 3` to know that --mailbox was given.
  std::uint8_t code = 3;
  std::string address;  // Windows-1252
};
// Worked cases: no options give code 3 with an empty address; "--mailbox a@b" gives 4 and "a@b";
// adding --spam gives 5. On a wrong combination the usage exit code goes into `status` and the
// caller returns it.
std::optional<QueueChoice> ChooseQueue(CtlOutput& output, const CommandArgs& command, int& status) {
  QueueChoice choice;
  const std::optional<std::string> mailbox = command.Value("--mailbox");
  if (command.Flag("--spam") && !mailbox) {
    status = output.Usage("--spam needs --mailbox ADDRESS");
    return std::nullopt;
  }
  if (mailbox) {
    if (mailbox->empty()) {
      status = output.Usage("--mailbox needs an address");
      return std::nullopt;
    }
    choice.code = command.Flag("--spam") ? 5 : 4;
    choice.address = Utf8ToAnsi(*mailbox);
  }
  return choice;
}

int QueueList(CtlSession& session, const CommandArgs& command) {
  CtlOutput& output = session.Output();
  int status = kExitOk;
  const std::optional<QueueChoice> choice = ChooseQueue(output, command, status);
  if (!choice) return status;
  // --queue defaults to "all"; only the three words checked below are accepted.
  const std::string queue = command.Value("--queue").value_or("all");
  if (queue != "all" && queue != "outgoing" && queue != "incoming")
    return output.Usage("--queue is all, outgoing or incoming");
  // --queue only filters the server's queues, so it is refused together with --mailbox, even as
  // "--queue all".
  if (choice->code != 3 && command.Value("--queue"))
    return output.Usage("--queue chooses among the server's queues, not with --mailbox");
  MonitorOperations monitor(session.Ops());
  std::vector<std::vector<std::string>> rows;
  for (const TMessageQueue& entry : monitor.ListQueue(choice->code, choice->address)) {
    // Only folder 1 counts as incoming. Every other folder, retry included, passes the "outgoing"
    // filter.
    const bool incoming = entry.folder == 1;
    if ((queue == "outgoing" && incoming) || (queue == "incoming" && !incoming)) continue;
    // Incoming entries always show "receiving". Others show "sending" when the engine marks them
    // so, and an empty status otherwise.
    const char* state = incoming ? "receiving" : entry.sending ? "sending" : "";
    rows.push_back({FolderWordOf(entry.folder), entry.name, FormatQueueTime(entry.time),
                    std::to_string(entry.size), entry.from, entry.to, entry.subject, state});
  }
  PrintRows(output, {"folder", "name", "created", "size", "from", "to", "subject", "status"}, rows);
  return kExitOk;
}

// The entries of `listed` that `word` names: NAME in any folder, or
// FOLDER/NAME.
std::vector<const TMessageQueue*> Named(const std::vector<TMessageQueue>& listed,
                                        std::string_view word) {
  std::optional<std::uint8_t> folder;
  // Only the first slash splits the word. For example, "retry/x" gives folder 2 and the name "x",
  // while a plain "x" matches "x" in every folder.
  if (const auto slash = word.find('/'); slash != std::string_view::npos) {
    folder = FolderCodeOf(word.substr(0, slash));
    // An unknown folder word matches nothing, so the caller reports that there is no such queued
    // message.
    if (!folder) return {};
    word.remove_prefix(slash + 1);
  }
  std::vector<const TMessageQueue*> found;
  for (const TMessageQueue& entry : listed)
    if (entry.name == word && (!folder || entry.folder == *folder)) found.push_back(&entry);
  return found;
}

// Compares name and folder only, the same two fields the actions are built from.
bool Listed(const std::vector<TMessageQueue>& listed, const TMessageQueue& entry) {
  return std::any_of(listed.begin(), listed.end(), [&entry](const TMessageQueue& other) {
    return other.name == entry.name && other.folder == entry.folder;
  });
}

int ApplyAction(CtlSession& session, const CommandArgs& command, QueueAction action) {
  CtlOutput& output = session.Output();
  int status = kExitOk;
  const std::optional<QueueChoice> choice = ChooseQueue(output, command, status);
  if (!choice) return status;
  // --queue is parsed for every queue verb but is only valid with list.
  if (command.Value("--queue")) return output.Usage("--queue is an option of queue list");
  const auto& words = command.Positional();
  // words[0] is always the verb here, so fewer than two words means no MESSAGE was given.
  if (words.size() < 2) return output.Usage("queue " + words[0] + " needs a MESSAGE");
  // Only delete can act on a mailbox or spam folder (codes 4 and 5).
  if (action != QueueAction::Delete && choice->code != 3)
    return output.Usage("send and bounce apply to the server's queues, not to a mailbox");
  MonitorOperations monitor(session.Ops());
  // The queue is listed once, and every MESSAGE is resolved against this one listing before any
  // action is sent.
  const std::vector<TMessageQueue> listed = monitor.ListQueue(choice->code, choice->address);
  // Every message is found before anything is done.
  std::vector<TMessageQueue> entries;
  // Starts at 1 to skip the verb. The first missing, ambiguous or still-incoming message returns
  // before anything is applied.
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::string word = Utf8ToAnsi(words[i]);
    const std::vector<const TMessageQueue*> found = Named(listed, word);
    if (found.empty()) return output.Fail("no queued message " + words[i]);
    if (found.size() > 1)
      return output.Usage(words[i] + " is in more than one queue; name it as FOLDER/NAME");
    // Folder 1 holds messages still being received, which send and bounce must not touch.
    if (action != QueueAction::Delete && found.front()->folder == 1)
      return output.Fail(words[i] + " is still being received; it can only be deleted");
    // Only the name, folder and action are filled in; the action is the enum's value stored as a
    // byte.
    TMessageQueue entry;
    entry.name = found.front()->name;
    entry.folder = found.front()->folder;
    entry.action = static_cast<std::uint8_t>(action);
    entries.push_back(std::move(entry));
  }
  // A refusal of the whole request is reported once. A refusal for a single file is found by
  // listing the queue again below.
  if (!monitor.ApplyQueueActions(entries, choice->address))
    return output.Fail("the server did not take the request");
  // The engine passes over a file it cannot change; a message that should
  // have left its name and is still listed under it failed.
  const std::vector<TMessageQueue> after = monitor.ListQueue(choice->code, choice->address);
  // Each entry is checked even after a failure. Every failure prints its own message, and `result`
  // keeps the last failure code.
  int result = kExitOk;
  for (const TMessageQueue& entry : entries) {
    // For send-now, an entry is checked only when SendNowName yields a name. Otherwise staying
    // listed under the same name is not counted as a failure.
    const bool changes = action != QueueAction::SendNow || SendNowName(entry.name).has_value();
    if (changes && Listed(after, entry))
      result = output.Fail("cannot change " + std::string(FolderWordOf(entry.folder)) + "/" +
                           AnsiToUtf8(entry.name));
  }
  return result;
}

}  // namespace

int RunQueue(CtlSession& session, Arguments args) {
  CtlOutput& output = session.Output();
  CommandArgs command;
  // The first list holds options that take a value (--queue, --mailbox); the second holds flags
  // (--spam).
  if (Status status = command.Parse(args, {{"--queue", "--mailbox"}, {"--spam"}}); !status.ok())
    return output.Usage(status.message());
  const auto& words = command.Positional();
  if (words.empty()) return output.Usage("queue needs list, delete, send or bounce");
  const std::string& verb = words[0];
  if (verb == "list") {
    // list takes no MESSAGE; its options are checked in QueueList.
    if (words.size() != 1) return output.Usage("queue list takes no MESSAGE");
    return QueueList(session, command);
  }
  // The three action verbs share ApplyAction and differ only in the QueueAction passed.
  if (verb == "delete") return ApplyAction(session, command, QueueAction::Delete);
  if (verb == "send") return ApplyAction(session, command, QueueAction::SendNow);
  if (verb == "bounce") return ApplyAction(session, command, QueueAction::BounceBack);
  return output.Usage("unknown queue command \"" + verb + "\"");
}

namespace {

// The log names, by LogCode.
struct LogWord {
  const char* word;
  int code;
};
// pop3 and imap both map to code 1, so they show the same log. The lookup in LogShow keeps the
// last match, which only matters for a word listed twice.
constexpr LogWord kLogWords[] = {
    {"smtp", 0},      {"pop3", 1},    {"imap", 1}, {"im", 9},    {"groupware", 10},
    {"antivirus", 5}, {"control", 3}, {"ftp", 6},  {"error", 4}, {"im-archive", 12},
};

// A time box's text: digits and ":" only, at most 10 characters.
bool IsTimeText(std::string_view text) {
  // Only the characters and the length are checked. For example, "99:99" passes.
  return !text.empty() && text.size() <= 10 &&
         text.find_first_not_of("0123456789:") == std::string_view::npos;
}

int LogShow(CtlSession& session, const CommandArgs& command) {
  CtlOutput& output = session.Output();
  const auto& words = command.Positional();
  if (words.size() != 3) return output.Usage("log show needs SERVICE and DATE");
  std::optional<int> code;
  // The loop never breaks, so the last entry with the given word wins.
  for (const LogWord& log : kLogWords)
    if (words[1] == log.word) code = log.code;
  if (!code)
    return output.Usage("unknown log \"" + words[1] +
                        "\" (smtp, pop3, imap, im, groupware, antivirus, control, ftp, error, "
                        "im-archive)");
  // "today" is the current local day date with the fraction of a day cut off. Any other text goes
  // through ParseDayText, and a result of zero or less is refused.
  const int day = words[2] == "today" ? static_cast<int>(std::floor(LocalNowDayDate()))
                                      : ParseDayText(words[2]);
  if (day <= 0) return output.Usage("DATE is yyyy/mm/dd or today: " + words[2]);
  // By default the log of the whole day, from 0:00 to 23:59, is read.
  const std::string from = command.Value("--from").value_or("0:00");
  const std::string to = command.Value("--to").value_or("23:59");
  if (!IsTimeText(from) || !IsTimeText(to)) return output.Usage("--from and --to are H:MM");
  const bool strip = command.Flag("--strip-date");

  MonitorOperations monitor(session.Ops());
  std::vector<std::string> lines;
  // A remote reply holds as much as one frame takes; the next request
  // skips the lines already read and brings the rest.
  for (;;) {
    // The offset passed is the number of lines collected so far, so each request continues where
    // the previous reply ended.
    const std::optional<std::string> text =
        monitor.ReadLog(*code, day, from, to, strip, static_cast<std::int64_t>(lines.size()));
    if (!text) return output.Fail("the server did not send the log");
    // An empty reply means no lines are left.
    if (text->empty()) break;
    // Splits the reply on CRLF. For example, "a\r\nb" adds two lines, "a" and "b", each converted
    // to UTF-8.
    std::size_t start = 0;
    for (;;) {
      const auto end = text->find("\r\n", start);
      lines.push_back(AnsiToUtf8(std::string_view(*text).substr(
          start, end == std::string::npos ? std::string::npos : end - start)));
      if (end == std::string::npos) break;
      start = end + 2;
    }
    // A local session reads the log in one call, so only a remote session asks again.
    if (!session.Remote()) break;
  }
  std::ostream& out = output.Out();
  if (output.Json()) {
    // FindLogService is dereferenced without a check, so it must know every code that kLogWords
    // holds.
    out << "{\"log\":" << JsonString(FindLogService(*code)->caption)
        << ",\"date\":" << JsonString(FormatDayText(day)) << ",\"from\":" << JsonString(from)
        << ",\"to\":" << JsonString(to) << ",\"lines\":[";
    // Lines are joined with commas; the first line has no comma before it.
    for (std::size_t i = 0; i < lines.size(); ++i) out << (i ? "," : "") << JsonString(lines[i]);
    out << "]}\n";
  } else {
    for (const std::string& line : lines) out << PrintableText(line) << '\n';
  }
  return kExitOk;
}

}  // namespace

int RunLog(CtlSession& session, Arguments args) {
  CtlOutput& output = session.Output();
  CommandArgs command;
  if (Status status = command.Parse(args, {{"--from", "--to"}, {"--strip-date"}}); !status.ok())
    return output.Usage(status.message());
  const auto& words = command.Positional();
  if (words.empty() || words[0] != "show")
    return output.Usage("log show SERVICE DATE [--from H:MM] [--to H:MM] [--strip-date]");
  return LogShow(session, command);
}

namespace {

// The traffic services and counters by name.
struct NamedCode {
  const char* word;
  int code;
};
// These service codes differ from kLogWords: imap is 8 here but 1 for the logs, and the table has
// no ftp, antivirus or error.
constexpr NamedCode kTrafficWords[] = {
    {"smtp", 0}, {"pop3", 1}, {"imap", 8}, {"im", 9}, {"groupware", 10}, {"control", 3},
};
constexpr NamedCode kStatWords[] = {
    {"server-data", 0}, {"client-data", 1}, {"connections", 2}, {"received", 3},
    {"sent", 4},        {"failed", 5},      {"rbl", 6},         {"virus", 7},
    {"cf", 8},          {"spam", 9},        {"tarpit", 10},     {"filter", 11},
};
// The code is an index for ChartPeriodAt, not a number of days.
constexpr NamedCode kPeriodWords[] = {{"day", 0}, {"week", 1}, {"month", 2}};

// Linear search over a small table. An unknown word gives nothing, so each caller can print its
// own usage text.
std::optional<int> CodeOf(std::span<const NamedCode> names, std::string_view word) {
  for (const NamedCode& name : names)
    if (word == name.word) return name.code;
  return std::nullopt;
}

int StatsTraffic(CtlSession& session, const CommandArgs& command) {
  CtlOutput& output = session.Output();
  const auto& words = command.Positional();
  if (words.size() != 2) return output.Usage("stats traffic needs a SERVICE");
  const std::optional<int> service = CodeOf(kTrafficWords, words[1]);
  if (!service)
    return output.Usage("unknown service \"" + words[1] +
                        "\" (smtp, pop3, imap, im, groupware, control)");
  // --stat defaults to "connections" and --period to "day".
  const std::string stat_word = command.Value("--stat").value_or("connections");
  const std::optional<int> stat = CodeOf(kStatWords, stat_word);
  if (!stat)
    return output.Usage("unknown counter \"" + stat_word +
                        "\" (connections, server-data, client-data, received, sent, failed, rbl, "
                        "virus, cf, spam, tarpit, filter)");
  const std::string period_word = command.Value("--period").value_or("day");
  const std::optional<int> period_index = CodeOf(kPeriodWords, period_word);
  if (!period_index) return output.Usage("--period is day, week or month");
  const ChartPeriod& period = ChartPeriodAt(*period_index);

  // The window ends at the current local day date and reaches back period.days days. A fraction of
  // the day date is a part of a day.
  const double to = LocalNowDayDate();
  const double from = to - period.days;
  MonitorOperations monitor(session.Ops());
  const TTrafficData data = monitor.TrafficSeries(*service, *stat, period.step_minutes, from, to);
  // Total, average and peak are computed once from the samples and only printed in the JSON form.
  const ChartTotals totals = ComputeChartTotals(data);
  std::ostream& out = output.Out();
  if (output.Json()) {
    out << "{\"service\":" << JsonString(words[1]) << ",\"stat\":" << JsonString(stat_word)
        << ",\"period\":" << JsonString(period_word) << ",\"step\":" << period.step_minutes
        << ",\"total\":" << totals.total << ",\"average\":" << totals.average
        << ",\"peak\":" << totals.peak << ",\"samples\":[";
    for (std::size_t i = 0; i < data.size(); ++i)
      out << (i ? "," : "") << "{\"start\":" << JsonString(FormatQueueTime(data[i].start))
          << ",\"value\":" << data[i].value << '}';
    out << "]}\n";
  } else {
    // The text form prints one "start<TAB>value" line per sample, without the totals.
    for (const TrafficSample& sample : data)
      out << FormatQueueTime(sample.start) << '\t' << sample.value << '\n';
  }
  return kExitOk;
}

int StatsVolume(CtlSession& session, const CommandArgs& command) {
  CtlOutput& output = session.Output();
  // The verb "volume" is itself a positional word, so exactly one word means no other arguments
  // were given.
  if (command.Positional().size() != 1) return output.Usage("stats volume takes no arguments");
  // A missing option becomes an empty text, which asks for no breakdown. The same empty text
  // decides below whether the domain and account fields are printed.
  const std::string domain = Utf8ToAnsi(command.Value("--domain").value_or(""));
  const std::string account = Utf8ToAnsi(command.Value("--account").value_or(""));
  MonitorOperations monitor(session.Ops());
  const std::optional<StorageStatistics> stats = monitor.Storage(domain, account);
  if (!stats) return output.Fail("cannot count the storage");
  // The pairs fix the print order, and the same words serve as JSON keys and as text labels.
  std::vector<std::pair<const char*, std::int64_t>> fields = {
      {"domains", stats->domains},         {"users", stats->users},
      {"mail_files", stats->mail_files},   {"mail_bytes", stats->mail_bytes},
      {"free_bytes", stats->free_bytes},   {"queue_files", stats->queue_files},
      {"queue_bytes", stats->queue_bytes},
  };
  if (!domain.empty()) {
    // The domain fields are added only when --domain named a non-empty domain.
    fields.insert(fields.end(), {{"domain_users", stats->domain_users},
                                 {"domain_files", stats->domain_files},
                                 {"domain_bytes", stats->domain_bytes}});
  }
  if (!account.empty()) {
    // The account fields are added only when --account named a non-empty address; they can appear
    // together with the domain fields.
    fields.insert(fields.end(), {{"account_files", stats->account_files},
                                 {"account_bytes", stats->account_bytes},
                                 {"account_domain_bytes", stats->account_domain_bytes}});
  }
  std::ostream& out = output.Out();
  // Builds either one JSON object or one "name<TAB>value" line per field from the same list of
  // pairs.
  if (output.Json()) out << '{';
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (output.Json())
      out << (i ? "," : "") << JsonString(fields[i].first) << ':' << fields[i].second;
    else
      out << fields[i].first << '\t' << fields[i].second << '\n';
  }
  if (output.Json()) out << "}\n";
  return kExitOk;
}

}  // namespace

int RunStats(CtlSession& session, Arguments args) {
  CtlOutput& output = session.Output();
  CommandArgs command;
  // All four options take a value; stats has no flags.
  if (Status status = command.Parse(args, {{"--stat", "--period", "--domain", "--account"}, {}});
      !status.ok())
    return output.Usage(status.message());
  const auto& words = command.Positional();
  // Options of the other subcommand make the command fail. Traffic with --domain or --account, or
  // volume with --stat or --period, falls through to the usage text.
  const bool traffic_options = command.Value("--stat") || command.Value("--period");
  const bool volume_options = command.Value("--domain") || command.Value("--account");
  if (!words.empty() && words[0] == "traffic" && !volume_options)
    return StatsTraffic(session, command);
  if (!words.empty() && words[0] == "volume" && !traffic_options)
    return StatsVolume(session, command);
  return output.Usage(
      "stats traffic SERVICE [--stat STAT] [--period day|week|month] | volume [--domain DOMAIN] "
      "[--account ADDRESS]");
}

}  // namespace corvanta::ctl
