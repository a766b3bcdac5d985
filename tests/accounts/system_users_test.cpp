// The system users import: which users of the name service count as
// people, the record each gets, and the batch locally and against a real
// admind. The name service itself is read from a fixture user database
// through libnss_wrapper by the ctest entry accounts.system_users_nss,
// which runs the disabled SystemUsersNss tests with the wrapper preloaded.
#include <gtest/gtest.h>
#include <pwd.h>

#include <cstdlib>
#include <memory>

#include "accounts/system_users.h"
#include "admind/admind_test_support.h"
#include "link/operations.h"
#include "platform/file_io.h"
#include "platform/win_path.h"
#include "store/resolution/address_resolver.h"

namespace corvanta {
namespace {

using testing::AdmindServer;
using testing::ConsoleSide;
using testing::FolderInstallation;

namespace common = account::common;
namespace user = account::user;

// Every text becomes "error" and every question is answered yes. Errors are collected so a failing
// case can print them.
class QuietMessages final : public OperationMessages {
 public:
  std::string Text(OperationText) const override { return "error"; }
  void ShowError(std::string_view text) override { errors.emplace_back(text); }
  void ShowInformation(std::string_view) override {}
  bool AskYesNo(std::string_view) override { return true; }
  std::vector<std::string> errors;
};

// A local installation with its operations and the resolver that answers
// their alias questions.
struct LocalSide {
  // Members are built in declaration order, so files exists before the resolver, link and ops that
  // use it. The resolver is passed to ops so that alias questions can be answered locally.
  explicit LocalSide(const std::string& folder) : files(folder), link(files.locks) {}
  FolderInstallation files;
  AddressResolver resolver{files.store};
  LinkSession link;
  QuietMessages messages;
  Operations ops{link, files.store, files.channel, messages, &resolver};
};

TEST(SystemUsersTest, UidMinAndLoginShells) {
  // With no UID_MIN line the default is 1000. Commented lines, UID_MIN_X and non-numeric values
  // are ignored, tabs and spaces between key and value are allowed, and the second argument
  // replaces the default, as 42 shows. An unreadable file gives the default.
  EXPECT_EQ(UidMinOf(""), 1000);
  EXPECT_EQ(UidMinOf("# UID_MIN 5\nUID_MAX 60000\n"), 1000);
  EXPECT_EQ(UidMinOf("MAIL_DIR /var/mail\nUID_MIN\t\t 500\nUID_MIN_X 7\n"), 500);
  EXPECT_EQ(UidMinOf("UID_MIN abc\n"), 1000);
  EXPECT_EQ(UidMinOf("", 42), 42);
  EXPECT_EQ(ReadUidMin("/nonexistent/login.defs"), 1000);

  struct Case {
    const char* shell;
    bool login;
  };
  // /bin/sh counts as a login shell. Shells named nologin or false, and empty or blank shells, do
  // not.
  for (const Case& c : {Case{"/bin/bash", true}, Case{"/usr/bin/zsh", true}, Case{"/bin/sh", true},
                        Case{"/usr/sbin/nologin", false}, Case{"/sbin/nologin", false},
                        Case{"/bin/false", false}, Case{"", false}, Case{"  ", false}})
    EXPECT_EQ(IsLoginShell(c.shell), c.login) << c.shell;
}

TEST(SystemUsersTest, RecordOfAUser) {
  AccountRecord base;
  base.Set(user::LimitSize, 4096);  // a default survives
  // The alias and mailbox are the logon in lowercase, and the path is domain + "\\" + alias +
  // "\\", giving "example\\ann.lee\\". Other fields come from the base record.
  const AccountRecord record =
      SystemUserRecord({"Ann.Lee", "Ann Lee"}, base, "example", 3, "secretpw");
  EXPECT_EQ(VariantOf(record), AccountVariant::User);
  EXPECT_EQ(record.Get(common::Alias), "ann.lee");
  EXPECT_EQ(record.Get(user::Mailbox), "ann.lee");
  EXPECT_EQ(record.Get(user::MailBoxPath), "example\\ann.lee\\");
  EXPECT_EQ(record.Get(common::Name), "Ann Lee");
  EXPECT_EQ(record.Get(user::Password), "secretpw");
  EXPECT_EQ(record.Get(user::AuthMode), 3);
  EXPECT_EQ(record.Get(user::LimitSize), 4096);
  // Without a full name the alias names the account.
  EXPECT_EQ(SystemUserRecord({"bob", ""}, base, "example", 0, "x").Get(common::Name), "bob");
}

// An installation's own operations, for preparing and reading it.
struct DirectOps {
  // No resolver is passed here, unlike LocalSide; this side only prepares and reads the
  // installation.
  explicit DirectOps(FolderInstallation& files)
      : link(files.locks), ops(link, files.store, files.channel, messages) {}
  LinkSession link;
  QuietMessages messages;
  Operations ops;
};

// The batch, locally and through an admind, into "example" holding
// "john;jj" ("example.com" holds the administrator the admind logs on as).
class SystemUsersImportTest : public ::testing::TestWithParam<bool> {
 protected:
  SystemUsersImportTest() {
    // The parameter chooses the side. True starts an admind on the folder and works through a
    // console link, and false works on the folder directly.
    if (GetParam()) {
      // The server answers alias questions from its own accounts, so it
      // needs its administrator as an account.
      {
        // The block ends this installation object before the admind is started on the same folder.
        FolderInstallation files(dir_.Folder());
        Populate(files);
      }
      server_ = std::make_unique<AdmindServer>(testing::TestServerOptions(), dir_.Folder(),
                                               testing::ServerChecks::Resolver);
      console_ = std::make_unique<ConsoleSide>();
      EXPECT_TRUE(console_->Connect(server_->Port()));
      // A result of 0 is the successful logon of the administrator added by Populate.
      EXPECT_EQ(console_->Login("admin", testing::kAdminPassword), 0);
      remote_ = std::make_unique<Operations>(console_->link, console_->installation->store,
                                             console_->installation->channel, messages_);
      // Remote operations need the settings and domain table loaded before the import can find
      // "example".
      remote_->SetRemoteMode(true);
      EXPECT_TRUE(remote_->LoadSettings());
      EXPECT_TRUE(remote_->RefreshDomainTable());
    } else {
      local_ = std::make_unique<LocalSide>(dir_.Folder());
      Populate(local_->files);
      EXPECT_TRUE(local_->ops.LoadSettings());
    }
  }
  // Domains are added in order, so index 0 is example.com and index 1 is example. The
  // administrator goes into the first, and john, answering to "john" and "jj", goes into the
  // second.
  static void Populate(FolderInstallation& files) {
    DirectOps direct(files);
    EXPECT_TRUE(direct.ops.Domains().AddDomain("example.com"));
    EXPECT_TRUE(direct.ops.Domains().AddDomain("example"));
    EXPECT_TRUE(direct.ops.SaveSettings());
    AccountRecord admin =
        NewAccountRecord(AccountVariant::User, std::string(testing::kAdminPassword));
    admin.Set(common::Alias, "admin");
    admin.Set(user::Mailbox, "admin");
    admin.Set(user::Administrator, true);
    EXPECT_TRUE(direct.ops.SaveAccount(0, admin, -1).has_value());
    AccountRecord john = NewAccountRecord(AccountVariant::User, "pw");
    john.Set(common::Alias, "john;jj");
    john.Set(user::Mailbox, "john");
    EXPECT_TRUE(direct.ops.SaveAccount(1, john, -1).has_value());
  }
  std::string Errors() {
    std::string all;
    // The errors come from whichever stub the active side reports to.
    for (const std::string& e : (GetParam() ? messages_ : local_->messages).errors) all += e + "\n";
    return all;
  }
  Operations& Target() { return GetParam() ? *remote_ : local_->ops; }
  std::vector<AccountRecord> Accounts(std::string_view domain) {
    // Reading always goes straight to the installation on disk, the admind's in remote mode, so
    // the result reflects what the import stored. A domain that cannot be opened gives an empty
    // list.
    DirectOps direct(GetParam() ? server_->Installation() : local_->files);
    EXPECT_TRUE(direct.ops.LoadSettings());
    std::vector<AccountRecord> records;
    if (!direct.ops.BeginAccounts(domain, 0, {})) return records;
    while (const std::optional<WalkedAccount> account = direct.ops.NextAccount())
      records.push_back(account->record);
    direct.ops.EndAccounts();
    return records;
  }

  testing::TempDir dir_;
  std::unique_ptr<LocalSide> local_;
  QuietMessages messages_;
  std::unique_ptr<AdmindServer> server_;
  std::unique_ptr<ConsoleSide> console_;
  std::unique_ptr<Operations> remote_;
  TMessageTexts texts_;
};

// Ann and bob are new. "john" and "JJ" are expected to match john's aliases regardless of case and
// are listed in input order as typed. "ad@corp" is refused for its '@'. The domain "EXAMPLE" is
// expected to match "example", and the last progress call reports all 5 done.
TEST_P(SystemUsersImportTest, CreatesUsersAndSkipsThoseTheDomainAnswersTo) {
  const std::vector<SystemUser> users = {{"Ann", "Ann Lee"},
                                         {"john", "John Again"},
                                         {"JJ", "Second alias"},
                                         {"ad@corp", "Refused"},
                                         {"bob", ""}};
  SystemUsersImportOptions options;
  options.domain = "EXAMPLE";
  options.auth_mode = 1;
  options.texts = &texts_;
  std::vector<std::pair<int, int>> seen;
  options.progress = [&seen](int done, int total) {
    seen.emplace_back(done, total);
    return true;
  };
  const SystemUsersImportResult result = ImportSystemUsers(Target(), users, options);
  EXPECT_TRUE(result.ok()) << Errors();
  EXPECT_EQ(result.imported, 2);
  EXPECT_EQ(result.existing, (std::vector<std::string>{"john", "JJ"}));
  ASSERT_EQ(result.refused.size(), 1u);
  EXPECT_EQ(result.refused[0].first, "ad@corp");
  EXPECT_EQ(result.refused[0].second, texts_.cInvalidChar);
  EXPECT_EQ(seen.back(), std::make_pair(5, 5));

  const std::vector<AccountRecord> accounts = Accounts("example");
  ASSERT_EQ(accounts.size(), 3u);
  // john comes first, then the imported users in input order.
  const AccountRecord& ann = accounts[1];
  EXPECT_EQ(ann.Get(common::Alias), "ann");
  EXPECT_EQ(ann.Get(common::Name), "Ann Lee");
  EXPECT_EQ(ann.Get(user::MailBoxPath), "example\\ann\\");
  EXPECT_EQ(ann.Get(user::AuthMode), 1);
  const std::string password = ann.Get(user::Password);
  EXPECT_EQ(password.size(), 8u);  // the generator's length without a policy
  EXPECT_EQ(accounts[2].Get(common::Name), "bob");
  // Each imported user gets a password of its own.
  EXPECT_NE(accounts[2].Get(user::Password), password);
}

// The store's alias question compares whole aliases; a wildcard alias of
// the domain ("adm*") answers to a user as well and keeps it out.
TEST_P(SystemUsersImportTest, WildcardAliasOfTheDomainKeepsItsUsersOut) {
  {
    // The wildcard account is saved straight to domain index 1 (example) before the import, on
    // whichever installation the side uses.
    DirectOps direct(GetParam() ? server_->Installation() : local_->files);
    ASSERT_TRUE(direct.ops.LoadSettings());
    AccountRecord admins = NewAccountRecord(AccountVariant::User, "pw2");
    admins.Set(common::Alias, "adm*;sales?");
    admins.Set(user::Mailbox, "admins");
    ASSERT_TRUE(direct.ops.SaveAccount(1, admins, -1).has_value());
  }
  struct Case {
    const char* logon;
    bool existing;
  };
  // "Admin" matches adm* regardless of case. "sales?" takes exactly one character, so "sales1"
  // matches and "sales12" does not.
  const Case cases[] = {
      {"john", true},      // exact alias
      {"Admin", true},     // adm*
      {"sales1", true},    // sales?
      {"sales12", false},  // no match
      {"ad", false},       // no match
  };
  std::vector<SystemUser> users;
  std::vector<std::string> existing;
  for (const Case& c : cases) {
    users.push_back({c.logon, ""});
    if (c.existing) existing.emplace_back(c.logon);
  }
  SystemUsersImportOptions options;
  options.domain = "example";
  options.texts = &texts_;
  const SystemUsersImportResult result = ImportSystemUsers(Target(), users, options);
  EXPECT_TRUE(result.ok()) << Errors();
  EXPECT_EQ(result.existing, existing);
  EXPECT_EQ(result.imported, 2);
  const std::vector<AccountRecord> accounts = Accounts("example");
  // The four accounts are john, the wildcard account, then sales12 and ad in import order.
  ASSERT_EQ(accounts.size(), 4u);
  EXPECT_EQ(accounts[2].Get(common::Alias), "sales12");
  EXPECT_EQ(accounts[3].Get(common::Alias), "ad");
}

TEST_P(SystemUsersImportTest, UnknownDomainAndCancelStopTheBatch) {
  SystemUsersImportOptions options;
  options.texts = &texts_;
  options.domain = "missing.test";
  // An unknown domain fails the whole batch.
  EXPECT_TRUE(ImportSystemUsers(Target(), {{"ann", ""}}, options).failed);
  options.domain = "example";
  // A progress callback that returns false cancels before any user is stored, so only john
  // remains.
  options.progress = [](int, int) { return false; };
  const SystemUsersImportResult result = ImportSystemUsers(Target(), {{"ann", ""}}, options);
  EXPECT_TRUE(result.cancelled);
  EXPECT_EQ(result.imported, 0);
  EXPECT_EQ(Accounts("example").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Modes, SystemUsersImportTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) {
                           // The parameter is named in the test names, so each case runs once as
                           // Local and once as Remote.
                           return p.param ? "Remote" : "Local";
                         });

// Runs only under accounts.system_users_nss, with libnss_wrapper preloaded
// on the fixture files tests/accounts/fixtures/passwd and group.
TEST(SystemUsersNss, DISABLED_ListsTheRegularUsersOfTheNameService) {
  const char* passwd = std::getenv("NSS_WRAPPER_PASSWD");
  const char* preload = std::getenv("LD_PRELOAD");
  ASSERT_NE(passwd, nullptr) << "NSS_WRAPPER_PASSWD is not set: run the ctest entry "
                                "accounts.system_users_nss";
  // A user only the fixture has: without it the wrapper did not load.
  ASSERT_NE(::getpwnam("corvanta-fixture-ann"), nullptr)
      << "libnss_wrapper is not active (LD_PRELOAD=" << (preload ? preload : "")
      << "): is the package libnss-wrapper installed?";

  // login.defs is read from the directory of the passwd file. For example, ".../fixtures/passwd"
  // gives ".../fixtures/login.defs".
  const std::string defs =
      std::string(passwd).substr(0, std::string(passwd).rfind('/')) + "/login.defs";
  const int uid_min = ReadUidMin(defs);
  EXPECT_EQ(uid_min, 2000);
  // With the UID minimum at 2000, only the three fixture users listed are expected, in
  // name-service order.
  const std::vector<SystemUser> users = ListSystemUsers(uid_min);
  EXPECT_EQ(users,
            (std::vector<SystemUser>{
                {"corvanta-fixture-ann", "Ann Lee"}, {"bob", ""}, {"Carl.M", "Carl M\xfcller"}}));
  // Through the batch into an installation, as the menu item does.
  testing::TempDir dir;
  LocalSide local(dir.Folder());
  ASSERT_TRUE(local.ops.Domains().AddDomain("example"));
  ASSERT_TRUE(local.ops.SaveSettings());
  TMessageTexts texts;
  SystemUsersImportOptions options;
  options.domain = "example";
  options.texts = &texts;
  const SystemUsersImportResult result = ImportSystemUsers(local.ops, users, options);
  EXPECT_EQ(result.imported, 3);
  ASSERT_TRUE(local.ops.BeginAccounts("example", 0, {}));
  std::vector<std::string> names;
  while (const std::optional<WalkedAccount> account = local.ops.NextAccount())
    names.push_back(account->record.Get(common::Alias) + "|" + account->record.Get(common::Name));
  local.ops.EndAccounts();
  // A user with no full name gets the alias as the name ("bob|bob"), and "Carl.M" is stored as
  // "carl.m".
  EXPECT_EQ(names, (std::vector<std::string>{"corvanta-fixture-ann|Ann Lee", "bob|bob",
                                             "carl.m|Carl M\xfcller"}));
}

}  // namespace
}  // namespace corvanta
