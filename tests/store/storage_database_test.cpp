// Database storage: operations go to the account database library, and
// fail cleanly when it is not there.
#include <gtest/gtest.h>

#include <map>

#include "storage_test_support.h"
#include "store/storage/store.h"

namespace corvanta {
namespace {

using testing::StoreInstallation;
using testing::UserAccount;
using Strings = std::vector<std::string>;

// An in-memory account database: domains hold account records; a walk's
// filter text keeps accounts whose alias contains it.
class MemoryAccountDb final : public AccountDbLibrary {
 public:
  bool Load(std::string_view) override { return true; }
  bool IsAvailable() const override { return true; }
  bool Connect(std::string_view) override { return true; }
  std::optional<std::vector<DomainListEntry>> GetDomains() override { return std::nullopt; }
  std::string LastError() override { return {}; }

  std::optional<DomainRecord> GetDomain(std::string_view domain) override {
    const auto found = domains.find(std::string(domain));
    if (found == domains.end()) return std::nullopt;
    return found->second;
  }
  bool SetDomain(std::string_view domain, const DomainRecord& record) override {
    domains[std::string(domain)] = record;
    return true;
  }
  bool AddDomain(std::string_view domain) override { return domain != "taken.com"; }
  bool RenameDomain(std::string_view from, std::string_view to) override {
    calls.push_back("rename " + std::string(from) + " " + std::string(to));
    return true;
  }
  bool MakeDomainPrimary(std::string_view domain) override {
    calls.push_back("primary " + std::string(domain));
    return true;
  }

  class Walk final : public AccountDbWalk {
   public:
    Walk(const std::vector<AccountRecord>& accounts, std::string filter, std::int64_t start)
        : accounts_(accounts), filter_(std::move(filter)), next_(start) {}
    bool Next(AccountRecord& record, std::int64_t& index) override {
      while (next_ < static_cast<std::int64_t>(accounts_.size())) {
        const AccountRecord& r = accounts_[static_cast<std::size_t>(next_++)];
        if (r.Get(account::common::Alias).find(filter_) == std::string::npos) continue;
        record = r;
        index = next_ - 1;
        return true;
      }
      return false;
    }
    std::int64_t Count() const override { return static_cast<std::int64_t>(accounts_.size()); }

   private:
    const std::vector<AccountRecord>& accounts_;
    std::string filter_;
    std::int64_t next_;
  };
  std::unique_ptr<AccountDbWalk> InitUsers(std::string_view domain, std::uint8_t,
                                           std::string_view filter, std::int64_t start) override {
    const std::vector<AccountRecord>& list = accounts[std::string(domain)];
    if (start >= static_cast<std::int64_t>(list.size())) start = 0;
    return std::make_unique<Walk>(list, std::string(filter), start);
  }
  std::int64_t GetUsersIndex(std::string_view domain, std::string_view name) override {
    const std::vector<AccountRecord>& list = accounts[std::string(domain)];
    for (std::size_t i = 0; i < list.size(); ++i)
      if (list[i].Get(account::common::Alias) == name) return static_cast<std::int64_t>(i);
    return -1;
  }
  bool SaveUsers(std::string_view domain, const AccountRecord& record,
                 std::int64_t index) override {
    std::vector<AccountRecord>& list = accounts[std::string(domain)];
    if (index == -1) {
      list.push_back(record);
      return true;
    }
    if (index < 0 || index >= static_cast<std::int64_t>(list.size())) return false;
    list[static_cast<std::size_t>(index)] = record;
    return true;
  }
  std::optional<AccountRecord> GetUsers(std::string_view domain, std::int64_t index) override {
    const std::vector<AccountRecord>& list = accounts[std::string(domain)];
    if (index < 0 || index >= static_cast<std::int64_t>(list.size())) return std::nullopt;
    return list[static_cast<std::size_t>(index)];
  }
  bool DeleteUsers(std::string_view domain, std::int64_t index) override {
    std::vector<AccountRecord>& list = accounts[std::string(domain)];
    list.erase(list.begin() + index);
    return true;
  }

  std::map<std::string, DomainRecord> domains;
  std::map<std::string, std::vector<AccountRecord>> accounts;
  Strings calls;
};

Strings Aliases(const std::vector<AccountRecord>& list) {
  Strings out;
  for (const AccountRecord& r : list) out.push_back(r.Get(account::common::Alias));
  return out;
}

TEST(DatabaseStorageTest, AccountsLiveInTheDatabase) {
  MemoryAccountDb db;
  StoreInstallation inst(&db);
  inst.AddDomains({"example.com", "other.org"});
  inst.Record().Set(settings_fields::AccountStorage, kStorageDatabase);
  for (std::string_view alias : {"ann", "bob", "bea", "cy"})
    ASSERT_TRUE(inst.store.SaveAccount(0, UserAccount(alias), -1).ok());
  RecordSave saved = inst.store.SaveAccount(0, UserAccount("dan"), -1);
  EXPECT_EQ(saved.index, 4);
  EXPECT_TRUE(saved.created);
  ASSERT_TRUE(inst.store.SaveAccount(0, UserAccount("cy;cyrus"), 3).ok());
  ASSERT_TRUE(inst.store.DeleteAccount(0, 4).ok());
  EXPECT_FALSE(inst.store.DeleteAccount(0, 4).ok());
  EXPECT_EQ(Aliases(db.accounts["example.com"]), (Strings{"ann", "bob", "bea", "cy;cyrus"}));
  EXPECT_FALSE(inst.Exists("config/example.com/users.cfg"));

  // The walk reports the database's positions, also with its filter.
  AccountCursor cursor;
  ASSERT_TRUE(inst.store.BeginAccounts(cursor, "example.com", 0, "b", 1));
  EXPECT_EQ(cursor.Count(), 4);
  Strings seen;
  while (!inst.store.NextAccount(cursor))
    seen.push_back(std::to_string(cursor.Index()) + ":" +
                   cursor.Record().Get(account::common::Alias));
  inst.store.EndAccounts(cursor);
  EXPECT_EQ(seen, (Strings{"1:bob", "2:bea"}));

  EXPECT_EQ(inst.store.FindAccountIndex(0, "bea"), 2);
  EXPECT_EQ(inst.store.CountUserAccounts(""), 4);
  EXPECT_TRUE(inst.store.CheckNewDomain("new.com"));
  EXPECT_FALSE(inst.store.CheckNewDomain("taken.com"));
}

TEST(DatabaseStorageTest, DomainsGoToTheDatabaseAndTheFiles) {
  MemoryAccountDb db;
  StoreInstallation inst(&db);
  inst.AddDomains({"example.com", "other.org"});
  inst.Record().Set(settings_fields::AccountStorage, kStorageDatabase);
  DomainRecord record = DefaultDomainRecord();
  record.Set(domain::Description, "in both");
  ASSERT_TRUE(inst.store.WriteDomainRecord(record, 1).ok());
  EXPECT_EQ(db.domains["other.org"], record);
  EXPECT_TRUE(inst.Exists("config/other.org/domain.cfg"));
  EXPECT_EQ(inst.store.LoadDomainRecord("other.org", false), record);

  ASSERT_TRUE(inst.store.RenameDomain("other.org", "renamed.org").ok());
  ASSERT_TRUE(inst.store.MakePrimaryDomain(1).ok());
  EXPECT_EQ(db.calls, (Strings{"rename other.org renamed.org", "primary renamed.org"}));
}

TEST(DatabaseStorageTest, AbsentLibraryFailsEveryDatabaseOperationCleanly) {
  StoreInstallation inst;  // no library installed
  inst.AddDomains({"example.com", "other.org"});
  inst.WriteUsers("example.com", {UserAccount("ann")});
  inst.Record().Set(settings_fields::AccountStorage, kStorageDatabase);
  Store& store = inst.store;
  const Bytes table = inst.Table().Serialize();

  EXPECT_FALSE(store.ReadDomainRecord(0).has_value());
  EXPECT_FALSE(store.WriteDomainRecord(DefaultDomainRecord(), 0).ok());
  EXPECT_FALSE(store.DeleteDomainFiles(0).ok());
  EXPECT_FALSE(store.SetDomainBindList(0, "10.0.0.1").ok());
  EXPECT_FALSE(store.RenameDomain("example.com", "new.com").ok());
  EXPECT_FALSE(store.MakePrimaryDomain(1).ok());
  EXPECT_FALSE(store.CheckNewDomain("new.com"));
  AccountCursor cursor;
  EXPECT_FALSE(store.BeginAccounts(cursor, "example.com", 0, {}, 0));
  EXPECT_EQ(store.FindAccountIndex(0, "ann"), -1);
  EXPECT_FALSE(store.SaveAccount(0, UserAccount("bob"), -1).ok());
  EXPECT_FALSE(store.DeleteAccount(0, 0).ok());
  EXPECT_EQ(store.CountUserAccounts(""), 0);

  EXPECT_EQ(inst.Table().Serialize(), table);
  EXPECT_EQ(inst.Aliases("example.com"), Strings{"ann"});
  EXPECT_FALSE(inst.Exists("config/example.com/domain.cfg"));
  EXPECT_TRUE(inst.mirror.calls.empty());
}

}  // namespace
}  // namespace corvanta
