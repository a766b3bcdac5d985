// The settings panels in remote mode against a real admind: the window
// loads the server's record (CmdGetSettings), Apply stores it there (CmdSaveSettings) and tells
// the server's services (CmdPostServiceMessage); there is no stamp check; a refused save
// keeps the edits; settings never go to a server they were not loaded from.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <string>

#include "admind/admind_test_support.h"
#include "platform/file_io.h"
#include "shell/ui/qt_text.h"
#include "shell_ui/console_fixture.h"
#include "store/settings/scramble.h"

namespace corvanta::testing {
namespace {

namespace s = settings_fields;

// The window's view of the connection, remote mode from the operations.
class OperationsConnectionHooks final : public ConnectionHooks {
 public:
  explicit OperationsConnectionHooks(Operations& operations) : operations_(operations) {}
  bool RemoteMode() const override { return operations_.RemoteMode(); }
  bool Connected() const override { return true; }
  std::string RemoteServerText() const override { return server; }
  std::string server = "127.0.0.1:1";

 private:
  Operations& operations_;
};

class SettingsRemoteTest : public ConsoleFixture {
 protected:
  void SetUp() override {
    SettingsRecord& served = server.Installation().settings.Record();
    served.Set(s::HostName, "server.example.net");
    served.Set(s::MaxMailSize, std::int32_t{1048576});
    served.Set(s::MaxMailSizeActive, true);
    ASSERT_TRUE(server.Installation().settings.SaveSettings().ok());
    ASSERT_TRUE(console.LogOn(server.Port()));
    hooks_connection.server = "127.0.0.1:" + std::to_string(server.Port());
    operations.SetRemoteMode(true);
    connection = &hooks_connection;
  }

  std::string ServerFile() { return server.Installation().layout.Paths.ConfigDir + "settings.cfg"; }
  std::optional<SettingsRecord> ServerFileRecord() {
    const FileContent file = ReadFileBytes(ServerFile());
    if (file.outcome != ReadOutcome::Read || file.data.size() != kSettingsRecordSize)
      return std::nullopt;
    SettingsRecord record;
    record.Assign(file.data);
    ScrambleRecord(record.Span(), 0);
    return record;
  }
  static void PressApply(TConfigForm* form) {
    QTest::mouseClick(Find<QPushButton>(form, "ApplyButton"), Qt::LeftButton);
  }

  AdmindServer server;
  ConsoleSide console;
  PromptOperationMessages messages{prompt, strings};
  Operations operations{console.link, console.installation->store, console.installation->channel,
                        messages};
  OperationsSettingsSource source{operations, console.installation->settings};
  OperationsConnectionHooks hooks_connection{operations};
};

TEST_F(SettingsRemoteTest, LoadsAndStoresTheServersSettings) {
  auto form = StartOn(source);
  EXPECT_EQ(Find<QLineEdit>(form.get(), "HostNameEdit")->text(), "server.example.net");
  EXPECT_EQ(Find<QLineEdit>(form.get(), "MaxMailSizeEdit")->text(), "1024");
  EXPECT_FALSE(Find<QPushButton>(form.get(), "ApplyButton")->isEnabled());
  // Local-only controls and commands are off in remote mode.
  EXPECT_FALSE(Find<QAction>(form.get(), "OpenLogDirectoryItem")->isEnabled());
  EXPECT_FALSE(Find<QAction>(form.get(), "OpenArchiveDirectoryItem")->isEnabled());
  Find<QAbstractButton>(form.get(), "ODBC")->click();
  EXPECT_TRUE(Find(form.get(), "DBODBCSettings")->isEnabled());
  EXPECT_FALSE(Find(form.get(), "ConvertToODBCBut")->isEnabled());
  Find<QAbstractButton>(form.get(), "Standard")->click();

  Find<QLineEdit>(form.get(), "MaxMailSizeEdit")->setText(QStringLiteral("4096"));
  Find<QCheckBox>(form.get(), "TunnelBox")->click();
  // Another program changes the server's file: remotely nobody asks.
  SettingsStore other(server.Installation().layout, server.Installation().locks);
  ASSERT_TRUE(other.LoadSettings(false, true).ok);
  ASSERT_TRUE(other.SaveSettings().ok());

  PressApply(form.get());
  EXPECT_TRUE(prompt.shown().empty());
  EXPECT_FALSE(Find<QPushButton>(form.get(), "ApplyButton")->isEnabled());
  const std::optional<SettingsRecord> stored = ServerFileRecord();
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->Get(s::MaxMailSize), 4194304);
  EXPECT_TRUE(stored->Get(s::TunnelActive));
  EXPECT_EQ(stored->Get(s::HostName), "server.example.net");
  EXPECT_EQ(stored->Get(s::AccountStorage), kStorageFiles);
  // The console's own installation was not written.
  EXPECT_FALSE(FileExists(console.installation->layout.Paths.ConfigDir + "settings.cfg"));

  // The server's services were told, in order.
  using Message = RecordingServiceChannel::Message;
  const std::vector<Message> notified = {
      {ServiceKind::SMTP, 1280, 0, 0},
      {ServiceKind::POP3, 1280, 0, 0},
      {ServiceKind::InstantMessaging, 1280, 0, 0},
      {ServiceKind::GroupWare, 1280, 0, 0},
      {ServiceKind::Control, 1280, 0, 0},
  };
  EXPECT_EQ(server.Installation().channel.messages, notified);
  EXPECT_TRUE(console.installation->channel.messages.empty());
}

TEST_F(SettingsRemoteTest, RefusedSaveKeepsTheEdits) {
  auto form = StartOn(source);
  // The server can no longer write its file.
  ASSERT_TRUE(RemoveFile(ServerFile()));
  ASSERT_TRUE(CreateFolder(ServerFile()));
  Find<QCheckBox>(form.get(), "TunnelBox")->click();
  PressApply(form.get());
  ASSERT_EQ(prompt.shown().size(), 1u);
  EXPECT_EQ(prompt.shown()[0].kind, PromptKind::Error);
  EXPECT_EQ(prompt.shown()[0].text,
            "Remote operation error. Please, make sure you have the latest version.");
  EXPECT_TRUE(Find<QPushButton>(form.get(), "ApplyButton")->isEnabled());
  EXPECT_TRUE(form->operation_failed());
  EXPECT_TRUE(Find<QCheckBox>(form.get(), "TunnelBox")->isChecked());
}

TEST_F(SettingsRemoteTest, SettingsGoOnlyToTheServerTheyCameFrom) {
  // Loaded locally, then the console logs on elsewhere: no reload yet.
  operations.SetRemoteMode(false);
  auto form = StartOn(source);
  operations.SetRemoteMode(true);
  Find<QCheckBox>(form.get(), "TunnelBox")->click();
  PressApply(form.get());
  ASSERT_EQ(prompt.shown().size(), 1u);
  EXPECT_EQ(prompt.shown()[0].kind, PromptKind::Warning);
  EXPECT_FALSE(ServerFileRecord()->Get(s::TunnelActive));

  // After the reload the server's settings can be applied.
  prompt.ClearShown();
  prompt.QueueAnswer(PromptAnswer::No);
  form->ReloadConfig();
  EXPECT_EQ(Find<QLineEdit>(form.get(), "HostNameEdit")->text(), "server.example.net");
  Find<QCheckBox>(form.get(), "TunnelBox")->click();
  // Another server now: refused again until reloaded.
  hooks_connection.server = "127.0.0.1:2";
  PressApply(form.get());
  EXPECT_FALSE(ServerFileRecord()->Get(s::TunnelActive));
  hooks_connection.server = "127.0.0.1:" + std::to_string(server.Port());
  PressApply(form.get());
  EXPECT_TRUE(ServerFileRecord()->Get(s::TunnelActive));
}

TEST_F(SettingsRemoteTest, SettingsThatCouldNotBeReadAreNotSent) {
  auto form = StartOn(source);
  Find<QCheckBox>(form.get(), "TunnelBox")->click();
  // The server goes away; the reload cannot read its settings.
  server.Server().Stop();
  prompt.QueueAnswer(PromptAnswer::No);
  form->ReloadConfig();
  EXPECT_FALSE(form->loading());
  EXPECT_FALSE(form->SettingsLoadedFromCurrentServer());
  prompt.ClearShown();
  Find<QCheckBox>(form.get(), "DenyTelnet")->click();
  PressApply(form.get());
  ASSERT_FALSE(prompt.shown().empty());
  EXPECT_EQ(prompt.shown().back().text,
            "The configuration of this server has not been loaded. Please, reload the "
            "configuration before saving.");
  EXPECT_TRUE(Find<QPushButton>(form.get(), "ApplyButton")->isEnabled());
  EXPECT_FALSE(ServerFileRecord()->Get(s::DenyTelnet));
}

}  // namespace
}  // namespace corvanta::testing
