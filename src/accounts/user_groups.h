#pragma once
// User groups ("usergroups.dat" in the configuration folder): named lists
// of addresses and domains with a settings text in the account-defaults
// format (store/account_defaults.h) that can be applied to every member's
// account.
//
// The file is a text of sections, each line ended by CR LF:
//   "[" name "]"
//   "Settings=" the settings text in Base64 (standard alphabet, no breaks)
//   one item per line: an address (with "@") or a domain name, meaning
//   every user of that domain
//   an empty line
// Reading trims the lines; a group's first non-empty line gives its name
// (the text between its first and last character), a "Settings=" line its
// settings, other lines are items, and an empty line ends the group. Empty
// items are never written, so a group reads back as it was written.

#include <string>
#include <string_view>
#include <vector>

#include "link/operations.h"

namespace corvanta {

inline constexpr std::string_view kUserGroupsFile = "usergroups.dat";

struct UserGroup {
  std::string name;
  std::string settings;  // an account-defaults text
  std::vector<std::string> items;
  friend bool operator==(const UserGroup&, const UserGroup&) = default;
};

std::vector<UserGroup> ParseUserGroups(std::string_view text);
std::string FormatUserGroups(const std::vector<UserGroup>& groups);

// The items as the group list shows them: joined by "; ", the first 127
// characters.
std::string UserGroupItemsText(const UserGroup& group);
// Items from an edit's text: one per line, trimmed, empty lines dropped.
std::vector<std::string> UserGroupItemsFromText(std::string_view text);

struct UserGroupApply {
  int applied = 0;                   // accounts saved
  std::vector<std::string> missing;  // addresses no account answers to
  bool failed = false;               // a store operation failed (it showed its error)
};

// Applies the group's settings to its members' accounts: the settings go
// into a template file in the configuration folder (on the server in
// remote mode), each domain item stands for the domain's users (kind 0),
// and each account is read by the domain's account walk, completed from the
// template (ApplyDefaults, CmdApplyDefaults remotely) and saved at its
// position. The template is deleted afterwards. A failed save is reported
// and the next account follows.
UserGroupApply ApplyUserGroup(Operations& ops, const UserGroup& group);

}  // namespace corvanta
