// corvanta-ctl on hostile values and damaged files, locally and through the
// administration service: nothing is lost, nothing reaches outside its
// folder, and what was found is reported.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ctl/ctl_test_support.h"
#include "ctl/served_demo.h"
#include "store/records/account_conversions.h"
#include "store/settings/scramble.h"

namespace corvanta::testing {
namespace {

// A failure: exit 1 and the message on standard error.
void ExpectFailure(const CtlRun& run, const std::string& message) {
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
}

std::vector<std::string> Remotely(const ServedDemo& served, std::vector<std::string> args) {
  args.insert(args.begin(),
              {"--remote", served.Address(), "--user", "admin@example.com", "--password", "admin"});
  return args;
}

// The stored settings file with DomainCount (offset 7020) replaced.
std::string WithDomainCount(std::string stored, std::int32_t count) {
  for (std::size_t i = 0; i < 4; ++i) {
    const std::size_t at = 7020 + i;
    const auto byte = static_cast<std::uint8_t>(static_cast<std::uint32_t>(count) >> (8 * i));
    stored[at] = static_cast<char>(byte ^ kStoreScrambleKey[at % kStoreScrambleKey.size()]);
  }
  return stored;
}

unsigned ModeOf(const DemoInstallation& demo, const std::string& relative) {
  struct stat st {};
  EXPECT_EQ(::stat((demo.Home() + "/" + relative).c_str(), &st), 0) << relative;
  return st.st_mode & 0777;
}

TEST(CtlDamagedTest, MailFolderDeletionStaysInsideTheMailbox) {
  const DemoInstallation demo;
  const ServedDemo served(demo.Home());
  const std::string climbing = "MailBoxPath=example.com\\..\\..\\config\\example.org\\";
  ExpectFailure(demo.Run({"account", "add", "ev@example.com", climbing}),
                std::string(records::kDotMailboxPathMessage));
  ExpectFailure(demo.RunBare(Remotely(served, {"account", "add", "ev@example.com", climbing})),
                std::string(records::kDotMailboxPathMessage));
  ExpectFailure(demo.Run({"account", "set", "john@example.com", "MailBoxPath=.\\john"}),
                std::string(records::kDotMailboxPathMessage));
  EXPECT_EQ(demo.Run({"account", "get", "ev@example.com"}).status, 1);  // never saved

  // A path that leads elsewhere without dots, through a link: the account
  // goes, the folder it names stays, and ctl says so with exit status 1,
  // locally and when the server refuses command 4134.
  demo.dir.Write("outside/keep.txt", "x");
  std::filesystem::create_directory_symlink(demo.dir.Native() + "/outside",
                                            demo.Home() + "/mail/example.com/link");
  for (const bool remote : {false, true}) {
    SCOPED_TRACE(remote ? "remote" : "local");
    ASSERT_EQ(
        demo.Run({"account", "add", "ev@example.com", "MailBoxPath=example.com\\link\\"}).status,
        0);
    std::vector<std::string> command = {"account", "delete", "ev@example.com", "--with-mail"};
    const CtlRun run = remote ? demo.RunBare(Remotely(served, command)) : demo.Run(command);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_TRUE(demo.dir.Exists("outside/keep.txt"));
    EXPECT_EQ(demo.Run({"account", "get", "ev@example.com"}).status, 1);
  }
  // The queues inside the mail folder are no mailbox either.
  ASSERT_EQ(demo.Run({"account", "add", "q@example.com", "MailBoxPath=forward\\"}).status, 0);
  EXPECT_EQ(demo.Run({"account", "delete", "q@example.com", "--with-mail"}).status, 0);
  ASSERT_EQ(demo.Run({"account", "add", "q@example.com", "MailBoxPath=forward\\x\\"}).status, 0);
  EXPECT_EQ(demo.Run({"account", "delete", "q@example.com", "--with-mail"}).status, 1);
  EXPECT_TRUE(demo.Exists("mail/forward"));
  EXPECT_TRUE(demo.Exists("config/example.org/users.cfg"));

  // A mailbox still goes with its account, also remotely.
  ASSERT_TRUE(demo.Exists("mail/example.com/jane"));
  EXPECT_EQ(demo.RunBare(Remotely(served, {"account", "delete", "jane@example.com", "--with-mail"}))
                .status,
            0);
  EXPECT_FALSE(demo.Exists("mail/example.com/jane"));
}

// Only a missing settings.cfg is a fresh installation; an empty or cut one
// must never be replaced by defaults, nor cost the domain table.
TEST(CtlDamagedTest, ShortSettingsFileBlocksSaving) {
  for (const std::size_t size : {std::size_t{0}, std::size_t{300}}) {
    SCOPED_TRACE(size);
    const DemoInstallation demo;
    const std::string domains = demo.Read("config/domains.cfg");
    ASSERT_EQ(domains.size(), 192u);
    demo.dir.Write("home/config/settings.cfg", demo.Read("config/settings.cfg").substr(0, size));
    ExpectFailure(demo.Run({"settings", "set", "HostName=other.example.net"}), "damaged");
    ExpectFailure(demo.Run({"domain", "add", "example.net", "AdminForward=a@example.net"}),
                  "damaged");
    EXPECT_EQ(demo.Read("config/domains.cfg"), domains);
    EXPECT_EQ(demo.Read("config/settings.cfg").size(), size);
  }
}

// A DomainCount that disagrees with domains.cfg: the domains the file holds
// are listed, the repair is reported, and the next save keeps them all.
TEST(CtlDamagedTest, DamagedDomainCountIsRepairedFromDomainsCfg) {
  for (const std::int32_t count : {0x7FFFFFFF, 1000000000, -5, 100000, 0}) {
    SCOPED_TRACE(count);
    const DemoInstallation demo;
    const std::string domains = demo.Read("config/domains.cfg");
    demo.dir.Write("home/config/settings.cfg",
                   WithDomainCount(demo.Read("config/settings.cfg"), count));
    const CtlRun listed = demo.Run({"domain", "list"});
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.out, "example.com\nexample.org\n");
    EXPECT_NE(listed.err.find("DomainCount"), std::string::npos) << listed.err;
    ASSERT_EQ(demo.Run({"settings", "set", "HostName=other.example.net"}).status, 0);
    EXPECT_EQ(demo.Read("config/domains.cfg"), domains);
    const CtlRun again = demo.Run({"domain", "list"});
    EXPECT_EQ(again.out, "example.com\nexample.org\n");
    EXPECT_EQ(again.err, "");
  }
}

// A users.cfg that ends in part of a record: the whole records are listed,
// the tail is reported once, and nothing that would overwrite or drop it
// runs; changing a whole record in place still does.
TEST(CtlDamagedTest, TornUsersFileIsReportedAndKept) {
  const DemoInstallation demo;
  const ServedDemo served(demo.Home());
  const std::string users = demo.Read("config/example.org/users.cfg") + std::string(100, 'T');
  demo.dir.Write("home/config/example.org/users.cfg", users);

  const CtlRun listed = demo.Run({"account", "list", "example.org"});
  EXPECT_EQ(listed.status, 0);
  EXPECT_EQ(listed.out, demo.Run({"account", "list", "example.org"}).out);
  EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'), 3);
  const std::string report = "100 bytes that are no whole record";
  const std::size_t first = listed.err.find(report);
  ASSERT_NE(first, std::string::npos) << listed.err;
  EXPECT_EQ(listed.err.find(report, first + 1), std::string::npos);  // once

  EXPECT_EQ(demo.Run({"account", "add", "new@example.org"}).status, 1);
  ExpectFailure(demo.Run({"account", "delete", "info@example.org"}), "no whole record");
  EXPECT_EQ(demo.RunBare(Remotely(served, {"account", "add", "new@example.org"})).status, 1);
  EXPECT_EQ(demo.Read("config/example.org/users.cfg"), users);

  ASSERT_EQ(demo.Run({"account", "set", "info@example.org", "Name=Info desk"}).status, 0);
  const std::string changed = demo.Read("config/example.org/users.cfg");
  EXPECT_EQ(changed.size(), users.size());
  EXPECT_EQ(changed.substr(changed.size() - 100), std::string(100, 'T'));
}

// Files that hold clear-text passwords are the owner's alone, from their
// creation on; a looser one is tightened when it is next written.
TEST(CtlDamagedTest, FilesWithPasswordsArePrivate) {
  const DemoInstallation demo;
  ASSERT_EQ(
      demo.Run({"remote", "add", "RemoteName=r", "Server=pop.example.net",
                "RemoteForwardTo=john@example.com", "Schedule=0100" + std::string(2 * 282, '0')})
          .status,
      0);
  const std::string files[] = {"config/settings.cfg", "config/remote.cfg",
                               "config/example.com/users.cfg", "config/example.com/domain.cfg"};
  for (const std::string& file : files) EXPECT_EQ(ModeOf(demo, file), 0600u) << file;

  for (const std::string& file : files)
    std::filesystem::permissions(demo.Home() + "/" + file, std::filesystem::perms(0644));
  ASSERT_EQ(demo.Run({"settings", "set", "HostName=other.example.net"}).status, 0);
  ASSERT_EQ(demo.Run({"account", "set", "john@example.com", "Password=new"}).status, 0);
  ASSERT_EQ(demo.Run({"domain", "set", "example.com", "AdminForward=admin@example.com"}).status, 0);
  ASSERT_EQ(
      demo.Run({"remote", "add", "RemoteName=s", "Server=pop.example.net",
                "RemoteForwardTo=john@example.com", "Schedule=0100" + std::string(2 * 282, '0')})
          .status,
      0);
  for (const std::string& file : files) EXPECT_EQ(ModeOf(demo, file), 0600u) << file;
  ASSERT_EQ(demo.Run({"account", "delete", "john@example.com"}).status, 0);
  EXPECT_EQ(ModeOf(demo, "config/example.com/users.cfg"), 0600u);
}

// A value that does not fit is refused whole, never cut: a cut alias would
// be another address.
TEST(CtlDamagedTest, ValuesThatDoNotFitAreRefused) {
  const DemoInstallation demo;
  const std::string before = demo.Read("config/example.com/users.cfg");
  ExpectFailure(demo.Run({"account", "add", std::string(300, 'a') + "@example.com"}),
                "Alias holds at most 255 characters");
  ExpectFailure(demo.Run({"account", "add", std::string(200, 'a') + "@example.com"}),
                "Mailbox holds at most 127 characters");
  EXPECT_EQ(demo.Read("config/example.com/users.cfg").size(), before.size());
  ExpectFailure(demo.Run({"domain", "add", std::string(92, 'd'), "AdminForward=a@b.c"}),
                "at most 91 characters");
  EXPECT_EQ(demo.Run({"domain", "list"}).out, "example.com\nexample.org\n");
}

// Text output escapes control characters of names read from files; JSON
// output escapes them as JSON does.
TEST(CtlDamagedTest, TextOutputEscapesControlCharacters) {
  const DemoInstallation demo;
  ASSERT_EQ(
      demo.Run({"account", "set", "john@example.com", "Name=John\n\x1b[2JSmith\t\x7f"}).status, 0);
  const CtlRun listed = demo.Run({"account", "list", "example.com", "--start", "1", "--max", "1"});
  EXPECT_EQ(listed.out, "1\tuser\tjohn@example.com\tJohn\\n\\x1b[2JSmith\\t\\x7f\n");
  EXPECT_EQ(demo.Run({"account", "get", "john@example.com", "Name"}).out,
            "Name=John\\n\\x1b[2JSmith\\t\\x7f\n");
  EXPECT_EQ(demo.Run({"--json", "account", "get", "john@example.com", "Name"}).out,
            "{\"Name\":\"John\\n\\u001b[2JSmith\\t\\u007f\"}\n");

  // A domain name with a C1 control (0x9D is none in Windows-1252) and a
  // line break, as a damaged domains.cfg may hold it.
  std::string domains = demo.Read("config/domains.cfg");
  domains.replace(1, 11, "ex\x9d\x0a.le.com");
  demo.dir.Write("home/config/domains.cfg", domains);
  EXPECT_EQ(demo.Run({"domain", "list"}).out, "ex\\x9d\\n.le.com\nexample.org\n");
}

}  // namespace
}  // namespace corvanta::testing
