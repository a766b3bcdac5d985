#pragma once
// The fixed layout of the accounts tree: the eight categories under every
// domain, their icons and editor kinds, the icons of domains and accounts,
// node texts and the search filters.

#include <array>
#include <string>
#include <string_view>

#include "store/records/account_record.h"

namespace corvanta {

inline constexpr int kCategoryCount = 8;
inline constexpr int kRemoteAccountsCategory = 4;
inline constexpr int kUsersCategory = 0;

// EditorKind: the editor page set the view opens.
enum class EditorKind {
  User = 0,
  Domain = 1,
  RemoteAccount = 2,
  Executable = 3,
  Notification = 4,
  MailingList = 5,
  StaticRoute = 6,
  Catalog = 7,
  ListServer = 8,
};

struct CategoryInfo {
  std::string_view caption;
  int icon;
  EditorKind editor;
};

// Category `index` (0..7), in tree order.
const CategoryInfo& Category(int index);
// The category an account shows under; -1 for kinds the tree does not show
// (AccountKind 6 or more).
int CategoryOfAccount(const AccountRecord& record);
// The category of the "New ..." item with `tag` (0 user, 1 mailing list,
// 2 list server, 3 executable, 4 remote account, 5 static route,
// 6 notification, 7 catalog).
int CategoryOfNewTag(int tag);
// The variant an account created under a category gets (Unknown for the
// remote-account category).
AccountVariant VariantOfCategory(int category);

// Icons, as indices into the console's image list.
int DomainIcon(int domain_number);  // 8 for the primary domain, else 0
int AccountIcon(const AccountRecord& record);

// Node texts (Windows-1252).
std::string DomainNodeText(std::string_view name, std::string_view description,
                           bool show_description);
std::string AccountNodeText(const AccountRecord& record, std::string_view domain);

// The filters: case-insensitive substring tests; a filter with ";" is a
// list of alternatives, any of which may match. An empty filter (or empty
// alternatives only) matches everything.
bool MatchesFilter(std::string_view text, std::string_view filter);
bool AccountMatchesFilter(const AccountRecord& record, std::string_view filter);
// The filter text the account database applies for an account filter:
// "(U_Name LIKE '%f%' OR U_Alias LIKE '%f%')" with quotes doubled, in lower
// case, at most 255 characters.
std::string AccountFilterText(std::string_view filter);

// Orders node texts the way the tree shows them: letters first compare
// without case, then upper case before lower case, then by byte.
bool NodeTextLess(std::string_view a, std::string_view b);

}  // namespace corvanta
