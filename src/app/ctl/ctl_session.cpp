#include "app/ctl/ctl_session.h"

#include "app/ctl/ctl_login.h"
#include "app/ctl/ctl_texts.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "platform/file_io.h"
#include "platform/win_path.h"

namespace corvanta::ctl {

std::string CtlMessages::Text(OperationText id) const {
  switch (id) {
    case OperationText::FileIOError:
      return Texts().cCommandErr;
    case OperationText::RemoteOperationError:
      return Texts().cCommandTCPErr;
    case OperationText::RemoteBackupQuestion:
      return Texts().cRemoteBackupQuestion;
    case OperationText::BackupSuccessful:
      return Texts().cBackupOk;
    case OperationText::BackupFailure:
      return Texts().cBackupError;
  }
  return {};
}

bool CtlMessages::AskYesNo(std::string_view text) {
  output_.Note(std::string(text) + " (answered no)");
  return false;
}

CtlSession::CtlSession(CtlOutput& output, const std::string& library_dir)
    : output_(output), messages_(output), account_db_(std::vector<std::string>{library_dir}) {
  settings_ =
      std::make_unique<SettingsStore>(layout_, locks_, SettingsServices{&account_db_, nullptr, {}});
  mirror_ = std::make_unique<LdapDirectoryMirror>(*settings_, locks_);
  store_ = std::make_unique<Store>(*settings_, locks_, account_db_, services_, *mirror_);
  // The installation's address resolution: the account lookups, alias and
  // mailbox checks of the operations, and the store's domain lookups.
  resolver_ = std::make_unique<AddressResolver>(*store_);
  link_ = std::make_unique<LinkSession>(locks_);
  link_->Hooks.OnCommandError = [this](std::string_view text) { output_.Note(text); };
  operations_ =
      std::make_unique<Operations>(*link_, *store_, services_, messages_, resolver_.get());
}

CtlSession::~CtlSession() {
  // The walk's cursor and the connection go before the store they use.
  operations_.reset();
  services_.Attach(nullptr);
  if (link_) link_->CloseConnection();
  link_.reset();
  resolver_.reset();
}

Status CtlSession::OpenLocal(const std::string& home) {
  if (!FolderExists(FromNativePath(home))) return Status::Error("no installation folder " + home);
  layout_.ResolveStartupPaths(FromNativePath(home), shares_);
  // A folder without settings would be taken for a fresh installation and
  // get configuration files written into it: a mistyped folder must not.
  if (!FileExists(layout_.Paths.ConfigDir + std::string(kSettingsFileName)))
    return Status::Error("no installation in " + home + " (create one with init)");
  // The operations' load reports its own failures and messages.
  if (!operations_->LoadSettings()) return Status::Error("cannot read the settings of " + home);
  if (const int removed = store_->RemoveStaleTempFiles())
    output_.Note("removed " + std::to_string(removed) +
                 " temporary files left by interrupted saves");
  AttachServices(home);
  return Status::Ok();
}

Status CtlSession::CreateLocal(const std::string& home) {
  layout_.ResolveStartupPaths(FromNativePath(home), shares_);
  if (FileExists(layout_.Paths.ConfigDir + std::string(kSettingsFileName)))
    return Status::Error(home + " holds an installation already");
  // A fresh load keeps the built-in settings; the second load applies the
  // load rules to what the first save wrote (folders filled in, for one),
  // so the files are in the form every later load and save keeps.
  for (int round = 0; round < 2; ++round) {
    if (!operations_->LoadSettings()) return Status::Error("cannot write the settings of " + home);
    // Every folder relative to the installation, so that a copy of it does
    // not point at the original's folders (the load would fill in the
    // archive folder as an absolute path).
    if (round == 0) settings_->Record().Set(settings_fields::ArchivePath, "archive\\");
    if (!operations_->SaveSettings()) return Status::Error("cannot write the settings of " + home);
  }
  const ServerPaths& p = layout_.Paths;
  for (const std::string* folder :
       {&p.ConfigDir, &p.MailDir, &p.LogDir, &p.TempDir, &p.ArchiveDir, &p.HtmlDir, &p.HtmlTempDir,
        &p.SpamDir, &p.CalendarDir, &p.ForwardDir, &p.RetryDir}) {
    if (!EnsureFolder(*folder)) return Status::Error("cannot create " + NativePath(*folder));
  }
  AttachServices(home);
  return Status::Ok();
}

void CtlSession::AttachServices(const std::string& home) {
  installation_services_ =
      std::make_unique<InstallationServices>(home.ends_with('/') ? home : home + "/");
  services_.Attach(&installation_services_->services());
}

Status CtlSession::OpenRemote(const std::string& home, const GlobalOptions& options,
                              std::string_view password, const KnownHosts& known_hosts) {
  layout_.ResolveStartupPaths(FromNativePath(home), shares_);
  std::string note;
  const Status status =
      LogOn(*link_, options, Utf8ToAnsi(options.user), password, known_hosts, note);
  if (!note.empty()) output_.Note(note);
  if (!status.ok()) return status;
  operations_->SetRemoteMode(true);
  // Domain indexes are the server's: its table replaces the empty local one.
  if (!operations_->RefreshDomainTable())
    return Status::Error("cannot read the server's domain table");
  return Status::Ok();
}

int CtlSession::DomainIndex(std::string_view name) {
  DomainTable& table = Domains();
  const std::string wanted = Trim(name);
  for (int i = 0; i < table.Count(); ++i)
    if (EqualsNoCase(table.GetDomainName(i), wanted)) return i;
  return -1;
}

std::vector<std::string> CtlSession::DomainNames() {
  std::vector<std::string> names;
  DomainTable& table = Domains();
  for (int i = 0; i < table.Count(); ++i) names.push_back(table.GetDomainName(i));
  return names;
}

bool CtlSession::CommitDomainTable() {
  if (Remote()) return operations_->RefreshDomainTable();
  return operations_->SaveSettings();
}

bool CtlSession::WalkAccounts(std::string_view domain, int start,
                              const std::function<bool(const WalkedAccount&)>& visit) {
  if (!operations_->BeginAccounts(domain, 0, {}, start)) {
    // A domain without accounts has nothing to open; a lost connection is
    // a failure.
    return !Remote() || link_->IsConnected();
  }
  bool ok = true;
  while (true) {
    const auto account = operations_->NextAccount();
    if (!account) {
      ok = !operations_->OperationFailed();
      break;
    }
    if (!visit(*account)) break;
  }
  operations_->EndAccounts();
  return ok;
}

}  // namespace corvanta::ctl
