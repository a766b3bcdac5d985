/*
 * Converts user groups to and from their text format and applies a group's settings to the
 * accounts it names. Each group is a block ended by a blank line: a name line, a Settings= line
 * holding the settings in base64, and then one item per line. ApplyUserGroup resolves each item to
 * a domain and to either all users or named local parts. It writes the settings to a temporary
 * server file, applies that file to every matched account and saves it, then deletes the file.
 */
#include "accounts/user_groups.h"

#include <map>

#include "accounts/account_save_check.h"
#include "accounts/domain_save.h"
#include "platform/ansi_text.h"
#include "platform/base64.h"

namespace corvanta {
namespace {

constexpr std::string_view kSettingsKey = "Settings=";
constexpr std::size_t kItemsTextLimit = 127;

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  // Splits on LF only, so any CR stays in the piece. Using `<=` yields a last, possibly empty
  // piece: "a\nb" gives {"a","b"}, "a\n" gives {"a",""} and empty text gives {""}.
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace

std::vector<UserGroup> ParseUserGroups(std::string_view text) {
  std::vector<UserGroup> groups;
  bool open = false;
  for (std::string_view raw : Lines(text)) {
    const std::string line = Trim(raw);
    // A blank line closes the current group, so the next non-blank line opens a new one.
    if (line.empty()) {
      open = false;
      continue;
    }
    if (!open) {
      UserGroup group;
      // The name is the line without its first and last characters, e.g. "[Sales]" gives "Sales".
      // The brackets are not checked, and a one-character line gives an empty name.
      if (line.size() >= 2) group.name = line.substr(1, line.size() - 2);
      groups.push_back(std::move(group));
      open = true;
    } else if (StartsWithNoCase(line, kSettingsKey)) {
      groups.back().settings =
          Base64Decode(std::string_view(line).substr(kSettingsKey.size())).value_or(std::string());
    } else {
      groups.back().items.push_back(line);
    }
  }
  return groups;
}

std::string FormatUserGroups(const std::vector<UserGroup>& groups) {
  std::string text;
  for (const UserGroup& group : groups) {
    text += "[" + group.name + "]\r\n";
    // A Settings= line is written even for empty settings. The blank line after each group lets
    // ParseUserGroups split the groups again, and an empty vector gives empty text.
    text += std::string(kSettingsKey) + Base64Encode(group.settings) + "\r\n";
    for (const std::string& item : group.items) {
      const std::string trimmed = Trim(item);
      if (!trimmed.empty()) text += trimmed + "\r\n";
    }
    text += "\r\n";
  }
  return text;
}

std::string UserGroupItemsText(const UserGroup& group) {
  std::string text;
  for (const std::string& item : group.items) {
    if (!text.empty()) text += "; ";
    text += item;
    // Stops adding items once the limit is reached and then cuts the text to the limit, so the
    // last item may be cut short.
    if (text.size() >= kItemsTextLimit) break;
  }
  return text.substr(0, kItemsTextLimit);
}

std::vector<std::string> UserGroupItemsFromText(std::string_view text) {
  std::vector<std::string> items;
  for (std::string_view raw : Lines(text))
    if (std::string item = Trim(raw); !item.empty()) items.push_back(std::move(item));
  return items;
}

UserGroupApply ApplyUserGroup(Operations& ops, const UserGroup& group) {
  UserGroupApply result;
  // Which accounts of which domain: every user, or those answering to the
  // named local parts.
  struct Wanted {
    bool all_users = false;
    std::map<std::string, std::string> locals;  // lower-case local part -> the item
  };
  std::map<int, Wanted> wanted;
  for (const std::string& item : group.items) {
    // The last '@' separates the local part from the domain. An item without '@' names a whole
    // domain and selects all its users.
    const std::size_t at = item.rfind('@');
    const std::string domain = Trim(at == std::string::npos ? item : item.substr(at + 1));
    const int index = FindDomainNoCase(ops.Domains(), domain);
    if (index < 0) {
      result.missing.push_back(item);
      continue;
    }
    if (at == std::string::npos) {
      wanted[index].all_users = true;
    } else {
      // emplace keeps the first item when a local part repeats within one domain.
      wanted[index].locals.emplace(LowerAnsi(Trim(item.substr(0, at))), item);
    }
  }
  // When no item resolves to a domain, nothing is written or applied.
  if (wanted.empty()) return result;

  const std::string folder = ops.Layout().Paths.ConfigDir;
  const auto name = ops.FindFreeFileName(folder, ".ugt", 0);
  // The settings go to a free-named .ugt file in ConfigDir, which ApplyDefaults receives by name.
  // If that file cannot be created or written, no account is changed.
  if (!name || !ops.WriteServerFile(folder + name->name, group.settings)) {
    result.failed = true;
    return result;
  }
  for (auto& [index, want] : wanted) {
    const std::string domain = ops.Domains().GetDomainName(index);
    std::vector<WalkedAccount> accounts;
    if (ops.BeginAccounts(domain, 0, {})) {
      while (std::optional<WalkedAccount> account = ops.NextAccount()) {
        const AccountRecord& record = account->record;
        // "All users" takes accounts whose kind is 0. Each matched alias is erased from locals, so
        // the entries still left after the walk are reported missing.
        bool take = want.all_users && record.Get(account::common::AccountKind) == 0;
        for (const std::string& alias : AliasList(record.Get(account::common::Alias)))
          if (want.locals.erase(alias) > 0) take = true;
        if (take) accounts.push_back(std::move(*account));
      }
      ops.EndAccounts();
    }
    // If BeginAccounts fails, every named local part of that domain is reported missing here.
    for (const auto& [local, item] : want.locals) result.missing.push_back(item);
    // Accounts are changed only after EndAccounts has closed the walk.
    for (WalkedAccount& account : accounts) {
      if (!ops.ApplyDefaults(account.record, name->name, "") ||
          !ops.SaveAccount(index, account.record, account.position)) {
        result.failed = true;
        // A failure marks the result failed, but the remaining accounts are still tried; applied
        // counts only the successes.
        continue;
      }
      ++result.applied;
    }
  }
  (void)ops.DeleteServerFile(folder + name->name);
  return result;
}

}  // namespace corvanta
