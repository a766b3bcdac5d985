/*
 * Writes, changes or removes a user account's entry in an LDAP directory. MirrorAccount takes the
 * Mirror lock and has LoadConfig make the configuration ready. It then checks the bypass list,
 * opens and binds a fresh LdapClient, and deletes, replaces or adds the entry that
 * BuildDirectoryEntry builds. RequestReload only marks the configuration stale under the same
 * lock, and the next operation rereads it. Failures become MirrorOutcome values whose text has the
 * bind password blanked out.
 */
#include "store/directory/ldap_directory_mirror.h"

#include <mutex>

#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "store/addressing/bypass_list.h"
#include "store/directory/directory_entry.h"
#include "store/file_catalogue.h"
#include "store/records/account_record.h"
#include "store/settings/settings_store.h"
#include "store/store_locks.h"
#include "store/text_conventions.h"

namespace corvanta {

namespace f = settings_fields;

namespace {

constexpr std::string_view kBypassFile = "ldapbypass.dat";

// The outcome carries both the full sentence and the bare reason.
MirrorOutcome Fail(std::string_view address, const std::string& why) {
  return {MirrorResult::Failed,
          "The directory entry of " + std::string(address) + " was not updated: " + why + ".", why};
}

// The failure texts go to the console and to admind's log: whatever the
// directory or libldap put in them, the bind password is blanked out.
std::string WithoutSecret(std::string text, const std::string& secret) {
  if (secret.empty()) return text;
  // The search resumes three characters on, just past the "***" just written, so the replacement
  // itself is never searched again.
  for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3))
    text.replace(at, secret.size(), "***");
  return text;
}

}  // namespace

LdapDirectoryMirror::LdapDirectoryMirror(SettingsStore& settings, StoreLocks& locks,
                                         std::chrono::milliseconds timeout)
    : settings_(settings), locks_(locks), timeout_(timeout) {}

void LdapDirectoryMirror::RequestReload() {
  // The same lock MirrorAccount holds, so the flag never changes in the middle of an operation.
  std::lock_guard<std::recursive_mutex> lock(locks_.Get(StoreLock::Mirror));
  config_.ReloadNeeded = true;
}

std::string LdapDirectoryMirror::LoadConfig() {
  const std::string program_dir = settings_.Layout().Paths.ProgramDir;
  const std::string folder =
      config_.DirectoryBaseFolder.empty() ? program_dir : config_.DirectoryBaseFolder;
  const std::string path = folder + std::string(files::kSlapdConf);
  // An edit of "slapd.conf" (here or by another program) is seen at once.
  if (!config_.ReloadNeeded && config_.stamp != StatFile(path)) config_.ReloadNeeded = true;
  // A failed read is an error only when it left no suffix. A file that has vanished keeps the
  // values of the earlier read, and the mirror goes on with them.
  if (config_.ReloadNeeded && !ReadDirectoryConfig(program_dir, config_) &&
      config_.UserSuffix.empty())
    return FileExists(path) ? path + " cannot be read" : path + " does not exist";
  if (config_.UserSuffix.empty()) return path + " names no suffix";
  return {};
}

MirrorOutcome LdapDirectoryMirror::MirrorAccount(const AccountRecord& record,
                                                 std::string_view domain, MirrorOperation operation,
                                                 const AccountRecord* previous) {
  // Only accounts of kind 0 are mirrored. Any other kind gets a default outcome before the lock is
  // taken or the directory contacted.
  if (record.Get(account::common::AccountKind) != 0) return {};
  std::lock_guard<std::recursive_mutex> lock(locks_.Get(StoreLock::Mirror));
  if (std::string missing = LoadConfig(); !missing.empty())
    return Fail(BuildDirectoryEntry(record, domain, "").address, missing);
  const DirectoryEntry current = BuildDirectoryEntry(record, domain, config_.UserSuffix);
  const auto fail = [this](std::string_view address, const std::string& why) {
    return Fail(address, WithoutSecret(why, AnsiToUtf8(config_.RootPassword)));
  };

  const ServerPaths& paths = settings_.Layout().Paths;
  const std::string bypass = paths.ConfigDir + std::string(kBypassFile);
  if (FileExists(bypass)) {
    // The account's address fills both address fields of the message. When the list exists, the
    // account is mirrored only if the list matches that message; otherwise a default outcome is
    // returned and nothing is written.
    BypassMessage message{current.address, current.address, 1, "", ""};
    BypassContext context{paths.ConfigDir, settings_.Domains().GetDomainName(0), nullptr};
    if (!MatchBypassList(bypass, message, context)) return {};
  }

  const SettingsRecord& s = settings_.Record();
  // With BindToIPs set, the first ";"-separated item of BindIPs is the host; otherwise, or when
  // that item is empty, "localhost" is used.
  std::string host = s.Get(f::BindToIPs) ? SplitItem(s.Get(f::BindIPs), 0, ';') : std::string();
  if (host.empty()) host = "localhost";
  // A stored port of 0 means the standard LDAP port 389.
  const int port = s.Get(f::LDAPPort) == 0 ? 389 : s.Get(f::LDAPPort);
  const std::string where = "the directory at " + host + ":" + std::to_string(port);

  LdapClient client(timeout_);
  LdapResult r = client.Open(host, port, config_.Security, AnsiToUtf8(config_.RootDN),
                             AnsiToUtf8(config_.RootPassword), config_.CaFile);
  if (!r.ok()) return fail(current.address, where + ": " + r.error);

  if (operation == MirrorOperation::Delete) {
    r = client.Delete(current.dn);
    // An entry that is already gone counts as deleted, so deleting twice succeeds.
    if (!r.ok() && r.code != kLdapNoSuchObject)
      return fail(current.address, where + ": " + r.error);
    return {MirrorResult::Written, "", ""};
  }
  // A renamed account leaves its old entry behind unless it goes here.
  if (previous != nullptr && previous->Get(account::common::AccountKind) == 0) {
    const DirectoryEntry old = BuildDirectoryEntry(*previous, domain, config_.UserSuffix);
    if (LowerAnsi(old.dn) != LowerAnsi(current.dn)) {
      r = client.Delete(old.dn);
      if (!r.ok() && r.code != kLdapNoSuchObject) return fail(old.address, where + ": " + r.error);
    }
  }
  if (operation == MirrorOperation::Modify) {
    r = client.Replace(current.dn, current.attributes);
    // Replacing a missing entry falls through to the add below, so a Modify can create the entry.
    if (r.code != kLdapNoSuchObject) {
      if (!r.ok()) return fail(current.address, where + ": " + r.error);
      return {MirrorResult::Written, "", ""};
    }
  }
  std::vector<LdapAttribute> present;
  // Attributes with no values, such as an empty givenName, are left out of the add. The replace
  // path sends every attribute, so an empty list there removes the old values.
  for (const LdapAttribute& a : current.attributes)
    if (!a.values.empty()) present.push_back(a);
  r = client.Add(current.dn, present);
  // An entry that is there already (a second synchronisation) is brought up to date.
  if (r.code == kLdapAlreadyExists) r = client.Replace(current.dn, current.attributes);
  if (!r.ok()) return fail(current.address, where + ": " + r.error);
  return {MirrorResult::Written, "", ""};
}

}  // namespace corvanta
