// The store on a real account database: the project's library over
// SQLite's ODBC driver and over a private PostgreSQL server.
#include <gtest/gtest.h>

#include <thread>

#include "accountdb/odbc_session.h"
#include "accountdb_test_support.h"
#include "database_installation.h"
#include "store/resolution/address_resolver.h"
#include "store/settings/scramble.h"
#include "store/storage/storage_conversion.h"
#include "store/storage_test_support.h"

namespace corvanta {
namespace {

namespace f = settings_fields;
namespace common = account::common;
namespace user = account::user;
using testing::DatabaseInstallation;
using testing::TestDatabase;
using testing::UserAccount;
using Strings = std::vector<std::string>;

AccountRecord Mailbox(std::string_view alias, std::string_view mailbox, std::string_view password) {
  AccountRecord r = UserAccount(alias);
  r.Set(user::Mailbox, mailbox);
  r.Set(user::Password, password);
  return r;
}

class AccountDbStoreTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(database.Start(GetParam())) << database.Error();
    inst = std::make_unique<DatabaseInstallation>(database.Connection());
    ASSERT_TRUE(inst->messages.empty()) << inst->messages.front();
    ASSERT_TRUE(inst->db->CreateTables()) << inst->db->LastError();
  }

  // A domain made as the console makes one: asked for, added to the
  // table, its record written.
  void AddDomain(std::string_view name) {
    ASSERT_TRUE(inst->store.CheckNewDomain(name)) << inst->db->LastError();
    inst->settings.Domains().AddDomain(name);
    ASSERT_TRUE(
        inst->store.WriteDomainRecord(DefaultDomainRecord(), inst->store.DomainCountNow() - 1)
            .ok());
  }

  std::string Dsn() const {
    return database.Connection().substr(0, database.Connection().find(';'));
  }
  std::string User() const { return GetParam() == "postgresql" ? "postgres" : ""; }

  // The names of the tables' secondary indexes that exist.
  Strings Indexes() {
    accountdb::OdbcSession raw;
    if (!raw.Connect(Dsn(), User(), "")) return {"cannot connect: " + raw.Error()};
    const std::string sql =
        GetParam() == "postgresql"
            ? "SELECT indexname FROM pg_indexes WHERE indexname IN (?, ?, ?, ?) ORDER BY 1"
            : "SELECT name FROM sqlite_master WHERE type = 'index' AND name IN (?, ?, ?, ?) "
              "ORDER BY 1";
    std::vector<accountdb::Row> rows;
    if (!raw.Run(sql,
                 {std::string("cv_accounts_mailbox"), std::string("cv_accounts_position"),
                  std::string("cv_aliases_account"), std::string("cv_aliases_token")},
                 &rows))
      return {"cannot read: " + raw.Error()};
    Strings names;
    for (const accountdb::Row& row : rows) names.push_back(row[0].value_or(""));
    return names;
  }
  const Strings kAllIndexes = {"cv_accounts_mailbox", "cv_accounts_position", "cv_aliases_account",
                               "cv_aliases_token"};

  TestDatabase database;
  std::unique_ptr<DatabaseInstallation> inst;
};

TEST_P(AccountDbStoreTest, AccountsKeepTheirPositionsThroughSavesAndDeletes) {
  AddDomain("example.com");
  Store& store = inst->store;
  for (std::string_view alias : {"ann;Anna", "bob", "cy", "dan"})
    ASSERT_TRUE(store.SaveAccount(0, UserAccount(alias), -1).ok()) << inst->db->LastError();
  RecordSave added = store.SaveAccount(0, UserAccount("eve"), 5);
  EXPECT_FALSE(added.ok());                             // beyond the end
  added = store.SaveAccount(0, UserAccount("eve"), 4);  // == count: appended
  ASSERT_TRUE(added.ok());
  EXPECT_EQ(added.index, 4);
  EXPECT_EQ(inst->Walk("example.com"), (Strings{"0:ann;Anna", "1:bob", "2:cy", "3:dan", "4:eve"}));

  ASSERT_TRUE(store.DeleteAccount(0, 1).ok());
  EXPECT_FALSE(store.DeleteAccount(0, 4).ok());
  ASSERT_TRUE(store.SaveAccount(0, UserAccount("cy;Cyrus"), 1).ok());
  EXPECT_EQ(inst->Walk("example.com"), (Strings{"0:ann;Anna", "1:cy;Cyrus", "2:dan", "3:eve"}));

  EXPECT_EQ(store.FindAccountIndex(0, " ANNA "), 0);
  EXPECT_EQ(store.FindAccountIndex(0, "cyrus"), 1);
  EXPECT_EQ(store.FindAccountIndex(0, "bob"), -1);  // its alias went with it
  EXPECT_EQ(store.FindAccountIndex(0, "x;eve"), 3);
  EXPECT_EQ(store.CountUserAccounts(""), 4);

  // A walk from a start position reports true positions.
  AccountCursor cursor;
  ASSERT_TRUE(store.BeginAccounts(cursor, "example.com", 0, {}, 2));
  EXPECT_EQ(cursor.Count(), 4);
  ASSERT_FALSE(store.NextAccount(cursor));
  EXPECT_EQ(cursor.Index(), 2);
  store.EndAccounts(cursor);

  // Saving by address updates the account that answers, else appends.
  ASSERT_TRUE(store.SaveAccountByAddress("CYRUS@example.com", UserAccount("cy;cyrus;c")).ok());
  ASSERT_TRUE(store.SaveAccountByAddress("fay@example.com", UserAccount("fay")).ok());
  EXPECT_EQ(inst->Walk("example.com"),
            (Strings{"0:ann;Anna", "1:cy;cyrus;c", "2:dan", "3:eve", "4:fay"}));
}

TEST_P(AccountDbStoreTest, DomainsLiveInTheDatabaseForEveryServer) {
  AddDomain("example.com");
  AddDomain("other.org");
  EXPECT_FALSE(inst->store.CheckNewDomain("other.org"));  // there already
  DomainRecord record = DefaultDomainRecord();
  record.Set(domain::Description, "kept in the database");
  ASSERT_TRUE(inst->store.WriteDomainRecord(record, 1).ok());
  ASSERT_TRUE(inst->store.SetDomainBindList(1, "10.0.0.7").ok());
  ASSERT_TRUE(inst->store.SaveAccount(1, UserAccount("ann"), -1).ok());
  ASSERT_TRUE(inst->store.RenameDomain("other.org", "renamed.org").ok());
  ASSERT_TRUE(inst->store.MakePrimaryDomain(1).ok());

  // A second server on the same database reads the table from it.
  DatabaseInstallation second(database.Connection());
  EXPECT_EQ(second.store.DomainCountNow(), 2);
  EXPECT_EQ(second.settings.Domains().GetDomainName(0), "renamed.org");
  EXPECT_EQ(second.settings.Domains().GetDomainName(1), "example.com");
  // A bind list keeps "see bind.dat" in the table, as with files.
  EXPECT_EQ(second.settings.Domains().GetDomainBindAddress(0), "255.255.255.255");
  const std::optional<DomainRecord> loaded = second.store.LoadDomainRecord("renamed.org", false);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->Get(domain::Description), "kept in the database");
  EXPECT_EQ(second.Walk("renamed.org"), (Strings{"0:ann"}));
  // ... and sees the first server's new accounts at once.
  ASSERT_TRUE(inst->store.SaveAccount(0, UserAccount("bob"), -1).ok());
  EXPECT_EQ(second.Walk("renamed.org"), (Strings{"0:ann", "1:bob"}));

  ASSERT_TRUE(inst->store.DeleteDomainFiles(0).ok());
  EXPECT_EQ(second.Walk("renamed.org"), (Strings{}));
}

TEST_P(AccountDbStoreTest, LookupsLoginsAndAliasChecksAnswerAsTheFilesWould) {
  AddDomain("example.com");
  AddDomain("other.org");
  Store& store = inst->store;
  ASSERT_TRUE(store.SaveAccount(0, Mailbox("ann;anna", "annbox", "secret"), -1).ok());
  ASSERT_TRUE(store.SaveAccount(0, Mailbox("bob", "shared", "pw"), -1).ok());
  ASSERT_TRUE(store.SaveAccount(1, Mailbox("bob", "shared", "pw2"), -1).ok());
  AddressResolver resolver(store, ResolverServices{});

  const auto alias_of = [](const std::optional<FoundAccount>& found) {
    return found ? found->record.Get(common::Alias) + "@" + found->domain : std::string("none");
  };
  EXPECT_EQ(alias_of(resolver.LookupAccount("Anna@Example.com", false)), "ann;anna@example.com");
  EXPECT_EQ(alias_of(resolver.LookupAccount("bob@other.org", true)), "bob@other.org");
  EXPECT_EQ(alias_of(resolver.LookupAccount("nobody@example.com", false)), "none");

  EXPECT_FALSE(resolver.CheckAliasFree("example.com", "x;ANNA"));
  EXPECT_TRUE(resolver.CheckAliasFree("example.com", "carl;dora"));
  EXPECT_TRUE(resolver.CheckAliasFree("other.org", "ann"));

  // Mailbox "shared" with password "pw" exists in example.com as bob.
  EXPECT_TRUE(resolver.CheckMailboxConflict("SHARED", "pw", "new", 1));
  EXPECT_FALSE(resolver.CheckMailboxConflict("shared", "pw", "bob", 0));  // bob himself
  EXPECT_FALSE(resolver.CheckMailboxConflict("shared", "other", "new", 0));

  struct Case {
    std::string name, password;
    bool email;
    std::string found;  // alias@domain, or "none"
  };
  const std::vector<Case> cases = {
      {"annbox", "secret", false, "ann;anna@example.com"},
      {"annbox", "Secret", false, "none"},
      {"shared", "pw2", false, "bob@other.org"},  // the first domain whose password fits
      {"shared", "pw", false, "bob@example.com"},
      {"shared@other.org", "pw2", false, "none"},  // the Mailbox is not the whole name
      {"anna@example.com", "secret", true, "ann;anna@example.com"},
      {"anna", "secret", true, "none"},
  };
  for (const Case& c : cases) {
    LoginRequest request;
    request.login_name = c.name;
    request.response = c.password;
    request.force_email_form = c.email;
    request.no_delay = true;
    const LoginResult result = resolver.LoginLookup(request);
    EXPECT_EQ(result.account ? result.account->Get(common::Alias) + "@" + result.domain : "none",
              c.found)
        << c.name << " / " << c.password;
  }
}

// Records are stored packed; a record stored whole (as tables written
// before packing hold them) still reads, and a stored value that does not
// make a record of the right size is refused, never padded.
TEST_P(AccountDbStoreTest, RecordsOfTheWrongSizeAreRefusedNotPadded) {
  AddDomain("example.com");
  ASSERT_TRUE(inst->store.SaveAccount(0, UserAccount("ann"), -1).ok());
  accountdb::OdbcSession raw;
  ASSERT_TRUE(raw.Connect(Dsn(), User(), "")) << raw.Error();
  const Bytes whole = ScrambledCopy(UserAccount("ann").View(), 0);
  ASSERT_TRUE(raw.Run("UPDATE cv_accounts SET record = ?", {accountdb::Blob{whole}}))
      << raw.Error();
  EXPECT_EQ(inst->Walk("example.com"), (Strings{"0:ann"}));
  AddressResolver resolver(inst->store, ResolverServices{});
  EXPECT_TRUE(resolver.LookupAccount("ann@example.com", false));

  struct Case {
    const char* name;
    std::string stored;
  } cases[] = {
      {"short", std::string(100, 'x')},
      {"one byte too long", whole + "x"},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(raw.Run("UPDATE cv_accounts SET record = ?", {accountdb::Blob{c.stored}}))
        << raw.Error();
    EXPECT_EQ(inst->Walk("example.com"), (Strings{"failed"})) << c.name;
    EXPECT_FALSE(resolver.LookupAccount("ann@example.com", false)) << c.name;
    EXPECT_FALSE(inst->store.DeleteAccount(0, 0).ok()) << c.name;
    EXPECT_NE(inst->db->LastError().find("wrong size"), std::string::npos)
        << c.name << ": " << inst->db->LastError();
  }
}

TEST_P(AccountDbStoreTest, ConcurrentDeletesAndAddsKeepPositionsDense) {
  AddDomain("example.com");
  for (int i = 0; i < 20; ++i)
    ASSERT_TRUE(inst->store.SaveAccount(0, UserAccount("old" + std::to_string(i)), -1).ok());
  // A second server with its own connection adds while this one deletes.
  DatabaseInstallation second(database.Connection());
  ASSERT_EQ(second.store.DomainCountNow(), 1);
  std::thread adder([&] {
    for (int i = 0; i < 20; ++i)
      EXPECT_TRUE(second.store.SaveAccount(0, UserAccount("new" + std::to_string(i)), -1).ok())
          << second.db->LastError();
  });
  for (int i = 0; i < 20; ++i)
    EXPECT_TRUE(inst->store.DeleteAccount(0, 0).ok()) << inst->db->LastError();
  adder.join();

  const Strings seen = inst->Walk("example.com");
  ASSERT_EQ(seen.size(), 20u);
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].substr(0, seen[i].find(':')), std::to_string(i));
    EXPECT_EQ(seen[i].substr(seen[i].find(':') + 1, 3), "new");
    const std::string alias = seen[i].substr(seen[i].find(':') + 1);
    EXPECT_EQ(inst->store.FindAccountIndex(0, alias), static_cast<int>(i));
  }
}

// Accounts added inside a batch are written in groups; every call in the
// batch sees the ones before it, a walk reads them across its batches of
// positions, and a gap in the positions (never made by the library, but
// possible in a database edited by hand) is walked over, not taken as the
// end.
TEST_P(AccountDbStoreTest, BatchedAddsAndLongWalksSeeEveryAccountInOrder) {
  AddDomain("example.com");
  constexpr int kAccounts = 2300;  // more than one walk batch, many add groups
  bool ok = true;
  inst->store.WithAccountDb([&](AccountDbLibrary& db) {
    ok = db.BeginBatch();
    for (int i = 0; ok && i < kAccounts; ++i) {
      ok = db.SaveUsers("example.com", UserAccount("a" + std::to_string(i)), -1);
      // In the middle of a group: the count and a lookup see the adds.
      if (ok && i == 200) {
        ok = db.GetUsersIndex("example.com", "a200") == 200 &&
             db.InitUsers("example.com", 0, {}, 0)->Count() == 201;
      }
      // A walk inside the batch reads every account the batch added.
      if (ok && i == 2200) {
        std::unique_ptr<AccountDbWalk> walk = db.InitUsers("example.com", 0, {}, 0);
        AccountRecord record;
        std::int64_t index = -1;
        int walked = 0;
        while (walk && walk->Next(record, index)) ++walked;
        ok = walked == 2201;
      }
    }
    // A save at a position and one at the end, between adds.
    ok = ok && db.SaveUsers("example.com", UserAccount("first"), 0) &&
         db.SaveUsers("example.com", UserAccount("last"), kAccounts);
    ok = db.EndBatch(ok) && ok;
  });
  ASSERT_TRUE(ok) << inst->db->LastError();
  // The batch loaded empty tables without their indexes and made them at
  // its end.
  EXPECT_EQ(Indexes(), kAllIndexes);

  Strings seen = inst->Walk("example.com");
  ASSERT_EQ(seen.size(), static_cast<std::size_t>(kAccounts + 1));
  EXPECT_EQ(seen[0], "0:first");
  EXPECT_EQ(seen[1], "1:a1");
  EXPECT_EQ(seen[2047], "2047:a2047");
  EXPECT_EQ(seen[2048], "2048:a2048");
  EXPECT_EQ(seen[kAccounts], std::to_string(kAccounts) + ":last");
  EXPECT_EQ(inst->store.FindAccountIndex(0, "a1500"), 1500);

  // A gap after position 2099: the walk goes on past it with the true
  // positions.
  accountdb::OdbcSession raw;
  ASSERT_TRUE(raw.Connect(Dsn(), User(), "")) << raw.Error();
  ASSERT_TRUE(
      raw.Run("UPDATE cv_accounts SET position = position + 5000 WHERE position >= 2100", {}))
      << raw.Error();
  seen = inst->Walk("example.com");
  ASSERT_EQ(seen.size(), static_cast<std::size_t>(kAccounts + 1));
  EXPECT_EQ(seen[2099], "2099:a2099");
  EXPECT_EQ(seen[2100], "7100:a2100");
  EXPECT_EQ(seen.back(), std::to_string(kAccounts + 5000) + ":last");
}

// A walk reads its next batch while the caller takes this one; a change
// made between them must not be hidden by what was read before it.
TEST_P(AccountDbStoreTest, AWalkSeesChangesMadeBetweenItsBatches) {
  AddDomain("example.com");
  // The changes fall into the walk's second batch, read ahead while the
  // first is taken; PostgreSQL reads larger batches than SQLite.
  const int second = GetParam() == "postgresql" ? 8192 : 2048;
  constexpr int kAccounts = 8300;
  bool ok = true;
  inst->store.WithAccountDb([&](AccountDbLibrary& db) {
    ok = db.BeginBatch();
    for (int i = 0; ok && i < kAccounts; ++i)
      ok = db.SaveUsers("example.com", UserAccount("a" + std::to_string(i)), -1);
    ok = db.EndBatch(ok) && ok;
  });
  ASSERT_TRUE(ok) << inst->db->LastError();

  Strings names;
  inst->store.WithAccountDb([&](AccountDbLibrary& db) {
    std::unique_ptr<AccountDbWalk> walk = db.InitUsers("example.com", 0, {}, 0);
    AccountRecord record;
    std::int64_t index = -1;
    while (ok && walk && walk->Next(record, index)) {
      names.push_back(std::to_string(index) + ":" + record.Get(common::Alias));
      if (index == 10) {
        ok = db.DeleteUsers("example.com", second + 50) &&
             db.SaveUsers("example.com", UserAccount("changed"), second + 60);
      }
    }
  });
  ASSERT_TRUE(ok) << inst->db->LastError();
  ASSERT_EQ(names.size(), static_cast<std::size_t>(kAccounts - 1));
  const auto name = [](int position, int account) {
    return std::to_string(position) + ":a" + std::to_string(account);
  };
  EXPECT_EQ(names[second + 49], name(second + 49, second + 49));
  EXPECT_EQ(names[second + 50], name(second + 50, second + 51));
  EXPECT_EQ(names[second + 60], std::to_string(second + 60) + ":changed");
  EXPECT_EQ(names.back(), name(kAccounts - 2, kAccounts - 1));
}

// A group of appends is written while the batch goes on; when the
// database refuses it, the batch fails (at a later call or at its end) and
// leaves the tables as they were.
TEST_P(AccountDbStoreTest, AGroupTheDatabaseRefusesFailsTheWholeBatch) {
  AddDomain("example.com");
  ASSERT_TRUE(inst->store.SaveAccount(0, UserAccount("first"), -1).ok());
  accountdb::OdbcSession raw;
  ASSERT_TRUE(raw.Connect(Dsn(), User(), "")) << raw.Error();
  ASSERT_TRUE(raw.Run("CREATE UNIQUE INDEX test_one_alias ON cv_aliases (domain, token)", {}))
      << raw.Error();
  raw.Disconnect();

  bool ok = true, ended = true;
  inst->store.WithAccountDb([&](AccountDbLibrary& db) {
    ASSERT_TRUE(db.BeginBatch()) << inst->db->LastError();
    for (int i = 0; ok && i < 3000; ++i)
      ok = db.SaveUsers("example.com", UserAccount(i == 1 ? "a0" : "a" + std::to_string(i)), -1);
    ended = db.EndBatch(true);
  });
  EXPECT_FALSE(ended);
  EXPECT_NE(inst->db->LastError(), "");
  EXPECT_EQ(inst->Walk("example.com"), Strings{"0:first"});

  // The next batch runs on as usual.
  inst->store.WithAccountDb([&](AccountDbLibrary& db) {
    ok = db.BeginBatch() && db.SaveUsers("example.com", UserAccount("second"), -1);
    ok = db.EndBatch(ok) && ok;
  });
  ASSERT_TRUE(ok) << inst->db->LastError();
  EXPECT_EQ(inst->Walk("example.com"), (Strings{"0:first", "1:second"}));
}

// Accounts appended in a batch to a domain that has some, with names
// holding what a database's quoting must keep whole.
TEST_P(AccountDbStoreTest, AppendedNamesKeepEveryCharacter) {
  AddDomain("example.com");
  ASSERT_TRUE(inst->store.SaveAccount(0, UserAccount("first"), -1).ok());
  const Strings names = {"q\"uote", "back\\slash", "{brace}", "com,ma",
                         "NULL",    "sp ace",      "caf\xe9"};
  bool ok = true;
  inst->store.WithAccountDb([&](AccountDbLibrary& db) {
    ok = db.BeginBatch();
    for (const std::string& name : names)
      ok = ok && db.SaveUsers("example.com", Mailbox(name + ";" + name + "2", name, "pw"), -1);
    ok = db.EndBatch(ok) && ok;
  });
  ASSERT_TRUE(ok) << inst->db->LastError();
  AddressResolver resolver(inst->store, ResolverServices{});
  for (std::size_t i = 0; i < names.size(); ++i) {
    const int position = static_cast<int>(i) + 1;
    EXPECT_EQ(inst->store.FindAccountIndex(0, names[i]), position) << names[i];
    EXPECT_EQ(inst->store.FindAccountIndex(0, names[i] + "2"), position) << names[i];
    EXPECT_TRUE(resolver.CheckMailboxConflict(names[i], "pw", "new", 0)) << names[i];
  }
  EXPECT_EQ(inst->store.FindAccountIndex(0, "com"), -1);
  const Strings seen = inst->Walk("example.com");
  ASSERT_EQ(seen.size(), names.size() + 1);
  EXPECT_EQ(seen[1], "1:q\"uote;q\"uote2");
  EXPECT_EQ(seen.back(), std::to_string(names.size()) +
                             ":caf\xe9;caf\xe9"
                             "2");
}

// An installation on files with two domains, converted to the database
// and back.
TEST_P(AccountDbStoreTest, ConversionRoundTripKeepsEveryByte) {
  DatabaseInstallation files(database.Connection(), kStorageFiles);
  Store& store = files.store;
  files.settings.Domains().AddDomain("example.com");
  files.settings.Domains().AddDomain("other.org");
  DomainRecord record = DefaultDomainRecord();
  record.Set(domain::Description, "converted");
  ASSERT_TRUE(store.WriteDomainRecord(record, 1).ok());
  for (int i = 0; i < 30; ++i)
    ASSERT_TRUE(
        store.SaveAccount(i % 2, Mailbox("user" + std::to_string(i), "box", "pw"), -1).ok());
  ASSERT_TRUE(store.SaveAccount(1, UserAccount(""), -1).ok() == false);
  ASSERT_TRUE(files.settings.SaveSettings().ok());
  const std::string users0 = files.dir.Read("config/example.com/users.cfg");
  const std::string users1 = files.dir.Read("config/other.org/users.cfg");
  ASSERT_EQ(users0.size(), 15 * kAccountRecordSize);

  // Cancelled half way: the database is empty again, the settings as they were.
  std::vector<std::int64_t> seen;
  Status cancelled = ConvertToDatabase(store, [&](std::int64_t done, std::int64_t total) {
    seen.push_back(done);
    EXPECT_EQ(total, 30);
    return done < 20;
  });
  EXPECT_EQ(cancelled.code(), StatusCode::Cancelled);
  EXPECT_EQ(seen.back(), 20);
  EXPECT_EQ(inst->db->CountRecords(), 0);
  EXPECT_FALSE(store.UsesDatabase());
  EXPECT_EQ(Indexes(), kAllIndexes);  // the rollback brought them back

  ASSERT_TRUE(ConvertToDatabase(store).ok()) << inst->db->LastError();
  EXPECT_TRUE(store.UsesDatabase());
  EXPECT_EQ(Indexes(), kAllIndexes);
  EXPECT_EQ(files.dir.Read("config/example.com/users.cfg"), users0);  // the files stay
  // A second conversion into the now filled database is refused.
  DatabaseInstallation again(database.Connection(), kStorageFiles);
  again.settings.Domains().AddDomain("third.net");
  const Status refused = ConvertToDatabase(again.store);
  EXPECT_EQ(refused.code(), StatusCode::Refused);
  EXPECT_EQ(refused.message(), kDatabaseNotEmpty);

  // The settings on disk say database now; a fresh load works from it.
  files.Reload();
  EXPECT_TRUE(store.UsesDatabase());
  EXPECT_EQ(files.Walk("other.org").size(), 15u);
  EXPECT_EQ(store.LoadDomainRecord("other.org", false)->Get(domain::Description), "converted");

  // Back to files: the users.cfg files come back byte for byte.
  files.dir.Write("config/example.com/users.cfg", "stale");
  ASSERT_TRUE(ConvertToFiles(store).ok());
  EXPECT_FALSE(store.UsesDatabase());
  EXPECT_EQ(files.dir.Read("config/example.com/users.cfg"), users0);
  EXPECT_EQ(files.dir.Read("config/other.org/users.cfg"), users1);
}

INSTANTIATE_TEST_SUITE_P(Drivers, AccountDbStoreTest, ::testing::Values("sqlite", "postgresql"),
                         testing::BackendName);

// ---- without a working database ------------------------------------------------------------

TEST(AccountDbFailureTest, AFailedConnectionIsAnErrorNeverAnEmptyDomain) {
  testing::OdbcSources::Instance();  // private odbc.ini files, no data source in them
  DatabaseInstallation inst("nosuchsource;admin;topsecret");
  inst.settings.Domains().AddDomain("example.com");
  EXPECT_EQ(inst.Walk("example.com"), (Strings{"cannot open"}));
  const RecordSave saved = inst.store.SaveAccountByAddress("ann@example.com", UserAccount("ann"));
  EXPECT_FALSE(saved.ok());
  const std::string error = inst.db->LastError() + saved.status.message();
  EXPECT_NE(error.find("nosuchsource"), std::string::npos) << error;
  EXPECT_EQ(error.find("topsecret"), std::string::npos) << error;
  std::string why;
  EXPECT_FALSE(inst.db->CheckConnection("nosuchsource;admin;topsecret", why));
  EXPECT_EQ(why.find("topsecret"), std::string::npos) << why;
}

TEST(AccountDbFailureTest, AMissingLibraryFailsTheLoadWithTheLibraryError) {
  LoadedAccountDbLibrary missing({"/nonexistent/folder"});
  EXPECT_FALSE(missing.Load("C:\\ignored\\"));
  EXPECT_FALSE(missing.IsAvailable());
  EXPECT_EQ(missing.LastError(), kAccountDbLibraryError);

  testing::TempDir dir;
  StoreLocks locks;
  ServerLayout layout{locks};
  testing::NoShareConnections shares;
  layout.ResolveStartupPaths(dir.Folder(), shares);
  SettingsStore settings(layout, locks, SettingsServices{&missing, nullptr, {}});
  settings.Record().Set(f::AccountStorage, kStorageDatabase);
  const SettingsLoadResult loaded = settings.LoadSettings(false, false);
  EXPECT_EQ(loaded.messages, (Strings{std::string(kAccountDbLibraryError)}));
}

}  // namespace
}  // namespace corvanta
