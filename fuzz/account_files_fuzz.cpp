// Feeds arbitrary bytes to the readers of the account files of export and
// import, "usergroups.dat" and the account defaults catalogue: each line
// of an account file is taken apart and its record built; a line written
// from a built record must read back as the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "accounts/account_file.h"
#include "accounts/defaults_document.h"
#include "accounts/user_groups.h"
#include "fuzz_seeds.h"
#include "platform/file_io.h"
#include "store/records/account_conversions.h"

namespace {

using namespace corvanta;

// An export of a few dozen accounts; a group file of a few hundred groups.
constexpr std::size_t kInputSize = 128 * 1024;

void MakeSeeds(fuzz::SeedWriter& seeds) {
  std::string file;
  for (const AccountVariant variant :
       {AccountVariant::User, AccountVariant::MailingList, AccountVariant::Notification}) {
    AccountRecord record = NewAccountRecord(variant, "Secret1!");
    record.Set(account::common::Alias, "john;jsmith");
    (void)records::SetNameComment(record, "John Smith", std::nullopt);
    file += AccountFileLine(record, "example.com") + "\r\n";
  }
  seeds.Add(file);
  UserGroup group;
  group.name = "Sales";
  group.settings = "Forward=sales@example.com";
  group.items = {"john@example.com", "*@sales.example.com"};
  seeds.Add(FormatUserGroups({group, group}));
  seeds.AddSourceFile("data/xml/accountdefaults.xml");
}

}  // namespace

CORVANTA_FUZZ_SEEDS(kInputSize, MakeSeeds)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const std::string& line : SplitTextLines(text)) {
    const std::optional<AccountFileEntry> entry = ParseAccountFileLine(line);
    if (!entry) continue;
    (void)entry->Address();
    const AccountRecord built = entry->Build(AccountRecord());
    const std::string domain = entry->domain.empty() ? "example.com" : entry->domain;
    const std::optional<AccountFileEntry> again =
        ParseAccountFileLine(AccountFileLine(built, domain));
    if (!again || !again->record || *again->record != Bytes(built.View())) std::abort();
  }
  for (const UserGroup& group : ParseUserGroups(text)) {
    (void)UserGroupItemsFromText(UserGroupItemsText(group));
  }
  (void)FormatUserGroups(ParseUserGroups(text));
  (void)ParseDefaultsCatalogue(text);
  return 0;
}
