// The folders an IMAP rule can move to: the mailbox's own folders and the
// shared folders of "sharedimap.dat", walked locally and by admind (through
// a real in-process admind on 127.0.0.1), and the bounds of the walk.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <map>

#include "admind/admind_test_support.h"
#include "link/operations.h"
#include "link/server_path.h"
#include "platform/file_io.h"
#include "policies/bwlist/imap_folder_server.h"
#include "policies/bwlist/imap_folders.h"
#include "store/records/account_record.h"
#include "support/silent_messages.h"

namespace corvanta {
namespace {

using bwlist::FolderListSources;
using Names = std::vector<std::string>;

AccountRecord User(std::string_view mailbox_path) {
  AccountRecord account = NewAccountRecord(AccountVariant::User);
  account.Set(account::user::MailBoxPath, mailbox_path);
  return account;
}

// john's mailbox with two top-level folders (their order is the file
// system's), mary's with one chain, and a "sharedimap.dat" with every kind
// of line.
class ImapFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* folder : {"john/Work/2024", "john/.trash/x", "john/~tmp", "john/INBOX/Sub",
                               "john/a;b/c", "mary/Public/Team/Q1", "mary/.hidden"})
      dir_.Write(std::string("mail/example.com/") + folder + "/file", "");
    dir_.Write("mail/example.com/john/Notes", "a file, not a folder");
    accounts_["mary@example.com"] = User("example.com\\mary\\");
    accounts_["nobox@example.com"] = User("");
  }
  std::string Mailbox(const char* name) { return Layout().Paths.MailDir + "example.com\\" + name + "\\"; }
  const ServerLayout& Layout() { return server_.Installation().layout; }
  bwlist::MailboxLookup Lookup() {
    return [this](std::string_view address) -> std::optional<AccountRecord> {
      const auto found = accounts_.find(std::string(address));
      if (found == accounts_.end()) return std::nullopt;
      return found->second;
    };
  }

  testing::TempDir dir_;
  testing::AdmindServer server_{testing::TestServerOptions(), dir_.Folder()};
  std::map<std::string, AccountRecord> accounts_;
};

constexpr std::string_view kShared =
    "# shared folders\r\n"
    "mary@example.com\\Public ; Team Share ;example.com\r\n"
    "\r\n"
    "mary@example.com;Mary // all of it\r\n"
    "ghost@example.com;Ghost;\r\n"                  // no such account: the name alone
    "mary@example.com\\..\\..\\example.com;Up;\r\n"  // leaves the mailbox: the name alone
    "nobox@example.com;No Box;\r\n"                 // no mailbox path: the name alone
    ";Nobody;\r\n"
    "a line without fields\r\n"
    "mary@example.com;;\r\n"   // no name
    "ghost@example.com;work\r\n";  // names john's folder again (listed once by WithInbox)

TEST_F(ImapFoldersTest, MailboxFoldersThenSharedFolders) {
  Names names = bwlist::WithInbox(
      bwlist::ListRuleFolders(Mailbox("john"), kShared, {&Layout(), Lookup(), {}}));
  ASSERT_GE(names.size(), 4u);
  // john's folders, depth first; the two top-level trees in either order.
  Names own(names.begin() + 1, names.begin() + 4);
  if (own[0] == "INBOX\\Sub") std::rotate(own.begin(), own.begin() + 1, own.end());
  EXPECT_EQ(own, (Names{"Work", "Work\\2024", "INBOX\\Sub"}));
  EXPECT_EQ(Names(names.begin() + 4, names.end()),
            (Names{"Team Share", "Team Share\\Team", "Team Share\\Team\\Q1", "Mary",
                   "Mary\\Public", "Mary\\Public\\Team", "Mary\\Public\\Team\\Q1", "Ghost", "Up",
                   "No Box", "Nobody"}));
  EXPECT_EQ(names[0], "Inbox");

  // Without a mailbox folder or shared folders: "Inbox" alone.
  EXPECT_EQ(bwlist::WithInbox(bwlist::ListRuleFolders("", "", {})), Names{"Inbox"});
  EXPECT_EQ(bwlist::WithInbox(bwlist::ListRuleFolders(Mailbox("nobody"), "", {})), Names{"Inbox"});
}

TEST_F(ImapFoldersTest, TheWalkIsBounded) {
  // A folder link that leads back up ends at the depth limit.
  dir_.Write("mail/example.com/loop/x", "");
  ASSERT_EQ(::symlink(".", (dir_.Native() + "/mail/example.com/loop/again").c_str()), 0);
  const Names names = bwlist::ListRuleFolders(Mailbox("loop"), "", {});
  ASSERT_EQ(names.size(), static_cast<std::size_t>(bwlist::kMaxFolderDepth));
  EXPECT_EQ(names[2], "again\\again\\again");
  // A refused folder is left out with everything below it.
  const Names allowed = bwlist::ListRuleFolders(
      Mailbox("john"), "",
      {nullptr, {}, [](std::string_view folder) { return folder.find("Work") == std::string::npos; }});
  EXPECT_EQ(allowed, Names{"INBOX\\Sub"});
}

TEST(ImapFolderNames, RepliesAndMerging) {
  const struct {
    std::string_view reply;
    Names names;
  } cases[] = {
      {"", {}},
      {"Work;", {"Work"}},
      {"Work;Work\\2024;", {"Work", "Work\\2024"}},
      {"Work;cut", {"Work"}},  // a last name without ";" is ignored
      {";;Junk;", {"Junk"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    EXPECT_EQ(bwlist::DecodeFolderNames(c.reply), c.names);
    EXPECT_EQ(bwlist::DecodeFolderNames(bwlist::EncodeFolderNames(c.names)), c.names);
  }
  EXPECT_EQ(bwlist::WithInbox({"INBOX", "Work", "work", "Junk", "Work"}),
            (Names{"Inbox", "Work", "Junk"}));
  EXPECT_EQ(bwlist::ImapFoldersPath("3example.com\\john\\"), std::string("0\x10(3example.com\\john\\"));
}

// The monitoring engine admind's folder list goes on to for other requests.
class NextEngine final : public MonitorEngine {
 public:
  std::optional<Bytes> Download(std::string_view path) override { return "next:" + std::string(path); }
  bool Upload(std::string_view, std::string_view) override { return true; }
  std::optional<Bytes> StorageStatistics(std::string_view, std::string_view) override {
    return std::nullopt;
  }
};

using testing::SilentMessages;

TEST_F(ImapFoldersTest, AdmindListsTheSameFoldersInsideItsRoots) {
  NextEngine next;
  bwlist::ImapFolderServer folders(
      next, Layout(), Lookup(),
      [this](std::string_view path) { return server_.Served().Roots().Contains(path); });
  server_.Served().SetMonitor(&folders);
  testing::TempDir outside;
  outside.Write("Secret/x", "");
  // A shared folder whose mailbox lies outside the served folders: its name alone.
  accounts_["far@example.com"] = User(outside.Folder());
  dir_.Write("config/sharedimap.dat", std::string(kShared) + "far@example.com;Far;\r\n");

  testing::ConsoleSide console;
  ASSERT_TRUE(console.LogOn(server_.Port()));
  SilentMessages messages;
  Operations remote(console.link, console.installation->store, console.installation->channel,
                    messages);
  remote.SetRemoteMode(true);
  const auto ask = [&remote](const std::string& folder) {
    const auto reply = remote.DownloadPseudoPath(bwlist::ImapFoldersPath(folder));
    return reply ? bwlist::DecodeFolderNames(*reply) : Names{"(refused)"};
  };
  const std::string shared = ReadFileBytes(Layout().Paths.ConfigDir + "sharedimap.dat").data;
  const bwlist::FolderFilter inside = [this](std::string_view path) {
    return server_.Served().Roots().Contains(path);
  };
  // Locally nothing confines the walk.
  EXPECT_EQ(bwlist::ListRuleFolders(Mailbox("john"), shared, {&Layout(), Lookup(), {}}).back(),
            "Far\\Secret");
  const Names local = bwlist::ListRuleFolders(Mailbox("john"), shared, {&Layout(), Lookup(), inside});
  ASSERT_EQ(local.back(), "Far");

  // The console's own folders differ from the server's: the encoded path
  // names the server's mailbox, as does the plain absolute path.
  EXPECT_EQ(ask(EncodeServerPath(console.installation->layout.Paths.MailDir + "example.com\\john\\",
                                 console.installation->layout.Paths)),
            local);
  EXPECT_EQ(ask(Mailbox("john")), local);
  EXPECT_EQ(ask("0" + Mailbox("john")), local);

  // Folders outside the served folders, or no folder: the shared folders only.
  const Names shared_only = bwlist::ListRuleFolders("", shared, {&Layout(), Lookup(), inside});
  for (const std::string& refused :
       {outside.Folder(), std::string("3..\\..\\"), std::string("example.com\\john\\"), std::string()})
    EXPECT_EQ(ask(refused), shared_only) << refused;
  EXPECT_EQ(std::count(shared_only.begin(), shared_only.end(), "Far"), 1);

  // Every other request goes on to the wrapped engine.
  EXPECT_EQ(remote.DownloadPseudoPath("0\x10!"), Bytes("next:\x10!"));
}

}  // namespace
}  // namespace corvanta
