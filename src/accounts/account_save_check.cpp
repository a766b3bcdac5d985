/*
 * Checks an account before it is saved, plus alias-list helpers shared with imports.
 * PrepareAccountSave first writes the saved forms of the alias, mailbox and path into the record,
 * then runs the checks in order and returns the first problem. The store questions
 * (CheckMailboxConflict, CheckAliasFree) come only after the local checks pass. After each one,
 * OperationFailed tells a store failure from a real refusal.
 */
#include "accounts/account_save_check.h"

#include "platform/ansi_text.h"
#include "store/addressing/groups.h"
#include "store/addressing/wildcard.h"
#include "store/records/account_conversions.h"

namespace corvanta {
namespace {

namespace common = account::common;
namespace user = account::user;

// The default empty message serves PolicyRefused and OperationFailed.
SaveCheck Problem(SaveProblem problem, std::string message = {}) {
  return SaveCheck{problem, std::move(message)};
}

// Stores `value` in a text field; refused when it is longer than the field
// (cutting would save another value than the one checked).
bool SetWhole(AccountRecord& record, TextField field, std::string_view value) {
  // Capacity is compared in bytes, so Windows-1252 text counts one per character.
  if (value.size() > field.Capacity()) return false;
  record.Set(field, value);
  return true;
}

}  // namespace

std::vector<std::string> AliasList(std::string_view alias_field) {
  std::vector<std::string> aliases;
  for (const std::string& item : SplitAll(alias_field, ';')) {
    // For example, "Admin ; ;Info" gives "admin" and "info".
    std::string alias = LowerAnsi(Trim(item));
    if (!alias.empty()) aliases.push_back(std::move(alias));
  }
  return aliases;
}

std::string AddedAliases(std::string_view alias_field, std::string_view old_alias_field) {
  const std::vector<std::string> before = AliasList(old_alias_field);
  std::string added;
  for (const std::string& alias : AliasList(alias_field)) {
    bool known = false;
    for (const std::string& old_alias : before)
      known = known || alias == old_alias || WildcardMatch(alias, old_alias);
    if (known) continue;
    if (!added.empty()) added += ';';
    added += alias;
  }
  return added;
}

std::vector<std::string> WildcardAliases(std::string_view alias_field) {
  std::vector<std::string> patterns;
  for (std::string& alias : AliasList(alias_field)) {
    // Group references are skipped even when they hold "*" or "?".
    if (IsGroupReference(alias)) continue;
    if (alias.find_first_of("*?") != std::string::npos) patterns.push_back(std::move(alias));
  }
  return patterns;
}

std::string AliasAnsweredBy(const std::vector<std::string>& patterns,
                            std::string_view alias_field) {
  if (patterns.empty()) return {};
  // Aliases are the outer loop, so the result is the first answered alias in field order, not the
  // first pattern that matches.
  for (const std::string& alias : AliasList(alias_field)) {
    for (const std::string& pattern : patterns)
      if (WildcardMatch(alias, pattern)) return alias;
  }
  return {};
}

SaveCheck PrepareAccountSave(Operations& ops, AccountRecord& record, const SaveCheckInput& input,
                             const TMessageTexts& texts) {
  // The variant is read once; the user-only steps below all follow it.
  const bool is_user = VariantOf(record) == AccountVariant::User;
  // The trimmed, underscored alias is stored before any check, so the checks see what will be
  // saved.
  if (!SetWhole(record, common::Alias,
                records::BlanksToUnderscores(Trim(record.Get(common::Alias)))))
    return Problem(SaveProblem::BadField, "Alias holds at most 255 characters");
  const std::string alias = record.Get(common::Alias);
  std::string mailbox;
  if (is_user) {
    record.Set(user::Mailbox, records::BlanksToUnderscores(Trim(record.Get(user::Mailbox))));
    const std::string path = records::MailboxPathForSave(record.Get(user::MailBoxPath));
    if (!SetWhole(record, user::MailBoxPath, path))
      return Problem(SaveProblem::BadField, "MailBoxPath holds at most 255 characters");
    if (Status status = records::CheckMailboxPath(path); !status.ok())
      return Problem(SaveProblem::BadField, status.message());
    mailbox = record.Get(user::Mailbox);
    if (!records::CheckMailboxCharacters(mailbox).ok())
      return Problem(SaveProblem::BadCharacters, texts.cInvalidChar);
  }
  if (!records::CheckAliasCharacters(alias).ok())
    return Problem(SaveProblem::BadCharacters, texts.cInvalidChar);

  const std::string password = is_user ? record.Get(user::Password) : std::string();
  // The confirmation must match byte for byte; letter case counts.
  if (is_user && input.confirmation && *input.confirmation != password)
    return Problem(SaveProblem::PasswordConfirmation, texts.cCheckConfirm);
  if (records::FirstAlias(alias).empty() || (is_user && mailbox.empty()))
    return Problem(SaveProblem::NotFilled, texts.cBeNameAlias);

  if (is_user) {
    // A new account always counts as changed. A mailbox differing only in letter case does not.
    const bool login_changed = !input.old ||
                               !EqualsNoCase(input.old->Get(user::Mailbox), mailbox) ||
                               input.old->Get(user::Password) != password;
    if (login_changed) {
      // True means a conflict. OperationFailed is asked only when none was reported, to tell a
      // failed call from a clear answer.
      if (ops.CheckMailboxConflict(mailbox, password, alias, input.domain_index))
        return Problem(SaveProblem::MailboxPassword, texts.cMailboxPassword);
      if (ops.OperationFailed()) return Problem(SaveProblem::OperationFailed);
    }
    // This runs for every user, whether the login changed or not.
    if (input.accept_weak_password && !input.accept_weak_password(password))
      return Problem(SaveProblem::PolicyRefused);
    if (!records::CheckForwardNotToSelf(Trim(record.Get(user::ForwardTo)), alias, input.domain)
             .ok())
      return Problem(SaveProblem::ForwardToSelf, texts.cUserForwardToIncorrect);
  }

  // A new account asks for its whole alias field. For an existing one, a change of letter case
  // alone asks nothing; otherwise only the added aliases are asked. Old "info" and new
  // "info;sales" ask "sales".
  std::string asked = alias;
  if (input.old) {
    asked = EqualsNoCase(input.old->Get(common::Alias), alias)
                ? std::string()
                : AddedAliases(alias, input.old->Get(common::Alias));
  }
  // A false answer may be a failed call, so OperationFailed is checked before calling the alias
  // taken.
  if (!asked.empty() && !ops.CheckAliasFree(input.domain, asked)) {
    if (ops.OperationFailed()) return Problem(SaveProblem::OperationFailed);
    return Problem(SaveProblem::AliasTaken, texts.cCheckAliasDuplicity);
  }
  // A default SaveCheck has problem None, so ok() is true.
  return {};
}

}  // namespace corvanta
