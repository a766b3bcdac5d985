// The accounts panel's "Export Accounts To File..." and "Import Accounts
// From File...", locally and against an admind: the file written, the
// domains and accounts added, the messages and a cancelled import.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QTreeView>

#include "accounts/ui/frame_accounts.h"
#include "admind/admind_test_support.h"
#include "platform/file_io.h"
#include "platform/win_path.h"
#include "shell_ui/console_fixture.h"
#include "store/records/account_conversions.h"

namespace corvanta::testing {
namespace {

// Same two modes as the accounts panel tests, plus a temporary folder that stands for the console
// machine's own files.
class FrameTransferTest : public ConsoleFixture, public ::testing::WithParamInterface<bool> {
 protected:
  FrameTransferTest() {
    options.Set(console_option_fields::ShowUsersEdit, 1000);
    if (GetParam()) {
      server = std::make_unique<AdmindServer>();
      console = std::make_unique<ConsoleSide>();
      EXPECT_TRUE(console->LogOn(server->Port()));
      remote = std::make_unique<Operations>(console->link, console->installation->store,
                                            console->installation->channel, local.messages);
      remote->SetRemoteMode(true);
      EXPECT_TRUE(remote->LoadSettings());
    } else {
      EXPECT_TRUE(local.operations.LoadSettings());
    }
    env = Environment(local.source);
    env.operations = &ops();
  }
  Operations& ops() { return remote ? *remote : local.operations; }
  void AddDomain(std::string_view name) {
    if (remote) {
      ASSERT_TRUE(ops().CheckNewDomain(name));
      ASSERT_TRUE(ops().RefreshDomainTable());
    } else {
      ASSERT_TRUE(ops().Domains().AddDomain(name));
      ASSERT_TRUE(ops().SaveSettings());
    }
  }
  void AddUser(int domain, std::string_view alias) {
    // The second argument ends up as the fourth field of each exported line, pw here.
    AccountRecord record = NewAccountRecord(AccountVariant::User, "pw");
    record.Set(account::common::Alias, alias);
    ASSERT_TRUE(ops().SaveAccount(domain, record, -1).has_value());
  }
  // With go_on false the progress callback cancels at its first call.
  std::unique_ptr<TFrameAccounts> Frame(bool go_on = true) {
    auto frame = std::make_unique<TFrameAccounts>(env, options);
    frame->SetProgressOverride([go_on](int, int) { return go_on; });
    frame->Enter();
    return frame;
  }
  std::vector<std::string> Aliases(std::string_view domain) {
    std::vector<std::string> aliases;
    if (!ops().BeginAccounts(domain, 0, {}, 0)) return aliases;
    while (auto account = ops().NextAccount())
      aliases.push_back(account->record.Get(account::common::Alias));
    ops().EndAccounts();
    return aliases;
  }
  std::string File(std::string_view name) { return files.Folder() + std::string(name); }

  TempDir files;  // the console machine's own files
  ConsoleOptions options;
  ConsoleOperations local{layout, locks, prompt, strings};
  std::unique_ptr<AdmindServer> server;
  std::unique_ptr<ConsoleSide> console;
  std::unique_ptr<Operations> remote;
  ConsoleEnvironment env;
};

// Only the current domain is exported: root in main.com must not appear in the file.
TEST_P(FrameTransferTest, ExportsTheSelectedDomainToAPrivateFile) {
  AddDomain("main.com");
  AddDomain("example");
  AddUser(1, "ann;a");
  AddUser(1, "bob");
  AddUser(0, "root");
  auto frame = Frame();
  frame->view()->setCurrentIndex(frame->model().DomainIndex(frame->tree().RowOfDomain(1)));
  // The file name is given without an extension; the export writes out.qae.
  prompt.QueueFileName(File("out"));  // the extension is added
  frame->ExportAccountsToFile();
  ASSERT_EQ(prompt.shown().size(), 1u);
  EXPECT_EQ(prompt.shown()[0].text, strings.texts().cExportDone);
  const FileContent file = ReadFileBytes(File("out.qae"));
  ASSERT_EQ(file.outcome, ReadOutcome::Read);
  // The alias is written whole, semicolon part included, followed by the domain, an empty field, 0
  // and the password; lines are separated by CRLF.
  EXPECT_TRUE(file.data.starts_with("ann;a@example,,0,pw,eJ"));
  EXPECT_NE(file.data.find("\r\nbob@example,,0,pw,eJ"), std::string::npos);
  EXPECT_EQ(file.data.find("root"), std::string::npos);
  // The permission bits of the written file allow only its owner to read and write.
  struct stat info {};
  ASSERT_EQ(::stat(NativePath(File("out.qae")).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_P(FrameTransferTest, ImportAddsDomainsAndAccountsAndReportsDamagedLines) {
  AddDomain("main.com");
  AddUser(0, "root");
  AddUser(0, "adm*");  // answers to admin
  files.Write("in.qae",
              "root@main.com,Root,0,new,\r\n"
              "x@fresh.test,X,0,pw,###\r\n"
              "noaddress,,0,,\r\n"
              "admin@main.com,Admin,0,pw,\r\n");
  auto frame = Frame();
  prompt.QueueFileName(File("in.qae"));
  frame->ImportAccountsFromFile();
  std::vector<std::string> texts;
  for (const auto& shown : prompt.shown()) texts.push_back(shown.text);
  EXPECT_EQ(texts, (std::vector<std::string>{
                       FormatMessage(strings.texts().cAccountImportSkipped, {"3"}),
                       "Lines 4 were skipped: a wildcard alias of their domain already answers "
                       "to them.",
                       FormatMessage(strings.texts().cAccountImportDamaged, {"2"}),
                       strings.texts().cImportDone,
                   }));
  EXPECT_EQ(Aliases("main.com"), (std::vector<std::string>{"root", "adm*"}));
  EXPECT_EQ(Aliases("fresh.test"), std::vector<std::string>{"x"});
  // The tree shows the new domain.
  EXPECT_GE(frame->tree().RowOfDomain(1), 0);
}

// The progress callback cancels at once: no message, not even the finished one, and no account is
// added.
TEST_P(FrameTransferTest, CancelledImportSaysNothingFinished) {
  AddDomain("main.com");
  files.Write("in.qae", "a@main.com,,0,pw,\r\n");
  auto frame = Frame(false);
  prompt.QueueFileName(File("in.qae"));
  frame->ImportAccountsFromFile();
  EXPECT_TRUE(prompt.shown().empty());
  EXPECT_TRUE(Aliases("main.com").empty());
}

// Names the instances Local and Remote after the parameter.
std::string ModeName(const ::testing::TestParamInfo<bool>& mode) {
  return mode.param ? "Remote" : "Local";
}
INSTANTIATE_TEST_SUITE_P(Modes, FrameTransferTest, ::testing::Values(false, true), ModeName);

}  // namespace
}  // namespace corvanta::testing
