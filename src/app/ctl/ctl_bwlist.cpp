// bwlist list | add LINE [--before N] | delete N  [--domain D | --account A]
//
// A black and white list ("filter.dat"), locally or on a server: the
// global list, a domain's (--domain) or a user account's (--account, the
// file in its mailbox folder). N is the position the list shows (blank
// lines are not counted and stay where they are). add appends the line, or
// inserts it before position N; delete removes the line at N. A list left
// empty deletes its file.

#include "app/ctl/ctl_commands.h"
#include "link/operations.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "policies/bwlist/bw_list_file.h"
#include "policies/operations_filter_files.h"

namespace corvanta::ctl {
namespace {

using namespace bwlist;

constexpr std::string_view kUsage =
    "bwlist list | add LINE [--before N] | delete N  [--domain D | --account A]";

// Indexed directly by EffectiveAction's result, so the order here must match that numbering.
constexpr std::string_view kActionWords[] = {"reject", "accept", "delete", "spam", "forward"};

// The list's path; "" (with the message written) when it cannot be named.
std::string ListPath(CtlSession& session, OperationsFilterFiles& files, const CommandArgs& command,
                     int& status) {
  // status is set only when a message is written. An empty return with status still at kExitOk
  // leaves the message to the caller.
  CtlOutput& output = session.Output();
  const std::optional<std::string> domain = command.Value("--domain");
  const std::optional<std::string> account = command.Value("--account");
  if (domain && account) {
    status = output.Usage("give --domain or --account, not both");
    return {};
  }
  if (domain) {
    if (domain->empty()) status = output.Usage("--domain needs a domain name");
    // The domain name is converted from UTF-8 to ANSI before the path is built.
    return domain->empty() ? std::string() : DomainListPath(files.ConfigDir(), Utf8ToAnsi(*domain));
  }
  if (!account) return GlobalListPath(files.ConfigDir());
  const std::optional<AccountRecord> record = session.Ops().LookupAccount(Utf8ToAnsi(*account));
  if (!record) {
    status = output.Fail("no account " + *account);
    return {};
  }
  // Only user accounts have a mailbox folder for the list, so any other variant is a usage error.
  if (VariantOf(*record) != AccountVariant::User) {
    status = output.Usage(*account + " is not a user account");
    return {};
  }
  const std::string mailbox = Trim(record->Get(account::user::MailBoxPath));
  const std::string path =
      UsableListPath(AccountListPath(session.Ops().Layout().MailboxFolder(mailbox, false, {})));
  // A missing mailbox and an unusable list path both report the same failure and return an empty
  // path.
  if (mailbox.empty() || path.empty()) status = output.Fail(*account + " has no mailbox folder");
  return mailbox.empty() ? std::string() : path;
}

std::optional<std::size_t> Position(const std::string& word, std::size_t limit) {
  // Digits only, at most nine so stoul cannot overflow, and the value must be below limit. "007"
  // gives 7; "", "-1" and "1e3" give nothing.
  if (word.empty() || word.size() > 9 || word.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  const std::size_t n = std::stoul(word);
  return n < limit ? std::optional(n) : std::nullopt;
}

int List(CtlSession& session, const BWListText& list) {
  CtlOutput& output = session.Output();
  std::ostream& out = output.Out();
  // The JSON array is built by hand: a comma goes before each element except the first.
  if (output.Json()) out << '[';
  for (std::size_t k = 0; k < list.Count(); ++k) {
    const Columns columns = Describe(list.At(k), list.Line(k));
    const std::string_view action = kActionWords[list.EffectiveAction(k)];
    const std::string line = AnsiToUtf8(list.Line(k));
    if (output.Json()) {
      out << (k ? "," : "") << "{\"position\":" << k << ",\"action\":\"" << action
          << "\",\"item\":" << JsonString(columns.item)
          << ",\"function\":" << JsonString(columns.function)
          << ",\"string\":" << JsonString(AnsiToUtf8(columns.text))
          << ",\"line\":" << JsonString(line) << '}';
    } else {
      // The text form has tab-separated position, action, item, function and string. It omits the
      // raw line that JSON includes.
      out << k << '\t' << action << '\t' << columns.item << '\t' << columns.function << '\t'
          << PrintableText(AnsiToUtf8(columns.text)) << '\n';
    }
  }
  if (output.Json()) out << "]\n";
  return kExitOk;
}

}  // namespace

int RunBwlist(CtlSession& session, Arguments args) {
  CtlOutput& output = session.Output();
  CommandArgs command;
  // All three options take a value; the command has no flags.
  if (Status status = command.Parse(args, {{"--domain", "--account", "--before"}, {}});
      !status.ok())
    return output.Usage(status.message());
  const auto& words = command.Positional();
  if (words.empty()) return output.Usage(kUsage);
  OperationsFilterFiles files(session.Ops());
  int status = kExitOk;
  const std::string path = ListPath(session, files, command, status);
  // An empty path returns the status from ListPath's own message, or falls back to the usage text.
  if (path.empty()) return status == kExitOk ? output.Usage(kUsage) : status;
  // The list is loaded before the verb is checked, so even "list" fails on an unreadable file.
  std::optional<BWListText> list = LoadList(files, path);
  if (!list) return output.Fail("cannot read " + AnsiToUtf8(path));

  const std::string& verb = words[0];
  // --before belongs only to add; list and delete with it fall through to the usage text.
  if (verb == "list" && words.size() == 1 && !command.Value("--before"))
    return List(session, *list);
  if (verb == "add" && words.size() == 2) {
    // LINE is converted to ANSI and trimmed. Empty text or embedded CR/LF is rejected, because
    // each entry must be exactly one line of the file.
    const std::string line = Trim(Utf8ToAnsi(words[1]));
    if (line.empty() || line.find_first_of("\r\n") != std::string::npos)
      return output.Usage("LINE must be one line of text");
    if (const std::optional<std::string> before = command.Value("--before")) {
      // Valid positions run from 0 to Count−1, so --before cannot name the end of the list. A
      // plain add appends instead.
      const std::optional<std::size_t> k = Position(*before, list->Count());
      if (!k) return output.Usage("no position " + *before);
      list->InsertBefore(*k, line);
    } else {
      list->Append(line);
    }
  } else if (verb == "delete" && words.size() == 2 && !command.Value("--before")) {
    const std::optional<std::size_t> k = Position(words[1], list->Count());
    if (!k) return output.Usage("no position " + words[1]);
    list->Remove(*k);
  } else {
    return output.Usage(kUsage);
  }
  // Each change rewrites the whole list through SaveList.
  if (!SaveList(files, path, *list)) return output.Fail("cannot write " + AnsiToUtf8(path));
  return kExitOk;
}

}  // namespace corvanta::ctl
