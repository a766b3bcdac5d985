// AddressResolver: accounts by address, and the alias and mailbox checks of
// the account editor.

#include "platform/ansi_text.h"
#include "store/addressing/address_syntax.h"
#include "store/file_catalogue.h"
#include "store/records/account_conversions.h"
#include "store/resolution/address_resolver.h"
#include "store/resolution/stored_accounts.h"
#include "store/text_conventions.h"

namespace corvanta {

namespace f = settings_fields;
namespace common = account::common;
namespace user = account::user;
namespace domain_fields = domain;

namespace {

// A folder named in a quoted local part is kept to this length.
constexpr std::size_t kFolderParameterLimit = 127;
// DomainType of a standard domain (1 and 2 forward to or alias another).
constexpr std::uint8_t kStandardDomain = 0;

struct LocalPart {
  std::string name;
  std::string folder;  // empty unless the quoted local part named one
};

// "\"jdoe:Projects\"" names the account jdoe and its folder Projects.
LocalPart ParseLocalPart(std::string_view local) {
  LocalPart part{std::string(local), {}};
  if (local.find('"') == std::string_view::npos) return part;
  part.name = ReplaceAll(local, "\"", "");
  const std::size_t colon = part.name.find(':');
  if (colon != std::string::npos) {
    part.folder =
        Trim(std::string_view(part.name).substr(colon + 1)).substr(0, kFolderParameterLimit);
    part.name.erase(colon);
  }
  return part;
}

// Whether the folder of a quoted local part is to be the delivery folder:
// an IMAP user whose IMAPMailbox has "1" in its second field.
bool TakesFolderParameter(const AccountRecord& record) {
  if (record.Get(common::AccountKind) != 0) return false;
  if (!records::IsImapAccountType(record.Get(user::AccountType))) return false;
  return SplitItem(record.Get(user::IMAPMailbox), 1, ';').find('1') != std::string::npos;
}

}  // namespace

std::optional<FoundAccount> AddressResolver::LookupAccount(std::string_view address,
                                                           bool use_cache) {
  DomainTable& table = store_.Domains();
  const AddressParts parts = SplitAddress(address, table.GetDomainName(0));
  if (Trim(parts.local).empty()) return std::nullopt;
  const LocalPart local = ParseLocalPart(parts.local);
  if (Trim(local.name).empty()) return std::nullopt;
  const int domain_index = LocalDomainIndex(NormaliseDomain(parts.domain));
  if (domain_index < 0) return std::nullopt;
  const std::string domain = table.GetDomainName(domain_index);
  const std::string key = LowerAnsi(Trim(local.name));

  std::optional<FoundAccount> found;
  if (use_cache) {
    if (std::optional<AccountRecord> cached = store_.CachedAccount(domain, key))
      found = FoundAccount{*cached, domain, domain_index};
  }

  if (!found && store_.UsesDatabase()) {
    const std::string query = local.name + "@" + domain;
    std::optional<AccountRecord> record;
    store_.WithAccountDb([&](AccountDbLibrary& db) { record = db.GetLocalUser(query); });
    if (record) {
      found = FoundAccount{*record, domain, domain_index};
      if (use_cache) store_.CacheAccount(domain, key, *record);
    }
  } else if (!found) {
    AliasQuery query(local.name, Groups());
    std::string scratch;
    const auto search = [&](int index) -> std::optional<FoundAccount> {
      const std::string name = table.GetDomainName(index);
      const std::optional<std::string> folder = store_.DomainFolder(name);
      if (!folder) return std::nullopt;
      std::optional<FoundAccount> hit;
      FindStoredAccount(*folder + std::string(files::kUsersCfg), [&](std::string_view stored, int) {
        if (!query.Matches(StoredText(stored, common::Alias, scratch))) return false;
        hit = FoundAccount{StoredAccount(stored), name, index};
        return true;
      });
      return hit;
    };
    found = search(domain_index);
    if (found && use_cache) store_.CacheAccount(domain, key, found->record);
    if (!found && store_.Settings().Record().Get(f::SearchAlias)) {
      const std::optional<DomainRecord> own = store_.LoadDomainRecord(domain, true);
      if (!own || own->Get(domain_fields::DomainType) == kStandardDomain) {
        for (int i = 0; i < table.Count() && !found; ++i) found = search(i);
      }
    }
  }

  if (found && !local.folder.empty() && TakesFolderParameter(found->record))
    found->record.Set(user::IMAPMailbox, local.folder + ";!");
  return found;
}

bool AddressResolver::CheckAliasFree(std::string_view domain, std::string_view aliases) {
  const std::string name = LowerAnsi(Trim(domain));
  if (store_.UsesDatabase()) {
    bool free = false;
    store_.WithAccountDb([&](AccountDbLibrary& db) { free = db.CheckNewAlias(name, aliases); });
    return free;
  }
  const std::optional<std::string> folder = store_.DomainFolder(name);
  if (!folder) return true;
  // The given list is looked for among each account's aliases, so a group
  // reference an account answers to counts as well.
  const GroupContext groups = Groups();
  std::string scratch;
  return !FindStoredAccount(
      *folder + std::string(files::kUsersCfg), [&](std::string_view stored, int) {
        return MatchAliasList(aliases, StoredText(stored, common::Alias, scratch), &groups);
      });
}

bool AddressResolver::CheckMailboxConflict(std::string_view mailbox, std::string_view password,
                                           std::string_view aliases, int domain_index) {
  if (store_.Settings().Record().Get(f::EmailLogin) || password.empty()) return false;
  DomainTable& table = store_.Domains();
  if (domain_index < 0 || domain_index >= table.Count()) return false;
  if (store_.UsesDatabase()) {
    bool conflict = false;
    const std::string domain = table.GetDomainName(domain_index);
    store_.WithAccountDb([&](AccountDbLibrary& db) {
      conflict = db.CheckForMailbox(mailbox, password, aliases, domain);
    });
    return conflict;
  }
  // A simple login reaches every domain unless the domain has its own bind
  // list; then only the domains listening on one of its addresses (it
  // among them).
  const std::string own_binds = store_.DomainBindList(domain_index);
  const std::string wanted = Trim(mailbox);
  if (wanted.empty()) return false;
  std::string mailbox_scratch, password_scratch, alias_scratch;
  for (int d = 0; d < table.Count(); ++d) {
    if (!own_binds.empty() && d != domain_index &&
        !MatchAliasList(own_binds, store_.DomainBindList(d)))
      continue;
    const std::optional<std::string> folder = store_.DomainFolder(table.GetDomainName(d));
    if (!folder) continue;
    const bool conflict = FindStoredAccount(
        *folder + std::string(files::kUsersCfg), [&](std::string_view stored, int) {
          if (StoredAccountKind(stored) != 0) return false;
          if (StoredTextLength(stored, user::Mailbox) != wanted.size()) return false;
          if (!EqualsNoCase(StoredText(stored, user::Mailbox, mailbox_scratch), wanted))
            return false;
          if (StoredText(stored, user::Password, password_scratch) != password) return false;
          // The account being edited is no rival of itself.
          return d != domain_index ||
                 !MatchAliasList(StoredText(stored, common::Alias, alias_scratch), aliases);
        });
    if (conflict) return true;
  }
  return false;
}

}  // namespace corvanta
