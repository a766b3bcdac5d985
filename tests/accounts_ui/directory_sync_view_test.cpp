// The console's side of the directory mirror on a private slapd: "Synchronize
// Now" asks, copies every account and tells the counts; a save while the
// directory is down shows why once and keeps the account.

#include <gtest/gtest.h>

#include "accounts/ui/directory_sync_view.h"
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

class DirectorySyncViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(slapd.Start("reader", "reader secret")) << "slapd did not start: " << slapd.Error();
    layout.ResolveStartupPaths(dir.Folder(), shares);
    (void)settings.LoadSettings(false, false);
    settings.Domains().AddDomain("example.com");
    for (const char* alias : {"ann", "bob", "cy"})
      ASSERT_TRUE(store.SaveAccount(0, testing::UserAccount(alias), -1).ok());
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
  std::size_t Entries() {
    auto found =
        testing::SearchLdap(slapd.Port(), std::string(SlapdServer::Suffix()), "(mail=*)",
                            SlapdServer::RootDn(), std::string(SlapdServer::RootPassword()));
    return found ? found->size() : 0;
  }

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

TEST_F(DirectorySyncViewTest, AsksThenCopiesEveryAccount) {
  prompt.QueueAnswer(PromptAnswer::No);
  EXPECT_FALSE(RunDirectorySync(env, nullptr));
  EXPECT_EQ(Entries(), 0u);
  ASSERT_EQ(prompt.shown().size(), 1u);
  EXPECT_EQ(prompt.shown()[0].text, strings.texts().cLDAPSynchro);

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

}  // namespace
}  // namespace corvanta
