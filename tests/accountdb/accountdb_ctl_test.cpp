// corvanta-ctl's db commands on a demo installation and SQLite.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "accountdb_test_support.h"
#include "ctl/ctl_test_support.h"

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

}  // namespace
}  // namespace corvanta
