// The console's side of the directory mirror on a private slapd: "Synchronize
// Now" asks, copies every account and tells the counts, locally and through
// an admind that copies one domain per request (Cancel stops between
// domains); a save while the directory is down shows why once and keeps the
// account.

#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressDialog>
#include <QTimer>
#include <set>

#include "accounts/ui/directory_sync_view.h"
#include "admind/admind_test_support.h"
#include "admind/mirroring_admind.h"
#include "link/link_session.h"
#include "link/operations.h"
#include "shell/prompt_operation_messages.h"
#include "store/directory/ldap_directory_mirror.h"
#include "store/storage/store.h"
#include "store/storage_test_support.h"
#include "support/ldap_entries.h"
#include "support/recording_service_channel.h"
#include "support/scripted_prompt.h"
#include "support/slapd_server.h"

namespace corvanta {
namespace {

namespace f = settings_fields;
using testing::SlapdServer;

// A local installation mirroring into a private slapd. It holds the domain example.com with three
// accounts that the directory does not yet contain, and the console environment is wired to an
// Operations over this store.
class DirectorySyncViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // These credentials are for a reader account. Entries and slapd.conf take the root DN and
    // password from SlapdServer instead.
    ASSERT_TRUE(slapd.Start("reader", "reader secret")) << "slapd did not start: " << slapd.Error();
    layout.ResolveStartupPaths(dir.Folder(), shares);
    (void)settings.LoadSettings(false, false);
    settings.Domains().AddDomain("example.com");
    for (const char* alias : {"ann", "bob", "cy"})
      ASSERT_TRUE(store.SaveAccount(0, testing::UserAccount(alias), -1).ok());
    // Gives the installation the test server's suffix, root DN and root password through its
    // ldap/slapd.conf.
    dir.Write("ldap/slapd.conf", "suffix " + std::string(SlapdServer::Suffix()) + "\nrootdn " +
                                     SlapdServer::RootDn() + "\nrootpw " +
                                     std::string(SlapdServer::RootPassword()) + "\n");
    SettingsRecord& r = settings.Record();
    r.Set(f::BindToIPs, true);
    r.Set(f::BindIPs, std::string_view("127.0.0.1"));
    r.Set(f::LDAPPort, static_cast<std::uint16_t>(slapd.Port()));
    env.prompt = &prompt;
    env.strings = &strings;
    env.operations = &operations;
  }
  // Counts entries that have a mail attribute under the suffix, bound as root. A failed search, as
  // when the server is stopped, counts as 0.
  std::size_t Entries() {
    auto found =
        testing::SearchLdap(slapd.Port(), std::string(SlapdServer::Suffix()), "(mail=*)",
                            SlapdServer::RootDn(), std::string(SlapdServer::RootPassword()));
    return found ? found->size() : 0;
  }

  // Members are built in declaration order, and several take earlier ones by reference. Settings
  // takes the layout and locks, store takes settings, database library, channel and mirror, and
  // operations takes link, store, channel and messages. Each is declared after what it takes.
  SlapdServer slapd;
  testing::TempDir dir;
  StoreLocks locks;
  ServerLayout layout{locks};
  testing::NoShareConnections shares;
  SettingsStore settings{layout, locks};
  AbsentAccountDbLibrary no_db;
  testing::RecordingServiceChannel channel;
  LdapDirectoryMirror mirror{settings, locks};
  Store store{settings, locks, no_db, channel, mirror};
  LinkSession link{locks};
  ScriptedPrompt prompt;
  TConsoleStrings strings;
  PromptOperationMessages messages{prompt, strings};
  Operations operations{link, store, channel, messages};
  ConsoleEnvironment env;
};

// Answering No stops before any copy and makes the run return false; the question is the only
// prompt.
TEST_F(DirectorySyncViewTest, AsksThenCopiesEveryAccount) {
  prompt.QueueAnswer(PromptAnswer::No);
  EXPECT_FALSE(RunDirectorySync(env, nullptr));
  EXPECT_EQ(Entries(), 0u);
  ASSERT_EQ(prompt.shown().size(), 1u);
  EXPECT_EQ(prompt.shown()[0].text, strings.texts().cLDAPSynchro);

  // Answering Yes copies all three accounts and appends the counts to the success text.
  prompt.QueueAnswer(PromptAnswer::Yes);
  EXPECT_TRUE(RunDirectorySync(env, nullptr));
  EXPECT_EQ(Entries(), 3u);
  EXPECT_EQ(prompt.shown().back().kind, PromptKind::Information);
  EXPECT_EQ(prompt.shown().back().text,
            strings.texts().cLDAPSynchroOK + "\nEntries written: 3, skipped: 0, failed: 0.");

  // A directory that is down is no success.
  slapd.Stop();
  prompt.QueueAnswer(PromptAnswer::Yes);
  EXPECT_TRUE(RunDirectorySync(env, nullptr));
  EXPECT_EQ(prompt.shown().back().kind, PromptKind::Error);
  EXPECT_NE(prompt.shown().back().text.find("failed: 3."), std::string::npos)
      << prompt.shown().back().text;
}

// With the mirror active, a save while slapd is down still stores the account and shows one error
// naming its address. The next failing save shows nothing more, and the store then counts SetUp's
// three accounts plus dee and eve.
TEST_F(DirectorySyncViewTest, ASaveWhileTheDirectoryIsDownIsToldOnce) {
  settings.Record().Set(f::LDAPActive, true);
  settings.Record().Set(f::LDAPSharedAddressBook, true);
  slapd.Stop();
  prompt.ClearShown();
  ASSERT_TRUE(operations.SaveAccount(0, testing::UserAccount("dee"), -1));
  ASSERT_EQ(prompt.shown().size(), 1u);
  EXPECT_EQ(prompt.shown()[0].kind, PromptKind::Error);
  EXPECT_NE(prompt.shown()[0].text.find("dee@example.com"), std::string::npos);
  ASSERT_TRUE(operations.SaveAccount(0, testing::UserAccount("eve"), -1));
  EXPECT_EQ(prompt.shown().size(), 1u);
  EXPECT_EQ(store.CountUserAccounts(""), 5);
}

// The console in remote mode on an admind whose installation mirrors into
// the directory at `port`, binding with `password`.
class RemoteDirectorySyncTest : public ::testing::Test {
 protected:
  // Starts an admind for example.com and second.test that mirrors to `port` with `password` and
  // fills it with accounts. It then logs the console on and loads the remote settings and domain
  // table, which must list both domains.
  void Connect(int port, std::string_view password) {
    admind = std::make_unique<testing::MirroringAdmind>(
        port, password, std::vector<std::string>{"example.com", "second.test"});
    ASSERT_TRUE(admind->started);
    // Saved while the shared address book is off: only a synchronisation
    // copies them.
    SettingsRecord& r = admind->settings.Record();
    r.Set(f::LDAPSharedAddressBook, false);
    for (const char* alias : {"ann", "bob"})
      ASSERT_TRUE(admind->store.SaveAccount(0, testing::UserAccount(alias), -1).ok());
    // cy goes into domain 1, second.test, so the domains hold two accounts and one.
    ASSERT_TRUE(admind->store.SaveAccount(1, testing::UserAccount("cy"), -1).ok());
    r.Set(f::LDAPSharedAddressBook, true);
    ASSERT_TRUE(console.LogOn(admind->server->Port()));
    // These Operations run over the console's link and installation. They are switched to remote
    // mode before settings and the domain table are loaded from the admind.
    operations = std::make_unique<Operations>(console.link, console.installation->store,
                                              console.installation->channel, messages);
    operations->SetRemoteMode(true);
    ASSERT_TRUE(operations->LoadSettings());
    ASSERT_TRUE(operations->RefreshDomainTable());
    ASSERT_EQ(operations->Domains().Count(), 2);
    env.prompt = &prompt;
    env.strings = &strings;
    env.operations = operations.get();
  }
  // Collects every mail value under the suffix; a failed search fails the test with its error and
  // yields an empty set. The (mail=*) filter guarantees each entry has the mail key that at()
  // needs.
  std::set<std::string> Addresses() {
    std::string error;
    auto found = testing::SearchLdap(slapd.Port(), std::string(SlapdServer::Suffix()), "(mail=*)",
                                     SlapdServer::RootDn(),
                                     std::string(SlapdServer::RootPassword()), &error);
    EXPECT_TRUE(found) << error;
    std::set<std::string> addresses;
    for (const auto& [dn, entry] : found.value_or(testing::LdapEntries{}))
      for (const std::string& mail : entry.at("mail")) addresses.insert(mail);
    return addresses;
  }

  SlapdServer slapd;
  std::unique_ptr<testing::MirroringAdmind> admind;
  testing::ConsoleSide console;
  ScriptedPrompt prompt;
  TConsoleStrings strings;
  PromptOperationMessages messages{prompt, strings};
  std::unique_ptr<Operations> operations;
  ConsoleEnvironment env;
};

// The admind copies both domains, writing three entries across them.
TEST_F(RemoteDirectorySyncTest, TheServerCopiesEveryDomain) {
  ASSERT_TRUE(slapd.Start("reader", "reader secret")) << "slapd did not start: " << slapd.Error();
  Connect(slapd.Port(), SlapdServer::RootPassword());
  prompt.QueueAnswer(PromptAnswer::Yes);
  EXPECT_TRUE(RunDirectorySync(env, nullptr));
  ASSERT_FALSE(prompt.shown().empty());
  EXPECT_EQ(prompt.shown().back().kind, PromptKind::Information);
  EXPECT_EQ(prompt.shown().back().text,
            strings.texts().cLDAPSynchroOK + "\nEntries written: 3, skipped: 0, failed: 0.");
  EXPECT_EQ(Addresses(),
            (std::set<std::string>{"ann@example.com", "bob@example.com", "cy@second.test"}));
}

// Cancelling after the first domain keeps what was already copied. ann and bob of example.com are
// written, cy of second.test is not, and the run returns false.
TEST_F(RemoteDirectorySyncTest, CancelStopsBeforeTheNextDomain) {
  ASSERT_TRUE(slapd.Start("reader", "reader secret")) << "slapd did not start: " << slapd.Error();
  Connect(slapd.Port(), SlapdServer::RootPassword());
  // Cancel as soon as the bar moves on to the second domain.
  int shown_at_cancel = -1;
  // A zero-interval timer fires on each turn of the event loop while the progress dialog runs. It
  // cancels the dialog as soon as the bar reads at least 1.
  QTimer watch;
  watch.setInterval(0);
  QObject::connect(&watch, &QTimer::timeout, [&watch, &shown_at_cancel] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* progress = qobject_cast<QProgressDialog*>(widget);
      if (!progress || progress->objectName() != QStringLiteral("SynchronizeProgress") ||
          progress->value() < 1)
        continue;
      shown_at_cancel = progress->value();
      progress->cancel();
      watch.stop();
    }
  });
  watch.start();
  prompt.QueueAnswer(PromptAnswer::Yes);
  EXPECT_FALSE(RunDirectorySync(env, nullptr));
  watch.stop();
  // The bar stood at 1, with the first of the two domains done, when the cancel came.
  EXPECT_EQ(shown_at_cancel, 1);
  ASSERT_FALSE(prompt.shown().empty());
  EXPECT_EQ(prompt.shown().back().text,
            "The synchronization was cancelled.\nEntries written: 2, skipped: 0, failed: 0.");
  EXPECT_EQ(Addresses(), (std::set<std::string>{"ann@example.com", "bob@example.com"}));
}

// Starting and then stopping slapd leaves a port with no server behind it, and the bind password
// is a wrong one.
TEST_F(RemoteDirectorySyncTest, ADirectoryThatIsDownFailsEveryAccountWithoutThePassword) {
  ASSERT_TRUE(slapd.Start("x", "y")) << "slapd did not start: " << slapd.Error();
  const int port = slapd.Port();
  slapd.Stop();
  const std::string password = "Wr0ng-b1nd-pw";
  Connect(port, password);
  prompt.QueueAnswer(PromptAnswer::Yes);
  EXPECT_TRUE(RunDirectorySync(env, nullptr));
  ASSERT_FALSE(prompt.shown().empty());
  const std::string& text = prompt.shown().back().text;
  EXPECT_EQ(prompt.shown().back().kind, PromptKind::Error);
  // Every account fails, and both the addresses and the server's endpoint are named. No prompt
  // ever contains the password.
  EXPECT_NE(text.find("Entries written: 0, skipped: 0, failed: 3."), std::string::npos) << text;
  for (const char* address : {"ann@example.com", "bob@example.com", "cy@second.test"})
    EXPECT_NE(text.find(address), std::string::npos) << text;
  EXPECT_NE(text.find("127.0.0.1:" + std::to_string(port)), std::string::npos) << text;
  for (const auto& shown : prompt.shown())
    EXPECT_EQ(shown.text.find(password), std::string::npos) << shown.text;
}

}  // namespace
}  // namespace corvanta
