// The settings operations both ways: the settings record from the local
// files with the load rules, or from the server as it arrives (CmdGetSettings); the
// record back to the files or to the server (CmdSaveSettings).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/operations_test_support.h"
#include "link/settings_commands.h"

namespace corvanta {
namespace {

namespace f = settings_fields;
using testing::WithResult;

class OperationsSettingsTest : public testing::OperationsFixture {
 protected:
  // The server's settings on disk, and loaded by the server itself.
  void SetUpServerSettings() {
    SettingsRecord& server = server_.Record();
    server.Set(f::HostName, "mail.example.com");
    server.Set(f::MaxRecipients, std::uint16_t{0});  // a load makes it 32768
    server.Set(f::SessionTimeout, std::uint16_t{60});
    server_.AddDomains({"example.com", "example.org"});
    ASSERT_TRUE(server_.settings.SaveSettings().ok());
    server_.Reload();
  }
};

TEST_F(OperationsSettingsTest, LoadGivesTheSameSettingsBothWays) {
  SetUpServerSettings();
  // The console's own installation holds the same files.
  for (const char* file : {"config/settings.cfg", "config/domains.cfg"})
    console_.Write(file, server_.Read(file));

  ASSERT_TRUE(operations_.LoadSettings());
  EXPECT_FALSE(operations_.OperationFailed());
  const SettingsRecord local = console_.Record();
  EXPECT_EQ(local.Get(f::MaxRecipients), 32768);
  // The local load sets the reply wait from the settings.
  EXPECT_EQ(link_.ReplyWaitPolls(), 60000);

  console_.Record() = SettingsRecord{};
  link_.SetReplyWaitPolls(5000);
  ServeInstallation();
  Remote();
  ASSERT_TRUE(operations_.LoadSettings());
  EXPECT_FALSE(operations_.OperationFailed());
  const SettingsRecord& remote = console_.Record();
  EXPECT_EQ(remote.Get(f::HostName), local.Get(f::HostName));
  EXPECT_EQ(remote.Get(f::MaxRecipients), local.Get(f::MaxRecipients));
  EXPECT_EQ(remote.Get(f::SessionTimeout), local.Get(f::SessionTimeout));
  EXPECT_EQ(remote.Get(f::DomainCount), 2);
  // Settings from a server do not change the wait.
  EXPECT_EQ(link_.ReplyWaitPolls(), 5000);
  EXPECT_TRUE(messages_.errors.empty());
  Finish();
  EXPECT_EQ(Requests().at(0), Bytes("\x01\x10\0\0", 4));  // the code alone
}

TEST_F(OperationsSettingsTest, ARecordFromTheServerIsTakenAsItArrives) {
  SettingsRecord sent;
  sent.Set(f::HostName, "a.example, b.example");  // a load would make it "a.example;b.example"
  sent.Set(f::MaxRecipients, std::uint16_t{0});
  sent.Set(f::ReportAlias, "");
  Serve([&](const Bytes&) {
    SettingsBuffer reply(0);
    reply.Set(cmd_settings::Settings, sent.View());
    return Bytes(reply.View());
  });
  Remote();
  ASSERT_TRUE(operations_.LoadSettings());
  EXPECT_EQ(console_.Record(), sent);
}

// Nothing but a whole record with ResultCode 0 replaces the settings; a
// reply that arrived shows the remote error, a lost connection none (the
// disconnect report says it), and OperationFailed is set either way.
TEST_F(OperationsSettingsTest, AFailedRemoteLoadKeepsTheRecord) {
  struct Case {
    const char* name;
    std::size_t reply_size;  // 0: no reply, the connection is closed
    std::int32_t result;
    bool message;
  };
  const Case cases[] = {
      {"refused", cmd_settings::kLength, 1, true},
      {"one byte short", cmd_settings::kLength - 1, 0, true},
      {"header only", 24, 0, true},
      {"no reply", 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::OperationsFixture::TearDown();
    messages_.errors.clear();
    console_.Record().Set(f::HostName, "kept.example");
    const SettingsRecord before = console_.Record();
    SettingsRecord offered;
    offered.Set(f::HostName, "offered.example");
    Serve(
        [&](const Bytes&) {
          SettingsBuffer reply(c.result);
          reply.Set(cmd_settings::Settings, offered.View());
          return Bytes(reply.View().substr(0, c.reply_size));
        },
        c.reply_size == 0 ? 0 : -1);
    Remote();
    EXPECT_FALSE(operations_.LoadSettings());
    EXPECT_TRUE(operations_.OperationFailed());
    EXPECT_EQ(console_.Record(), before);
    EXPECT_EQ(messages_.errors.size(), c.message ? 1u : 0u);
    Local();
  }
}

TEST_F(OperationsSettingsTest, SaveWritesTheSettingsBothWays) {
  console_.Record().Set(f::HostName, "saved.example");
  ASSERT_TRUE(operations_.SaveSettings());
  EXPECT_FALSE(operations_.OperationFailed());

  ServeInstallation();
  Remote();
  ASSERT_TRUE(operations_.SaveSettings());
  Finish();
  EXPECT_EQ(Requests().at(0), BuildSaveSettingsRequest(console_.Record()).View());
  // The server's file now holds what the console's own file holds.
  EXPECT_EQ(server_.Read("config/settings.cfg"), console_.Read("config/settings.cfg"));
  EXPECT_TRUE(messages_.errors.empty());
}

TEST_F(OperationsSettingsTest, AFailedSaveIsReportedBothWays) {
  // Locally: a settings folder that cannot be created.
  console_.Write("blocked", "a file, not a folder");
  console_.layout.Paths.ConfigDir = console_.Folder("blocked/config/");
  EXPECT_FALSE(operations_.SaveSettings());
  EXPECT_TRUE(operations_.OperationFailed());

  Serve([](const Bytes& r) { return WithResult(r, 1); });
  Remote();
  EXPECT_FALSE(operations_.SaveSettings());
  EXPECT_TRUE(operations_.OperationFailed());
  // Locally the file I/O text, with the file that could not be written.
  ASSERT_EQ(messages_.errors.size(), 2u);
  EXPECT_TRUE(
      messages_.errors[0].starts_with(messages_.texts.cCommandErr + "\r\n\r\ncannot create "))
      << messages_.errors[0];
  EXPECT_EQ(messages_.errors[1], messages_.texts.cCommandTCPErr);
}

}  // namespace
}  // namespace corvanta
