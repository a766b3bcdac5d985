#pragma once
// The checks an account passes before it is saved, in their order, shared
// by the account editor and `corvanta-ctl account set/add`:
//  1. allowed characters of the alias (and of a user's mailbox), and a
//     mailbox path without "." or ".." folders;
//  2. a user's password equals its confirmation (when one is given);
//  3. the alias (and a user's mailbox) filled;
//  4. for a new user, or one whose mailbox (letter case aside) or password
//     changed: no other account a simple login reaches has the same mailbox
//     and password (CmdCheckLoginConflict);
//  5. the password policy, when the caller passes a policy question;
//  6. a user does not forward to itself;
//  7. the aliases a new account has, or an existing one gained, are free
//     in the domain (CmdCheckAliasFree), asked exactly once.
// Before checking, the record gets the forms it is saved in: blanks in the
// alias and the mailbox become "_", a MailBoxPath gets its trailing "\".

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/operations.h"
#include "shell/strings/message_texts.h"
#include "store/records/account_record.h"

namespace corvanta {

// The lower-case, trimmed, non-empty items of an Alias field.
std::vector<std::string> AliasList(std::string_view alias_field);
// The aliases of `alias_field` that `old_alias_field` does not have: those
// no old alias equals or matches as a wildcard (letter case aside),
// ";"-joined.
std::string AddedAliases(std::string_view alias_field, std::string_view old_alias_field);
// The wildcard items of an Alias field ("*" or "?" in them, group
// references aside), lower case.
std::vector<std::string> WildcardAliases(std::string_view alias_field);
// The first alias of `alias_field` that one of `patterns` (lower-case
// wildcard items) matches; empty when none does. CmdCheckAliasFree
// compares whole aliases only, so an import asks this as well before it
// adds an account a wildcard alias of the domain already answers for.
std::string AliasAnsweredBy(const std::vector<std::string>& patterns,
                            std::string_view alias_field);

enum class SaveProblem {
  None,
  BadCharacters,
  BadField,  // a value does not fit its field (message says which)
  PasswordConfirmation,
  NotFilled,
  MailboxPassword,
  PolicyRefused,  // the administrator declined the weak password; no message
  ForwardToSelf,
  AliasTaken,
  OperationFailed,  // the store or the link failed and said so
};

struct SaveCheck {
  SaveProblem problem = SaveProblem::None;
  std::string message;  // what to show; empty for PolicyRefused and OperationFailed
  bool ok() const { return problem == SaveProblem::None; }
};

struct SaveCheckInput {
  int domain_index = -1;
  std::string domain;
  // The stored record of an existing account; null for a new one.
  const AccountRecord* old = nullptr;
  // The password confirmation of a user; nothing skips step 2 (several
  // accounts edited at once, the command line).
  std::optional<std::string> confirmation;
  // Step 5: called with the password; it checks the policy and, when the
  // policy refuses the password, asks. False stops. Null skips the step.
  std::function<bool(const std::string& password)> accept_weak_password;
};

// Normalizes `record` for saving and runs the checks. `texts` gives the
// messages.
SaveCheck PrepareAccountSave(Operations& ops, AccountRecord& record, const SaveCheckInput& input,
                             const TMessageTexts& texts);

}  // namespace corvanta
