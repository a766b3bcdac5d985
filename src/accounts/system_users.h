#pragma once
// The system's users for the "Import Windows NT Users..." import: the
// user database the name service switch offers (getpwent: /etc/passwd and
// whatever directory nsswitch.conf adds), regular users only.
//
// A regular user has a UID at or above UID_MIN of /etc/login.defs (1000
// when the file or the key is missing) and a login shell (not one whose
// name ends in "nologin" or "false"). The full name is the first
// comma-separated field of GECOS. Names are turned from UTF-8 into the
// records' Windows-1252. The system never gives out passwords: every
// imported user gets a generated one.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/account_transfer.h"
#include "accounts/password_policy.h"
#include "shell/strings/message_texts.h"

namespace corvanta {

inline constexpr int kDefaultUidMin = 1000;
inline constexpr std::string_view kLoginDefsPath = "/etc/login.defs";

struct SystemUser {
  std::string logon;      // the user name
  std::string full_name;  // GECOS up to its first ","; may be empty
  bool operator==(const SystemUser&) const = default;
};

// UID_MIN of a login.defs text; `fallback` when it has none.
int UidMinOf(std::string_view login_defs, int fallback = kDefaultUidMin);
// UID_MIN of the file at `path` (the default when it cannot be read).
int ReadUidMin(std::string_view path = kLoginDefsPath);
// True for a shell a person logs in with (not empty, not *nologin, not *false).
bool IsLoginShell(std::string_view shell);

// The regular users, in the order the name service gives them.
std::vector<SystemUser> ListSystemUsers(int uid_min);

struct SystemUsersImportOptions {
  std::string domain;         // the target domain (table name)
  int auth_mode = 0;          // AuthMode of the new accounts
  bool use_defaults = false;  // start from the domain's account defaults
  PasswordPolicy policy;      // for the generated passwords
  RandomBelow random = SecureRandomBelow;
  const TMessageTexts* texts = nullptr;  // the save checks' messages
  WalkProgress progress;                 // users done out of all; false cancels
};

struct SystemUsersImportResult {
  int imported = 0;
  // Logon names an account of the domain already answers to (a wildcard
  // alias such as "adm*" included).
  std::vector<std::string> existing;
  // Users the save checks refused: the logon name and the message.
  std::vector<std::pair<std::string, std::string>> refused;
  bool cancelled = false;
  bool failed = false;  // the domain is gone or a store operation failed (it showed why)
  bool ok() const { return !failed && !cancelled; }
};

// The record of one user: `base` with AuthMode, Alias and Mailbox (the
// logon name in lower case, the mailbox cut to 127), MailBoxPath (domain
// "\" name "\"), Name (the full name, or the alias when it is empty),
// Password and the user kind.
AccountRecord SystemUserRecord(const SystemUser& user, const AccountRecord& base,
                               std::string_view domain, int auth_mode, std::string_view password);

// Creates an account for each user not yet answered to by an account of
// the domain, after the account editor's save checks; added at the end of
// the domain with the batch's writes flushed once at its end.
SystemUsersImportResult ImportSystemUsers(Operations& ops, const std::vector<SystemUser>& users,
                                          const SystemUsersImportOptions& options);

}  // namespace corvanta
