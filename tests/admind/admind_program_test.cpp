// The corvanta-admind program: its command line, and a run that serves a
// console and stops cleanly on SIGTERM.

#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "admind_test_support.h"
#include "link/domain_commands.h"
#include "link/login_commands.h"
#include "platform/file_io.h"
#include "policies/bwlist/imap_folders.h"
#include "support/child_program.h"

namespace corvanta {
namespace {

using testing::ChildProgram;

// admind started with `arguments`, its output on a pipe.
ChildProgram Admind(std::vector<std::string> arguments) {
  // Puts the admind program path first, so each test passes only the options that follow it.
  arguments.insert(arguments.begin(), CORVANTA_ADMIND_PROGRAM);
  return ChildProgram(std::move(arguments));
}

// The user the tests run as: admind started as root must be told whom to
// run as, and the tests keep their own user.
std::string CurrentUser() {
  const passwd* account = ::getpwuid(::geteuid());
  // An empty name comes back when the effective user has no account entry.
  return account ? account->pw_name : "";
}

// Each case runs admind with one command line and compares only its exit status: 0 for help, 2 for
// a refused command line, and 1 when the given home folder does not exist.
TEST(AdmindProgram, CommandLineIsChecked) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
  };
  testing::TempDir home;
  const std::string user = CurrentUser();
  home.Write("roots", "/srv/mail\n");
  ::chmod((home.Native() + "/roots").c_str(), 0666);
  const Case cases[] = {
      {{"--help"}, 0},
      {{}, 2},  // no installation folder
      {{"--home"}, 2},
      {{"--home", home.Native(), "--listen", "nowhere"}, 2},
      {{"--home", home.Native(), "--tls-cert", "a.crt"}, 2},  // the key is missing
      {{"--home", home.Native(), "--bogus"}, 2},
      {{"--home", home.Native(), "--user", user, "--max-startups", "10:30"}, 2},
      {{"--home", home.Native(), "--user", user, "--max-startups", "20:30:10"}, 2},
      {{"--home", home.Native(), "--user", user, "--login-grace", "0"}, 2},
      {{"--home", home.Native(), "--user", user, "--roots-file", home.Native() + "/roots"}, 2},
      {{"--home", home.Native() + "/missing", "--user", user, "--foreground"}, 1},
  };
  for (const Case& c : cases) {
    // Each case is labelled by its last argument, and the empty command line by an empty label.
    SCOPED_TRACE(c.arguments.empty() ? "" : c.arguments.back());
    ChildProgram program = Admind(c.arguments);
    // Reads and drops the output line by line until Line() returns an empty string, and only then
    // waits for the exit status.
    while (!program.Line().empty()) {
    }
    EXPECT_EQ(program.Wait(), c.status);
  }
}

TEST(AdmindProgram, RefusesToServeAsRootWithoutAUser) {
  // Only a run as root reaches this refusal, so every other run skips the test.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root";
  testing::TempDir home;
  ChildProgram program =
      Admind({"--home", home.Native(), "--listen", "127.0.0.1:0", "--foreground"});
  // The refusal must be the first line admind prints, and the exit status must be 2.
  EXPECT_NE(program.Line().find("will not serve as root; give --user NAME"), std::string::npos);
  EXPECT_EQ(program.Wait(), 2);
}

// Started as root with --user, admind binds first and then runs as that
// user for good.
TEST(AdmindProgram, DropsRootForTheUserAfterBinding) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root";
  const passwd* nobody = ::getpwnam("nobody");
  if (nobody == nullptr) GTEST_SKIP() << "no user nobody";
  testing::TempDir home;
  ::chmod(home.Native().c_str(), 0755);
  ChildProgram program = Admind(
      {"--home", home.Native(), "--listen", "127.0.0.1:0", "--foreground", "--user", "nobody"});
  // The first line gives the bound address and the second says admind is serving, so the status
  // below is read after the switch of user.
  ASSERT_NE(program.Line().find("listening on 127.0.0.1:"), std::string::npos);
  EXPECT_NE(program.Line().find("serving"), std::string::npos);
  const FileContent status = ReadFileBytes("\\proc\\" + std::to_string(program.Pid()) + "\\status");
  ASSERT_EQ(status.outcome, ReadOutcome::Read);
  // The Uid line starts with the real, effective and saved user ids, and all three must equal
  // nobody's uid.
  const std::string uid = "Uid:\t" + std::to_string(nobody->pw_uid) + "\t" +
                          std::to_string(nobody->pw_uid) + "\t" + std::to_string(nobody->pw_uid);
  EXPECT_NE(status.data.find(uid), std::string::npos) << status.data;
  program.Signal(SIGTERM);
  EXPECT_EQ(program.Wait(), 0);
}

TEST(AdmindProgram, ServesTheInstallationAndStopsOnSigterm) {
  testing::TempDir home;
  {
    // The installation is written and closed inside this block, before admind is started on the
    // same folder.
    testing::FolderInstallation setup(home.Folder());
    ASSERT_TRUE(setup.store.Domains().AddDomain("example.com"));
    ASSERT_TRUE(setup.settings.SaveSettings().ok());
    AccountRecord admin;
    admin.Set(account::common::Alias, "root");
    admin.Set(account::user::Mailbox, "root");
    admin.Set(account::user::Password, "t0p");
    admin.Set(account::user::Administrator, true);
    ASSERT_TRUE(setup.store.SaveAccount(0, admin, -1).ok());
  }
  // The --version text is what admind reports to the console below, and --user names the current
  // user, so a run as root is not refused.
  ChildProgram program = Admind({"--home", home.Native(), "--listen", "127.0.0.1:0", "--foreground",
                                 "--version", "8.1.2", "--user", CurrentUser()});
  // "corvanta-admind: listening on 127.0.0.1:PORT"
  const std::string line = program.Line();
  const std::size_t colon = line.rfind(':');
  ASSERT_NE(line.find("listening on 127.0.0.1:"), std::string::npos) << line;
  const int port = std::stoi(line.substr(colon + 1));

  testing::ConsoleSide console;
  ASSERT_TRUE(console.Connect(static_cast<std::uint16_t>(port)));
  GetServerVersionBuffer version = BuildGetServerVersionRequest();
  ASSERT_TRUE(console.link.SendCommand(version));
  EXPECT_EQ(ReadServerVersionReply(version), "8.1.2");
  // ConsoleSide::Login reads the server version first and from it decides whether to send the
  // password or its digest.
  EXPECT_EQ(console.Login("root", "t0p"), 0);
  const auto table = console.link.Exchange(BuildGetDomainTableRequest(0).View());
  ASSERT_TRUE(table.has_value());
  // A reply that cannot be read becomes an empty list, whose size of 0 fails the check for the one
  // domain, example.com.
  EXPECT_EQ(ReadGetDomainTableReply(*table).value_or(std::vector<DomainListEntry>{}).size(), 1u);

  program.Signal(SIGTERM);
  EXPECT_EQ(program.Wait(), 0);
}

// The IMAP rules dialog's folder list comes from the program's own walk:
// the mailbox's folders and the shared folders with theirs.
TEST(AdmindProgram, ListsTheFoldersOfAMailbox) {
  testing::TempDir home;
  {
    testing::FolderInstallation setup(home.Folder());
    ASSERT_TRUE(setup.store.Domains().AddDomain("example.com"));
    ASSERT_TRUE(setup.settings.SaveSettings().ok());
    AccountRecord admin = NewAccountRecord(AccountVariant::User);
    admin.Set(account::common::Alias, "root");
    admin.Set(account::user::Mailbox, "root");
    admin.Set(account::user::MailBoxPath, "example.com\\root\\");
    admin.Set(account::user::Password, "t0p");
    admin.Set(account::user::Administrator, true);
    ASSERT_TRUE(setup.store.SaveAccount(0, admin, -1).ok());
  }
  // Folders are made by writing one message file into each, and a folder whose name starts with a
  // dot is part of the test.
  home.Write("mail/example.com/root/Archive/2024/m.imap", "");
  home.Write("mail/example.com/root/.hidden/m.imap", "");
  home.Write("config/sharedimap.dat", "root@example.com\\Archive;Old Mail;\r\n");
  ChildProgram program = Admind({"--home", home.Native(), "--listen", "127.0.0.1:0", "--foreground",
                                 "--user", CurrentUser()});
  const std::string line = program.Line();
  ASSERT_NE(line.find("listening on 127.0.0.1:"), std::string::npos) << line;
  testing::ConsoleSide console;
  ASSERT_TRUE(console.Connect(static_cast<std::uint16_t>(std::stoi(line.substr(line.rfind(':') + 1)))));
  ASSERT_EQ(console.Login("root", "t0p"), 0);
  const auto reply = console.link.DownloadFile(bwlist::ImapFoldersPath("3example.com\\root\\"), true);
  ASSERT_TRUE(reply.has_value());
  // The mailbox gives Archive and Archive\2024 but not .hidden, and the shared folder Old Mail
  // appears with the same 2024 subfolder.
  EXPECT_EQ(*reply, "Archive;Archive\\2024;Old Mail;Old Mail\\2024;");

  program.Signal(SIGTERM);
  EXPECT_EQ(program.Wait(), 0);
}

}  // namespace
}  // namespace corvanta
