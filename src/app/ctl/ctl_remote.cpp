// remote list | get INDEX [FIELD...] | add FIELD=VALUE... | delete INDEX
//
// Remote accounts (mail collected from other servers) by their index in
// "remote.cfg".

#include <charconv>

#include "accounts/remote_account_save.h"
#include "app/ctl/ctl_commands.h"
#include "app/ctl/ctl_texts.h"
#include "app/ctl/record_printer.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "store/records/remote_account_conversions.h"
#include "store/records/remote_account_record.h"

namespace corvanta::ctl {
namespace {

namespace f = remote_account;

// The field table of remote-account records. Get uses it to select fields and add uses it to parse
// FIELD=VALUE.
RecordFields RemoteFields() {
  return RecordFields({kRemoteAccountFields});
}

// Accepts only a whole non-negative decimal int. "3" gives 3, while "", "-1", "3x", " 3", "+3" or
// a value past int's range give nothing.
std::optional<int> ParseIndex(const std::string& text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0)
    return std::nullopt;
  return value;
}

// The record at `index`; nothing after reporting why there is none.
std::optional<RemoteAccountRecord> ReadAt(CtlSession& session, const std::string& index_text,
                                          int& index, int& status) {
  // On failure `status` holds what the caller must return: kExitUsage for a malformed INDEX,
  // kExitFailed when no record can be read there. `index` is set only after parsing succeeds.
  const auto parsed = ParseIndex(index_text);
  if (!parsed) {
    status = session.Output().Usage("expected a remote account INDEX, not \"" + index_text + "\"");
    return std::nullopt;
  }
  index = *parsed;
  const RemoteAccountRead read = session.Ops().ReadRemoteAccount(index);
  if (!read.record) {
    status = session.Output().Fail("no remote account " + index_text);
    return std::nullopt;
  }
  return read.record;
}

int List(CtlSession& session) {
  CtlOutput& output = session.Output();
  Operations& ops = session.Ops();
  // This read at index 0 is used only for the record count it carries.
  const int count = ops.ReadRemoteAccount(0).count;
  if (output.Json()) output.Out() << '[';
  for (int i = 0; i < count; ++i) {
    const RemoteAccountRead read = ops.ReadRemoteAccount(i);
    // The JSON array is closed before the failure is reported, so the output written so far stays
    // well-formed while the command ends with kExitFailed.
    if (!read.record) {
      if (output.Json()) output.Out() << "]\n";
      return output.Fail("cannot read remote account " + std::to_string(i));
    }
    const std::string name = AnsiToUtf8(read.record->Get(f::RemoteName));
    const std::string server = AnsiToUtf8(read.record->Get(f::Server));
    const std::string domain = AnsiToUtf8(read.record->Get(f::RemoteDomain));
    if (output.Json()) {
      if (i > 0) output.Out() << ',';
      output.Out() << "{\"index\":" << i << ",\"name\":" << JsonString(name)
                   << ",\"server\":" << JsonString(server) << ",\"domain\":" << JsonString(domain)
                   << '}';
    } else {
      // Text form: index, name, server and domain, separated by tabs.
      output.Out() << i << '\t' << PrintableText(name) << '\t' << PrintableText(server) << '\t'
                   << PrintableText(domain) << '\n';
    }
  }
  if (output.Json()) output.Out() << "]\n";
  return kExitOk;
}

int Get(CtlSession& session, const std::string& index_text, Arguments names) {
  std::vector<const FieldInfo*> selected;
  std::string unknown;
  // Field names are checked before the record is read, so a bad FIELD is a usage error even when
  // INDEX is also bad.
  if (!SelectFields(RemoteFields(), names, selected, unknown))
    return session.Output().Usage("no remote account field \"" + unknown + "\"");
  int index = 0;
  int status = kExitOk;
  const auto record = ReadAt(session, index_text, index, status);
  if (!record) return status;
  PrintRecord(session.Output(), record->Span(), selected);
  return kExitOk;
}

int Add(CtlSession& session, Arguments fields) {
  CtlOutput& output = session.Output();
  Operations& ops = session.Ops();
  if (fields.empty()) return output.Usage("remote add needs FIELD=VALUE");
  std::vector<FieldAssignment> assignments;
  if (Status status = ParseAssignments(RemoteFields(), fields, assignments); !status.ok())
    return output.Usage(status.message());
  // Assignments are applied over a fresh record, so every field not named keeps the value
  // NewRemoteAccountRecord gives it.
  RemoteAccountRecord record = NewRemoteAccountRecord();
  if (Status status = ApplyAssignments(record.Span(), assignments); !status.ok())
    return output.Usage(status.message());

  // The account belongs to the domain RemoteDomain names (else the primary
  // domain), as the accounts view files it.
  const std::vector<std::string> domains = session.DomainNames();
  // A negative index means no domain fits the record, and nothing is written.
  const int domain_index = records::OwningDomainIndex(record, domains);
  if (domain_index < 0) return output.Fail("there is no domain for the remote account");
  const std::string& domain = domains[static_cast<std::size_t>(domain_index)];

  // The account editor's checks and fields, with a fresh stem for its list
  // files shared with no other account.
  const int count = ops.ReadRemoteAccount(0).count;
  std::vector<std::string> stems;
  // Gathers the FileStem of every record that can be read, skipping unreadable indexes, so the
  // save step can avoid every stem already in use.
  for (int i = 0; i < count; ++i)
    if (const RemoteAccountRead read = ops.ReadRemoteAccount(i); read.record)
      stems.push_back(read.record->Get(f::FileStem));
  if (Status status = PrepareRemoteAccountSave(ops, record, domain, domain_index, true, stems);
      !status.ok())
    return status.message().empty() ? kExitFailed : output.Fail(status.message());
  // The new record goes at index `count`, just past the last existing one: with 3 records it
  // becomes index 3.
  return ops.WriteRemoteAccount(record, count) ? kExitOk : kExitFailed;
}

int Delete(CtlSession& session, const std::string& index_text) {
  int index = 0;
  int status = kExitOk;
  // The record is read first, so a malformed or missing INDEX is reported and nothing is deleted.
  if (!ReadAt(session, index_text, index, status)) return status;
  return session.Ops().DeleteRemoteAccount(index) ? kExitOk : kExitFailed;
}

}  // namespace

int RunRemote(CtlSession& session, Arguments args) {
  CtlOutput& output = session.Output();
  CommandArgs command;
  // No options are declared, so every word is positional.
  if (Status status = command.Parse(args, {}); !status.ok()) return output.Usage(status.message());
  const auto& words = command.Positional();
  if (words.empty()) return output.Usage("remote needs a command");
  const std::string& verb = words[0];
  const Arguments rest = Arguments(words).subspan(1);
  if (verb == "list") {
    if (!rest.empty()) return output.Usage("remote list takes no arguments");
    return List(session);
  }
  if (verb == "add") return Add(session, rest);
  if (verb == "get" || verb == "delete") {
    if (rest.empty()) return output.Usage("remote " + verb + " needs an INDEX");
    // Get treats every word after INDEX as a field name, while delete insists on exactly one word.
    if (verb == "get") return Get(session, rest[0], rest.subspan(1));
    if (rest.size() != 1) return output.Usage("remote delete takes one INDEX");
    return Delete(session, rest[0]);
  }
  return output.Usage("unknown remote command \"" + verb + "\"");
}

}  // namespace corvanta::ctl
