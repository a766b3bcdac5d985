// paths set FIELD=VALUE...                       — the fields of "path.cfg"
// shared list | add ACCOUNT FOLDER [DOMAIN] [--mailbox NAME] | delete FOLDER
//                                                — the shared IMAP folders
// acl get MAILBOX FOLDER | set MAILBOX FOLDER ACCOUNT RIGHTS
//                                                — a mailbox's "acl.dat"
//
// Locally or on the server, through the operations, with the rules of the
// console's pages: a path.cfg whose fields are all empty is deleted, a
// shared-folder line may hold no separator in a field, and the "acl.dat"
// of an address that names no account lies in MailDir + domain + "\" +
// local part, for "local@domain" only.

#include "app/ctl/ctl_commands.h"
#include "link/operations.h"
#include "other/folder_acl.h"
#include "other/local_paths.h"
#include "other/shared_folders.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"

namespace corvanta::ctl {
namespace {

// The field names of "paths set", in line order.
constexpr std::string_view kPathFieldNames[kLocalPathFields] = {
    "Config",    "Web",     "WebTemp", "ServerID",  "RemoteLogon", "AntiSpam",
    "GroupWare", "Forward", "Retry",   "IPBinding", "HostName"};

// The file's text; nothing (with the failure reported) when it exists but
// could not be read. A missing file is an empty text.
std::optional<std::string> ReadText(CtlSession& session, const std::string& path) {
  FileRead read = session.Ops().ReadServerFile(path);
  if (read.outcome == FileReadOutcome::Read) return std::move(read.data);
  if (read.outcome != FileReadOutcome::Failed) return std::string();
  session.Output().Fail("cannot read " + AnsiToUtf8(path));
  return std::nullopt;
}

// Writes `text`, or deletes the file when it is empty.
int WriteText(CtlSession& session, const std::string& path, const std::string& text) {
  if (text.empty()) {
    (void)session.Ops().DeleteServerFile(path);  // a missing file is as good
    return kExitOk;
  }
  if (!session.Ops().WriteServerFile(path, text))
    return session.Output().Fail("cannot write " + AnsiToUtf8(path));
  return kExitOk;
}

bool HasLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

bool IsRights(std::string_view rights) {
  if (!rights.empty() && (rights.front() == '+' || rights.front() == '-')) rights.remove_prefix(1);
  return rights.find_first_not_of(kFolderRightsLetters) == std::string_view::npos;
}

}  // namespace

int RunSharedFolders(CtlSession& session, Arguments args) {
  CtlOutput& output = session.Output();
  const std::string path = session.Layout().Paths.ConfigDir + "sharedimap.dat";
  if (args.empty()) return output.Usage("shared needs list, add or delete");
  const std::string& verb = args[0];
  CommandArgs command;
  const Status parsed = command.Parse(args.subspan(1), {{"--mailbox"}, {}});
  if (!parsed.ok()) return output.Usage(parsed.message());
  const auto& positional = command.Positional();
  if (verb == "list" && !positional.empty()) return output.Usage("shared list takes no arguments");
  if (verb == "add" && (positional.size() < 2 || positional.size() > 3))
    return output.Usage("shared add needs ACCOUNT FOLDER [DOMAIN]");
  if (verb == "delete" && positional.size() != 1) return output.Usage("shared delete needs FOLDER");
  if (verb != "list" && verb != "add" && verb != "delete")
    return output.Usage("shared needs list, add or delete");

  const auto text = ReadText(session, path);
  if (!text) return kExitFailed;
  TSharedFolders folders(*text);
  if (verb == "list") {
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : folders.Items()) {
      const SharedFolderLine f = ParseSharedFolderLine(line);
      rows.push_back({f.Name, f.Account, f.Mailbox, f.Domain});
    }
    PrintRows(output, {"Folder", "Account", "Mailbox", "Domain"}, rows);
    return kExitOk;
  }
  if (verb == "add") {
    SharedFolderLine line{Utf8ToAnsi(positional[0]),
                          Utf8ToAnsi(command.Value("--mailbox").value_or("")),
                          Utf8ToAnsi(positional[1]),
                          positional.size() > 2 ? Utf8ToAnsi(positional[2]) : std::string()};
    for (std::string* field : {&line.Account, &line.Mailbox, &line.Name, &line.Domain})
      *field = Trim(*field);
    if (const auto refusal = CheckSharedFolderLine(line)) return output.Usage(*refusal);
    if (line.Account.empty() || line.Name.empty() ||
        HasLineBreak(line.Account + line.Mailbox + line.Name + line.Domain))
      return output.Usage("shared add needs a non-empty ACCOUNT and FOLDER on one line each");
    folders.Append(BuildSharedFolderLine(line));
    return WriteText(session, path, folders.Text());
  }
  const std::string folder = Trim(Utf8ToAnsi(positional[0]));
  bool removed = false;
  for (std::size_t i = folders.Count(); i-- > 0;)
    if (EqualsNoCase(ParseSharedFolderLine(folders.Items()[i]).Name, folder)) {
      folders.Remove(i);
      removed = true;
    }
  if (!removed) return output.Fail("no shared folder " + positional[0]);
  return WriteText(session, path, folders.Text());
}

int RunFolderAcl(CtlSession& session, Arguments args) {
  CtlOutput& output = session.Output();
  const bool get = !args.empty() && args[0] == "get" && args.size() == 3;
  const bool set = !args.empty() && args[0] == "set" && args.size() == 5;
  if (!get && !set)
    return output.Usage("acl needs get MAILBOX FOLDER or set MAILBOX FOLDER ACCOUNT RIGHTS");
  const std::string mailbox = Trim(Utf8ToAnsi(args[1]));
  const std::string folder = Trim(Utf8ToAnsi(args[2]));
  if (!IsAclName(folder)) return output.Usage("bad folder name " + args[2]);
  const auto owner = session.Ops().LookupAccount(mailbox);
  if (session.Ops().OperationFailed()) return output.Fail("cannot look up " + args[1]);
  const auto path = AclFilePath(session.Layout(), owner, mailbox);
  if (!path) return output.Fail(args[1] + " names no mailbox");
  const auto text = ReadText(session, *path);
  if (!text) return kExitFailed;
  if (get) {
    std::vector<std::vector<std::string>> rows;
    for (const FolderRightsEntry& entry : ReadFolderRights(*text, folder))
      rows.push_back({entry.Account, entry.Rights});
    PrintRows(output, {"Account", "Rights"}, rows);
    return kExitOk;
  }
  const std::string account = Trim(Utf8ToAnsi(args[3]));
  const std::string rights = Trim(args[4]);
  if (!IsAclName(account)) return output.Usage("bad account name " + args[3]);
  if (!IsRights(rights)) return output.Usage("RIGHTS are letters of lrswipcda, after + or -");
  // No rights at all remove the account's entry.
  const bool remove = rights.empty();
  return WriteText(session, *path, ChangeFolderRights(*text, folder, account, remove, rights));
}

int RunPathsSet(CtlSession& session, Arguments args) {
  CtlOutput& output = session.Output();
  if (args.size() < 2 || args[0] != "set") return output.Usage("paths set needs FIELD=VALUE...");
  const std::string path = session.Layout().Paths.ProgramDir + "path.cfg";
  const auto text = ReadText(session, path);
  if (!text) return kExitFailed;
  TLocalPaths paths = ReadLocalPaths(*text);
  for (const std::string& arg : args.subspan(1)) {
    const std::size_t equals = arg.find('=');
    int field = -1;
    for (int i = 0; i < kLocalPathFields && equals != std::string::npos; ++i)
      if (EqualsNoCase(kPathFieldNames[i], arg.substr(0, equals))) field = i;
    if (field < 0) return output.Usage("unknown path field in " + arg);
    const std::string value = Utf8ToAnsi(arg.substr(equals + 1));
    if (HasLineBreak(value)) return output.Usage("a path field is one line");
    paths.Fields[field] = LocalPathShown(field, value);
  }
  return WriteText(session, path, WriteLocalPaths(paths));
}

}  // namespace corvanta::ctl
