// Database storage: operations go to the account database library, and
// fail cleanly when it is not there.
#include <gtest/gtest.h>

#include <map>

#include "storage_test_support.h"
#include "store/storage/store.h"
#include "support/fake_account_db.h"

namespace corvanta {
namespace {

using testing::FakeAccountDb;
using testing::StoreInstallation;
using testing::UserAccount;
using Strings = std::vector<std::string>;

Strings Aliases(const std::vector<AccountRecord>& list) {
  Strings out;
  for (const AccountRecord& r : list) out.push_back(r.Get(account::common::Alias));
  return out;
}

TEST(DatabaseStorageTest, AccountsLiveInTheDatabase) {
  FakeAccountDb db;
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
  FakeAccountDb db;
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
