// domain list | add NAME [FIELD=VALUE...] | delete NAME [--with-mail] |
// rename OLD NEW | primary NAME | get NAME [FIELD...] | set NAME FIELD=VALUE... |
// bind NAME [LIST]
//
// The steps are the accounts view's: a change to the domain table is
// followed by the settings save locally (the table is stored with the
// settings), while a server keeps and saves its own table, which is then
// fetched again.

#include "app/ctl/ctl_commands.h"
#include "app/ctl/ctl_texts.h"
#include "app/ctl/record_printer.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "store/records/domain_record.h"
#include "store/records/remote_account_conversions.h"

namespace corvanta::ctl {
namespace {

RecordFields DomainFields() {
  return RecordFields({kDomainRecordFields});
}

// The domain editor's name rules: blanks become "_", which no name may
// hold; letters, digits, "-", ".", "[", "]" and bytes from 127 up only.
// The table keeps at most 91 characters, so a longer name is refused
// rather than cut into another name.
Status CheckDomainName(const std::string& ansi_name) {
  const std::string name = ReplaceAll(Trim(ansi_name), " ", "_");
  if (name.empty()) return Status::Error(Texts().cBeName);
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                         (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '[' || c == ']' ||
                         byte >= 127;
    if (!allowed) return Status::Error(Texts().cInvalidChar);
  }
  if (name.size() > domain_entry_fields::EntryName.Capacity())
    return Status::Error("a domain name holds at most " +
                         std::to_string(domain_entry_fields::EntryName.Capacity()) + " characters");
  return Status::Ok();
}

// The index of a domain named on the command line; -1 after reporting it.
int FindDomain(CtlSession& session, const std::string& name) {
  const int index = session.DomainIndex(Utf8ToAnsi(name));
  if (index < 0) session.Output().Note("no domain \"" + name + "\"");
  return index;
}

bool PrimaryAdminMissing(int index, const DomainRecord& record) {
  return index == 0 && Trim(record.Get(domain::AdminForward)).empty();
}

int List(CtlSession& session, Arguments args) {
  CtlOutput& output = session.Output();
  if (!args.empty()) return output.Usage("domain list takes no arguments");
  const std::vector<std::string> names = session.DomainNames();
  if (!output.Json()) {
    for (const std::string& name : names) output.Out() << PrintableText(AnsiToUtf8(name)) << '\n';
    return kExitOk;
  }
  output.Out() << '[';
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) output.Out() << ',';
    output.Out() << "{\"index\":" << i << ",\"name\":" << JsonString(AnsiToUtf8(names[i]))
                 << ",\"primary\":" << (i == 0 ? "true" : "false") << '}';
  }
  output.Out() << "]\n";
  return kExitOk;
}

int Delete(CtlSession& session, const std::string& name, bool with_mail) {
  const int index = FindDomain(session, name);
  if (index < 0) return kExitFailed;
  Operations& ops = session.Ops();
  const std::string table_name = session.Domains().GetDomainName(index);
  // The domain's remote accounts go first, from the last one down, so the
  // indexes still to be visited do not move.
  const std::vector<std::string> names = session.DomainNames();
  const int remote_count = ops.ReadRemoteAccount(0).count;
  for (int i = remote_count - 1; i >= 0; --i) {
    const RemoteAccountRead read = ops.ReadRemoteAccount(i);
    if (!read.record || records::OwningDomainIndex(*read.record, names) != index) continue;
    if (!ops.DeleteRemoteAccount(i)) return kExitFailed;
  }
  if (!ops.DeleteDomainFiles(index)) return kExitFailed;
  // Locally the entry goes with the files; a server removes its own.
  if (!session.Remote()) session.Domains().RemoveDomain(index);
  if (!session.CommitDomainTable()) return kExitFailed;
  if (with_mail) {
    const std::string& mail = session.Layout().Paths.MailDir;
    if (!mail.empty() && !ops.DeleteFolderTree(mail + table_name + "\\", {})) {
      return session.Output().Fail("the domain is deleted, but its mail folder could not be");
    }
  }
  return kExitOk;
}

int Rename(CtlSession& session, const std::string& old_name, const std::string& new_name) {
  const int index = FindDomain(session, old_name);
  if (index < 0) return kExitFailed;
  const std::string ansi_new = LowerAnsi(ReplaceAll(Trim(Utf8ToAnsi(new_name)), " ", "_"));
  if (Status status = CheckDomainName(ansi_new); !status.ok())
    return session.Output().Fail(status.message());
  if (session.DomainIndex(ansi_new) >= 0)
    return session.Output().Fail(Texts().cCheckDuplicityDomain);
  if (!session.Ops().RenameDomain(session.Domains().GetDomainName(index), ansi_new))
    return kExitFailed;
  return session.CommitDomainTable() ? kExitOk : kExitFailed;
}

int Primary(CtlSession& session, const std::string& name) {
  const int index = FindDomain(session, name);
  if (index < 0) return kExitFailed;
  if (index == 0) return kExitOk;
  const auto record = session.Ops().ReadDomainRecord(index, true);
  if (!record) return kExitFailed;
  // The domain about to be primary must name its administrator.
  if (Trim(record->Get(domain::AdminForward)).empty())
    return session.Output().Fail(Texts().cPostMasterError);
  if (!session.Ops().MakePrimaryDomain(index)) return kExitFailed;
  return session.CommitDomainTable() ? kExitOk : kExitFailed;
}

int Get(CtlSession& session, const std::string& name, Arguments names) {
  std::vector<const FieldInfo*> selected;
  std::string unknown;
  if (!SelectFields(DomainFields(), names, selected, unknown))
    return session.Output().Usage("no domain field \"" + unknown + "\"");
  const int index = FindDomain(session, name);
  if (index < 0) return kExitFailed;
  const auto record = session.Ops().ReadDomainRecord(index, true);
  if (!record) return kExitFailed;
  PrintRecord(session.Output(), record->Span(), selected);
  return kExitOk;
}

int Set(CtlSession& session, const std::string& name, Arguments fields) {
  CtlOutput& output = session.Output();
  if (fields.empty()) return output.Usage("domain set needs FIELD=VALUE");
  std::vector<FieldAssignment> assignments;
  if (Status status = ParseAssignments(DomainFields(), fields, assignments); !status.ok())
    return output.Usage(status.message());
  const int index = FindDomain(session, name);
  if (index < 0) return kExitFailed;
  auto record = session.Ops().ReadDomainRecord(index, true);
  if (!record) return kExitFailed;
  if (Status status = ApplyAssignments(record->Span(), assignments); !status.ok())
    return output.Usage(status.message());
  if (PrimaryAdminMissing(index, *record)) return output.Fail(Texts().cPostMasterError);
  return session.Ops().WriteDomainRecord(*record, index) ? kExitOk : kExitFailed;
}

int Bind(CtlSession& session, const std::string& name, const std::string* list) {
  CtlOutput& output = session.Output();
  const int index = FindDomain(session, name);
  if (index < 0) return kExitFailed;
  if (!list) {
    const auto bound = session.Ops().DomainBindList(index);
    if (!bound || session.Ops().OperationFailed()) return kExitFailed;
    if (output.Json()) {
      output.Out() << "{\"name\":" << JsonString(AnsiToUtf8(session.Domains().GetDomainName(index)))
                   << ",\"bind\":" << JsonString(AnsiToUtf8(*bound)) << "}\n";
    } else {
      output.Out() << PrintableText(AnsiToUtf8(*bound)) << '\n';
    }
    return kExitOk;
  }
  if (!session.Ops().SetDomainBindList(index, Utf8ToAnsi(Trim(*list)))) return kExitFailed;
  // The table holds the domain's first address.
  return session.CommitDomainTable() ? kExitOk : kExitFailed;
}

}  // namespace

int AddDomain(CtlSession& session, const std::string& name, Arguments fields) {
  CtlOutput& output = session.Output();
  std::vector<FieldAssignment> assignments;
  if (Status status = ParseAssignments(DomainFields(), fields, assignments); !status.ok())
    return output.Usage(status.message());
  const std::string ansi_name = LowerAnsi(ReplaceAll(Trim(Utf8ToAnsi(name)), " ", "_"));
  // The account defaults first (when the installation uses them), the
  // fields given on the command line after.
  DomainRecord record = DefaultDomainRecord();
  if (UsesAccountDefaults(session) && !session.Ops().ApplyDefaults(record, "", ansi_name))
    return kExitFailed;
  if (Status status = ApplyAssignments(record.Span(), assignments); !status.ok())
    return output.Usage(status.message());
  if (Status status = CheckDomainName(ansi_name); !status.ok())
    return output.Fail(status.message());
  if (session.DomainIndex(ansi_name) >= 0) return output.Fail(Texts().cCheckDuplicityDomain);

  DomainTable& table = session.Domains();
  const int index = table.Count();
  if (PrimaryAdminMissing(index, record)) return output.Fail(Texts().cPostMasterError);
  if (!table.AddDomain(ansi_name)) return output.Fail("the domain table is full");
  Operations& ops = session.Ops();
  // Announced first (the server adds it to its own table), then written.
  bool ok = ops.CheckNewDomain(ansi_name) && ops.WriteDomainRecord(record, index);
  if (!ok) {
    // Taken out again, as the console does after a failed save.
    if (!session.Remote()) table.RemoveDomain(index);
    // The failure of the save is the one reported; a refresh that fails as
    // well leaves nothing behind, as the program ends.
    if (session.Remote()) (void)ops.RefreshDomainTable();
    return kExitFailed;
  }
  return session.CommitDomainTable() ? kExitOk : kExitFailed;
}

int RunDomain(CtlSession& session, Arguments args) {
  CtlOutput& output = session.Output();
  CommandArgs command;
  if (Status status = command.Parse(args, {{}, {"--with-mail"}}); !status.ok())
    return output.Usage(status.message());
  const auto& words = command.Positional();
  if (words.empty()) return output.Usage("domain needs a command");
  const std::string& verb = words[0];
  const Arguments rest = Arguments(words).subspan(1);
  if (command.Flag("--with-mail") && verb != "delete")
    return output.Usage("--with-mail belongs to domain delete");
  if (verb == "list") return List(session, rest);
  if (rest.empty()) return output.Usage("domain " + verb + " needs a domain name");
  const std::string& name = rest[0];
  const Arguments more = rest.subspan(1);
  if (verb == "add") return AddDomain(session, name, more);
  if (verb == "get") return Get(session, name, more);
  if (verb == "set") return Set(session, name, more);
  if (verb == "bind") {
    if (more.size() > 1) return output.Usage("domain bind takes one LIST");
    return Bind(session, name, more.empty() ? nullptr : &more[0]);
  }
  if (verb == "delete" || verb == "primary") {
    if (!more.empty()) return output.Usage("domain " + verb + " takes one name");
    return verb == "delete" ? Delete(session, name, command.Flag("--with-mail"))
                            : Primary(session, name);
  }
  if (verb == "rename") {
    if (more.size() != 1) return output.Usage("domain rename needs OLD and NEW");
    return Rename(session, name, more[0]);
  }
  return output.Usage("unknown domain command \"" + verb + "\"");
}

}  // namespace corvanta::ctl
