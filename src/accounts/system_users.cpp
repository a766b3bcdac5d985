/*
 * Lists the system's login users and imports them as user accounts of one domain. UidMinOf and
 * ReadUidMin find the lowest user ID to list, and ListSystemUsers walks the password database
 * under a lock. SystemUserRecord builds each account from a base record, which holds the defaults
 * when they are asked for. ImportSystemUsers first gathers the domain's wildcard aliases and then
 * skips, refuses or saves each user in turn. The file writes of the batch are synced once, at the
 * end.
 */
#include "accounts/system_users.h"

#include <pwd.h>
#include <sys/types.h>

#include <mutex>

#include "accounts/account_save_check.h"
#include "accounts/domain_save.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "platform/file_io.h"

namespace corvanta {
namespace {

constexpr int kProgressStep = 10;
// The file is read only up to 1 MiB.
constexpr std::size_t kMaxLoginDefs = 1 << 20;

// getpwent walks one process-wide cursor.
std::mutex passwd_walk;

}  // namespace

int UidMinOf(std::string_view login_defs, int fallback) {
  int value = fallback;
  for (const std::string& raw : SplitAll(login_defs, '\n')) {
    const std::string line = Trim(raw);
    if (line.empty() || line.front() == '#') continue;
    const std::size_t blank = line.find_first_of(" \t");
    // The key must be exactly "UID_MIN", in upper case, followed by a blank. A line with no blank,
    // such as "UID_MIN" alone, is skipped.
    if (blank == std::string::npos || line.substr(0, blank) != "UID_MIN") continue;
    const std::string number = Trim(std::string_view(line).substr(blank));
    // A value of more than nine digits is skipped, so std::stoi never leaves the int range.
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos ||
        number.size() > 9)
      continue;
    value = std::stoi(number);  // the last setting counts, as for the shadow tools
  }
  return value;
}

int ReadUidMin(std::string_view path) {
  const FileContent content = ReadFileBytes(path, kMaxLoginDefs);
  // An unreadable file gives kDefaultUidMin, without parsing anything.
  return content.outcome == ReadOutcome::Read ? UidMinOf(content.data) : kDefaultUidMin;
}

bool IsLoginShell(std::string_view shell) {
  const std::string trimmed = Trim(shell);
  if (trimmed.empty()) return false;
  // Only the name after the last "/" is tested; with no "/", find_last_of gives npos and npos + 1
  // is 0, so the whole string is used. For example, "/usr/sbin/nologin" and "/bin/false" are
  // refused, while "/bin/bash" passes.
  const std::string_view name = std::string_view(trimmed).substr(trimmed.find_last_of('/') + 1);
  return !name.ends_with("nologin") && name != "false";
}

std::vector<SystemUser> ListSystemUsers(int uid_min) {
  std::vector<SystemUser> users;
  const std::lock_guard<std::mutex> lock(passwd_walk);
  ::setpwent();
  // Entries without a name, with a UID below uid_min or with a non-login shell are skipped. The
  // full name is the GECOS text before its first comma.
  while (const passwd* entry = ::getpwent()) {
    if (entry->pw_name == nullptr || entry->pw_name[0] == '\0') continue;
    if (entry->pw_uid < static_cast<uid_t>(uid_min)) continue;
    if (!IsLoginShell(entry->pw_shell ? entry->pw_shell : "")) continue;
    SystemUser user;
    user.logon = Utf8ToAnsi(entry->pw_name);
    const std::string_view gecos = entry->pw_gecos ? entry->pw_gecos : "";
    user.full_name = Trim(Utf8ToAnsi(gecos.substr(0, gecos.find(','))));
    users.push_back(std::move(user));
  }
  ::endpwent();
  return users;
}

AccountRecord SystemUserRecord(const SystemUser& user, const AccountRecord& base,
                               std::string_view domain, int auth_mode, std::string_view password) {
  AccountRecord record = base;
  SetVariant(record, AccountVariant::User);
  // The alias is the trimmed logon in lower case. The mailbox takes at most its first 127
  // characters, the path is "domain\alias\", and the name falls back to the alias when the full
  // name is empty.
  const std::string alias = LowerAnsi(Trim(user.logon));
  record.Set(account::user::AuthMode, static_cast<std::uint8_t>(auth_mode));
  record.Set(account::common::Alias, alias);
  record.Set(account::user::Mailbox, alias.substr(0, 127));
  record.Set(account::user::MailBoxPath, std::string(domain) + "\\" + alias + "\\");
  record.Set(account::common::Name, user.full_name.empty() ? alias : user.full_name);
  record.Set(account::user::Password, password);
  return record;
}

SystemUsersImportResult ImportSystemUsers(Operations& ops, const std::vector<SystemUser>& users,
                                          const SystemUsersImportOptions& options) {
  SystemUsersImportResult result;
  const int index = FindDomainNoCase(ops.Domains(), LowerAnsi(options.domain));
  // An unknown domain or missing texts fails the whole import before any user is read.
  if (index < 0 || options.texts == nullptr) {
    result.failed = true;
    return result;
  }
  const std::string domain = ops.Domains().GetDomainName(index);
  AccountRecord base;
  if (options.use_defaults && !ops.ApplyDefaults(base, "", domain)) {
    result.failed = true;
    return result;
  }
  // CmdCheckAliasFree compares whole aliases, so the domain's wildcard
  // aliases ("adm*" answers to admin) are gathered once, here.
  std::vector<std::string> wildcards;
  // If BeginAccounts returns false, the walk is skipped and no wildcard aliases are gathered.
  if (ops.BeginAccounts(domain, 0, {})) {
    while (const std::optional<WalkedAccount> account = ops.NextAccount()) {
      for (std::string& pattern : WildcardAliases(account->record.Get(account::common::Alias)))
        wildcards.push_back(std::move(pattern));
    }
    const bool broken = ops.OperationFailed();
    ops.EndAccounts();
    if (broken) {
      result.failed = true;
      return result;
    }
  }
  // The new accounts' files are flushed once, after the batch.
  DeferredFileSync batch;
  const int total = static_cast<int>(users.size());
  for (int i = 0; i < total; ++i) {
    // Progress is reported before every tenth user, starting with the first, and returning false
    // cancels the rest. The closing call with (total, total) is made only when the result is ok.
    if (options.progress && i % kProgressStep == 0 && !options.progress(i, total)) {
      result.cancelled = true;
      break;
    }
    const SystemUser& user = users[static_cast<std::size_t>(i)];
    // A password is generated for every user, including those skipped afterwards as existing.
    AccountRecord record = SystemUserRecord(user, base, domain, options.auth_mode,
                                            GeneratePassword(options.policy, options.random));
    const std::string alias = record.Get(account::common::Alias);
    // A user an account already answers to (a wildcard alias included) is
    // left as it is.
    if (!AliasAnsweredBy(wildcards, alias).empty()) {
      result.existing.push_back(user.logon);
      continue;
    }
    // A failed operation ends the batch, while a plain "not free" counts the user as existing.
    if (!ops.CheckAliasFree(domain, alias)) {
      if (ops.OperationFailed()) {
        result.failed = true;
        break;
      }
      result.existing.push_back(user.logon);
      continue;
    }
    SaveCheckInput input;
    input.domain_index = index;
    input.domain = domain;
    const SaveCheck check = PrepareAccountSave(ops, record, input, *options.texts);
    if (check.problem == SaveProblem::OperationFailed) {
      result.failed = true;
      break;
    }
    if (check.problem == SaveProblem::AliasTaken) {
      result.existing.push_back(user.logon);
      continue;
    }
    if (!check.ok()) {
      result.refused.emplace_back(user.logon, check.message);
      continue;
    }
    if (!ops.SaveAccount(index, record, -1)) {
      result.failed = true;
      break;
    }
    ++result.imported;
  }
  // A batch whose final sync fails is marked failed, even after a cancellation or earlier saves.
  if (!batch.Finish()) result.failed = true;
  if (options.progress && result.ok()) (void)options.progress(total, total);
  return result;
}

}  // namespace corvanta
