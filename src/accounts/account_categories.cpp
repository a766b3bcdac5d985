/*
 * Places accounts in the accounts tree and gives them icons, node texts, filters and a sort order.
 * The tree order lives in kCategories. Category, CategoryOfNewTag and VariantOfCategory index that
 * order after clamping. CategoryOfAccount switches over the account's variant, and AccountIcon
 * builds on it. MatchesFilter filters locally through ContainsNoCase, while AccountFilterText
 * builds the equivalent LIKE text for the account database to apply.
 */
#include "accounts/account_categories.h"

#include <algorithm>

#include "platform/ansi_text.h"
#include "store/records/account_conversions.h"

namespace corvanta {
namespace {

// Indexed by category, so the row order is the tree order. Row 4, Remote Accounts, has no
// AccountVariant: CategoryOfAccount never yields 4, and VariantOfCategory gives Unknown for it.
constexpr std::array<CategoryInfo, kCategoryCount> kCategories = {{
    {"Users", 1, EditorKind::User},
    {"Mailing Lists", 6, EditorKind::MailingList},
    {"List Servers", 12, EditorKind::ListServer},
    {"Executables", 4, EditorKind::Executable},
    {"Remote Accounts", 7, EditorKind::RemoteAccount},
    {"Static Routes", 5, EditorKind::StaticRoute},
    {"Notifications", 3, EditorKind::Notification},
    {"Catalogs", 13, EditorKind::Catalog},
}};

// Compares without copying either text: this runs for every account of a
// search.
bool ContainsNoCase(std::string_view text, std::string_view part) {
  if (part.empty()) return true;
  // Both sides pass through LowerAnsi, so letters match whatever their case.
  const auto same = [](char a, char b) { return LowerAnsi(a) == LowerAnsi(b); };
  return std::search(text.begin(), text.end(), part.begin(), part.end(), same) != text.end();
}

}  // namespace

const CategoryInfo& Category(int index) {
  // Out-of-range indices clamp instead of failing: -1 reads Users, 12 reads Catalogs.
  return kCategories[static_cast<std::size_t>(std::clamp(index, 0, kCategoryCount - 1))];
}

int CategoryOfAccount(const AccountRecord& record) {
  // No variant maps to category 4, and Unknown falls out to -1.
  switch (VariantOf(record)) {
    case AccountVariant::User:
      return 0;
    case AccountVariant::MailingList:
      return 1;
    case AccountVariant::ListServer:
      return 2;
    case AccountVariant::Executable:
      return 3;
    case AccountVariant::StaticRoute:
      return 5;
    case AccountVariant::Notification:
      return 6;
    case AccountVariant::Catalog:
      return 7;
    case AccountVariant::Unknown:
      break;
  }
  return -1;
}

int CategoryOfNewTag(int tag) {
  static constexpr int kCategoryOfTag[] = {0, 1, 2, 3, 4, 5, 6, 7};
  // Tags beyond 0..7 clamp, so tag 9 gives category 7.
  return kCategoryOfTag[std::clamp(tag, 0, 7)];
}

AccountVariant VariantOfCategory(int category) {
  static constexpr AccountVariant kVariants[] = {
      AccountVariant::User,         AccountVariant::MailingList, AccountVariant::ListServer,
      AccountVariant::Executable,   AccountVariant::Unknown,     AccountVariant::StaticRoute,
      AccountVariant::Notification, AccountVariant::Catalog};
  return kVariants[std::clamp(category, 0, kCategoryCount - 1)];
}

int DomainIcon(int domain_number) {
  // Every domain number other than 0 gets icon 0.
  return domain_number == 0 ? 8 : 0;
}

int AccountIcon(const AccountRecord& record) {
  const int category = CategoryOfAccount(record);
  // A -1 from CategoryOfAccount also lands here, and Category clamps it to the Users row, icon 1.
  if (category != kUsersCategory) return Category(category).icon;
  // DomainAdmin is tested before Administrator, so a user with both flags shows icon 10.
  if (record.Get(account::user::DomainAdmin)) return 10;
  if (record.Get(account::user::Administrator)) return 9;
  return 2;
}

std::string DomainNodeText(std::string_view name, std::string_view description,
                           bool show_description) {
  if (!show_description || description.empty()) return std::string(name);
  // For example, name "example.com" with description "Main" gives "(Main) example.com".
  return "(" + std::string(description) + ") " + std::string(name);
}

std::string AccountNodeText(const AccountRecord& record, std::string_view domain) {
  return records::AccountAddress(record.Get(account::common::Alias), domain);
}

bool MatchesFilter(std::string_view text, std::string_view filter) {
  // A filter without ";" is one alternative. An empty filter matches because ContainsNoCase
  // accepts an empty part.
  if (filter.find(';') == std::string_view::npos) return ContainsNoCase(text, filter);
  bool any = false;
  std::size_t start = 0;
  // The "<=" also visits the part after the last ";", even an empty one. "ab;;cd" yields "ab", "",
  // "cd", and then start passes the size.
  while (start <= filter.size()) {
    std::size_t end = filter.find(';', start);
    if (end == std::string_view::npos) end = filter.size();
    const std::string_view part = filter.substr(start, end - start);
    start = end + 1;
    if (part.empty()) continue;
    any = true;
    if (ContainsNoCase(text, part)) return true;
  }
  // Reached with any still false only when every alternative was empty, as in ";;", which then
  // matches everything.
  return !any;
}

bool AccountMatchesFilter(const AccountRecord& record, std::string_view filter) {
  return MatchesFilter(record.Get(account::common::Name), filter) ||
         MatchesFilter(record.Get(account::common::Alias), filter);
}

std::string AccountFilterText(std::string_view filter) {
  std::string quoted;
  for (char c : LowerAnsi(filter)) {
    quoted += c;
    // A quote is doubled so it stays inside the LIKE literal: "o'neil" becomes "o''neil".
    if (c == '\'') quoted += '\'';
  }
  std::string text = "(U_Name LIKE '%" + quoted + "%' OR U_Alias LIKE '%" + quoted + "%')";
  if (text.size() > 255) text.resize(255);
  return text;
}

bool NodeTextLess(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const char x = LowerAnsi(a[i]);
    const char y = LowerAnsi(b[i]);
    // Bytes compare unsigned, so Windows-1252 letters at 128 and above sort after ASCII.
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  }
  // When one text is a prefix of the other, the shorter sorts first.
  if (a.size() != b.size()) return a.size() < b.size();
  // Texts equal without case fall back to a byte compare, so "ABC" sorts before "abc".
  return a < b;
}

}  // namespace corvanta
