// corvanta-ctl's db commands on a demo installation and SQLite, locally and
// through the admind program serving the installation.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>

#include "accountdb_test_support.h"
#include "ctl/ctl_test_support.h"
#include "support/child_program.h"

namespace corvanta {
namespace {

using testing::CtlRun;

// Every "users.cfg" below the installation's config folder, by domain.
std::map<std::string, std::string> UsersFiles(const testing::DemoInstallation& demo) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(demo.Home() + "/config")) {
    if (!entry.is_directory()) continue;
    const std::string domain = entry.path().filename().string();
    if (demo.Exists("config/" + domain + "/users.cfg"))
      files[domain] = demo.Read("config/" + domain + "/users.cfg");
  }
  return files;
}

TEST(AccountDbCtlTest, DemoConvertsToSqliteAndBackByteForByte) {
  testing::TestDatabase database;
  ASSERT_TRUE(database.Start("sqlite")) << database.Error();
  testing::DemoInstallation demo;
  ctl::CtlEnvironment environment = testing::TestEnvironment(demo.dir.Native());
  environment.library_dir = CORVANTA_ACCOUNTDB_DIR;
  const auto run = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"--home", demo.Home()});
    return testing::RunCtlArgs(args, environment);
  };
  const std::map<std::string, std::string> before = UsersFiles(demo);
  ASSERT_FALSE(before.empty());

  ASSERT_EQ(run({"settings", "set", "AccountDBConnection=" + database.Connection()}).status, 0);
  CtlRun result = run({"db", "test"});
  EXPECT_EQ(result.out, "ODBC connection test successful.\n") << result.err;
  result = run({"db", "test", "nosuchsource;;"});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("nosuchsource"), std::string::npos) << result.err;
  result = run({"db", "create-tables"});
  EXPECT_EQ(result.out, "Table creation successful.\n") << result.err;

  result = run({"db", "convert-to-db"});
  ASSERT_EQ(result.out, "Conversion successful.\n") << result.err;
  result = run({"settings", "get", "AccountStorage"});
  EXPECT_NE(result.out.find("2"), std::string::npos) << result.out;
  // The accounts now come from the database.
  const std::string domain = before.begin()->first;
  result = run({"account", "list", domain});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_FALSE(result.out.empty());
  ASSERT_EQ(run({"account", "add", "dbonly@" + domain}).status, 0);
  EXPECT_EQ(UsersFiles(demo), before);  // the files were not touched
  result = run({"db", "convert-to-db"});
  EXPECT_EQ(result.status, 1);

  ASSERT_EQ(run({"account", "delete", "dbonly@" + domain}).status, 0);
  result = run({"db", "convert-to-files"});
  ASSERT_EQ(result.out, "Conversion successful.\n") << result.err;
  EXPECT_EQ(UsersFiles(demo), before);
  result = run({"db", "drop-tables"});
  EXPECT_EQ(result.out, "Table removal successful.\n") << result.err;
  EXPECT_EQ(run({"db", "frobnicate"}).status, 2);
}

// The admind program on the demo installation, with the test's ODBC data
// sources (the environment it inherits) and the account database library
// from its own folder; ctl logs on as the demo's administrator.
class RemoteDbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(database.Start("sqlite")) << database.Error();
    environment = testing::TestEnvironment(demo.dir.Native());
    environment.library_dir = CORVANTA_ACCOUNTDB_DIR;
    // The server's own connection, which its tasks use by default.
    ASSERT_EQ(demo.Run({"settings", "set", "AccountDBConnection=" + database.Connection()}).status,
              0);
    // Started as root, admind must be told whom to run as: the test's own user.
    const passwd* user = ::getpwuid(::geteuid());
    ASSERT_NE(user, nullptr);
    admind = std::make_unique<testing::ChildProgram>(
        std::vector<std::string>{CORVANTA_ADMIND_PROGRAM, "--home", demo.Home(), "--listen",
                                 "127.0.0.1:0", "--foreground", "--user", user->pw_name});
    const std::string line = admind->Line();
    ASSERT_NE(line.find("listening on 127.0.0.1:"), std::string::npos) << line;
    address = "127.0.0.1:" + line.substr(line.rfind(':') + 1);
    while (!address.empty() && (address.back() == '\n' || address.back() == '\r'))
      address.pop_back();
  }

  CtlRun Remote(std::vector<std::string> args) const {
    args.insert(args.begin(),
                {"--remote", address, "--user", "admin@example.com", "--password", "admin"});
    return testing::RunCtlArgs(args, environment);
  }

  testing::TestDatabase database;
  testing::DemoInstallation demo;
  ctl::CtlEnvironment environment;
  std::unique_ptr<testing::ChildProgram> admind;
  std::string address;
};

TEST_F(RemoteDbTest, TheServerTestsCreatesConvertsAndDrops) {
  const std::map<std::string, std::string> before = UsersFiles(demo);
  ASSERT_FALSE(before.empty());
  const std::string domain = before.begin()->first;

  CtlRun result = Remote({"db", "test"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "ODBC connection test successful.\n") << result.err;
  // A text the server cannot connect with: the driver's reason, never the
  // password.
  const std::string password = "Wh1speredPassw0rd";
  result = Remote({"db", "test", "nosuchsource;someone;" + password});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("nosuchsource"), std::string::npos) << result.err;
  EXPECT_EQ((result.out + result.err).find(password), std::string::npos) << result.err;
  result = Remote({"db", "test", database.Connection()});
  EXPECT_EQ(result.status, 0) << result.err;
  result = Remote({"db", "test", "x;y;" + std::string(300, 'z')});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("too long"), std::string::npos) << result.err;

  result = Remote({"db", "create-tables"});
  EXPECT_EQ(result.out, "Table creation successful.\n") << result.err;
  result = Remote({"db", "convert-to-db"});
  ASSERT_EQ(result.out, "Conversion successful.\n") << result.err;
  // The server follows the storage it switched to: its accounts now come
  // from the database, and new ones go there, not into the files.
  result = Remote({"settings", "get", "AccountStorage"});
  EXPECT_NE(result.out.find("2"), std::string::npos) << result.out;
  result = Remote({"account", "list", domain});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_FALSE(result.out.empty());
  result = Remote({"account", "add", "dbonly@" + domain});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(UsersFiles(demo), before);
  result = Remote({"db", "convert-to-db"});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("in the database already"), std::string::npos) << result.err;
  // The tables that hold the server's accounts stay.
  result = Remote({"db", "drop-tables"});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("Convert them to the file system"), std::string::npos) << result.err;

  ASSERT_EQ(Remote({"account", "delete", "dbonly@" + domain}).status, 0);
  result = Remote({"db", "convert-to-files"});
  ASSERT_EQ(result.out, "Conversion successful.\n") << result.err;
  EXPECT_EQ(UsersFiles(demo), before);
  result = Remote({"settings", "get", "AccountStorage"});
  EXPECT_NE(result.out.find("1"), std::string::npos) << result.out;
  result = Remote({"db", "convert-to-files"});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("Conversion error."), std::string::npos) << result.err;
  // The records left in the database refuse a second move into it.
  result = Remote({"db", "convert-to-db"});
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("There are already some records"), std::string::npos) << result.err;
  EXPECT_EQ(UsersFiles(demo), before);
  result = Remote({"db", "drop-tables"});
  EXPECT_EQ(result.out, "Table removal successful.\n") << result.err;
  EXPECT_EQ(Remote({"db", "create-tables", "extra"}).status, 2);
}

}  // namespace
}  // namespace corvanta
