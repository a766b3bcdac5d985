// The Anti-Virus and Anti-Spam pages offscreen, driven by object name,
// locally and against admind: what they show of the settings fields and
// files, the enabling rules, what Apply writes (byte for byte), the
// service requests and the EICAR test message to a real SMTP server.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "accounts/ui/text_buffer_edit.h"
#include "accounts/ui/text_editor.h"
#include "admind/admind_test_support.h"
#include "link/operations.h"
#include "platform/win_path.h"
#include "policies/smtp_peers.h"
#include "policies/ui/antispam_view.h"
#include "policies/ui/antivirus_view.h"
#include "policies/ui/server_mode_form.h"
#include "shell/console_environment.h"
#include "shell/settings_source.h"
#include "shell/strings/console_strings.h"
#include "store/records/domain_record.h"
#include "support/scripted_prompt.h"

namespace corvanta::testing {
namespace {

template <typename T = QWidget>
T* Find(QObject* owner, const char* name) {
  return owner->findChild<T*>(QString::fromLatin1(name));
}

// Answers the operations' own messages: each error text is "error", every error is recorded, and
// every yes/no question gets No.
class QuietMessages final : public OperationMessages {
 public:
  std::string Text(OperationText) const override { return "error"; }
  void ShowError(std::string_view text) override { errors.emplace_back(text); }
  void ShowInformation(std::string_view) override {}
  bool AskYesNo(std::string_view) override { return false; }
  std::vector<std::string> errors;
};

class HygienePages : public ::testing::Test {
 protected:
  // The initializers depend on member order: installation_ needs dir_, link_ needs
  // installation_.locks, and local_ needs link_. Reordering the members below would hand over
  // objects that are not yet constructed.
  HygienePages()
      : installation_(dir_.Folder()),
        link_(installation_.locks),
        local_(link_, installation_.store, installation_.channel, messages_) {
    env_.prompt = &prompt_;
    env_.strings = &strings_;
  }

  // Starts an admind server, logs a console on to its port and builds operations over that link.
  // Later steps then read and write the server's installation.
  void Remote() {
    server_ = std::make_unique<AdmindServer>();
    console_ = std::make_unique<ConsoleSide>();
    // A failed log-on ends Remote() at once; the calling test stops at that fatal failure.
    ASSERT_TRUE(console_->LogOn(server_->Port()));
    remote_ = std::make_unique<Operations>(console_->link, console_->installation->store,
                                           no_services_, messages_);
    remote_->SetRemoteMode(true);
  }
  Operations& Ops() { return remote_ ? *remote_ : local_; }
  FolderInstallation& Served() { return server_ ? server_->Installation() : installation_; }
  // Files are read and written in the served folder, so in remote mode FileBytes and PutFile reach
  // the server's files directly, not through the link.
  std::string Home() { return server_ ? NativePath(server_->Folder()) : dir_.Native(); }
  // The record as the server holds it (written before the page loads).
  SettingsRecord& ServedRecord() { return Served().settings.Record(); }
  void SaveServedSettings() { ASSERT_TRUE(Served().settings.SaveSettings().ok()); }

  // The environment and settings source of the current mode, the record
  // loaded as the window's full reload would.
  void MakeEnvironment() {
    // In remote mode the settings store is the console side's, and the record reaches it through
    // remote operations.
    SettingsStore& store = remote_ ? console_->installation->settings : installation_.settings;
    source_ = std::make_unique<OperationsSettingsSource>(Ops(), store);
    ASSERT_TRUE(source_->Load());
    env_.settings = source_.get();
    env_.operations = &Ops();
  }

  std::string FileBytes(const std::string& relative) {
    std::ifstream file(Home() + "/" + relative, std::ios::binary);
    // "(absent)" marks a missing file, so a deleted file and an empty one compare differently.
    if (!file) return "(absent)";
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }
  void PutFile(const std::string& relative, std::string_view data) {
    std::filesystem::create_directories(
        std::filesystem::path(Home() + "/" + relative).parent_path());
    // Binary mode keeps CR LF pairs and bare LFs exactly as given.
    std::ofstream(Home() + "/" + relative, std::ios::binary) << data;
  }

  TempDir dir_;
  FolderInstallation installation_;
  LinkSession link_;
  NoServiceChannel no_services_;
  QuietMessages messages_;
  Operations local_;
  std::unique_ptr<AdmindServer> server_;
  std::unique_ptr<ConsoleSide> console_;
  std::unique_ptr<Operations> remote_;
  ScriptedPrompt prompt_;
  TConsoleStrings strings_;
  ConsoleEnvironment env_;
  std::unique_ptr<OperationsSettingsSource> source_;
  QWidget window_;
  // Incremented by page callbacks, so tests can check that an edit was reported.
  int changes_ = 0;
};

class AntivirusPageTest : public HygienePages, public ::testing::WithParamInterface<bool> {};

TEST_P(AntivirusPageTest, ShowsFieldsAndListAndSavesOnlyWhatChanged) {
  if (GetParam()) Remote();
  using namespace settings_fields;
  SettingsRecord& served = ServedRecord();
  // The update time packs the hour into the high byte and the minutes into the low byte: 9*256+7 =
  // 2311 shows as "9:07".
  served.Set(AVUpdateTime, std::uint16_t{9 * 256 + 7});
  // Action 0 shows as Reject, and Save stores it as 1, as the expected record below shows.
  served.Set(AVAction, std::uint8_t{0});
  served.Set(ExternalAV, true);
  served.Set(AVExternalLegacy, true);
  served.Set(AVInternal, false);
  served.Set(UseAVPlugin, false);
  served.Set(AVBlockFiles, true);
  SaveServedSettings();
  // Stray spaces, a bare LF and a blank line are read as two trimmed extensions, listed in sorted
  // order.
  PutFile("config/avfilters.dat", "exe\r\n com \n\r\n");
  MakeEnvironment();
  // A copy of the record as loaded, so Save's result can be compared field by field.
  const SettingsRecord loaded = env_.settings->Record();

  TAntivirusSettingForm page(
      env_, &window_, [] { return false; }, [this] { ++changes_; });
  page.Enter();
  EXPECT_EQ(Find<QLineEdit>(&page, "AtEdit")->text(), "9:07");
  EXPECT_TRUE(Find<QRadioButton>(&page, "RejectButton")->isChecked());
  EXPECT_TRUE(Find<QCheckBox>(&page, "ExternalAV")->isChecked());
  EXPECT_FALSE(Find<QCheckBox>(&page, "UseAVPluginBox")->isEnabled());  // no engine
  EXPECT_TRUE(Find<QCheckBox>(&page, "BlockFiles")->isEnabled());
  auto* list = Find<QTreeWidget>(&page, "FileList");
  ASSERT_EQ(list->topLevelItemCount(), 2);
  EXPECT_EQ(list->topLevelItem(0)->text(0), "com");
  // With no engine database present, the update label is empty.
  EXPECT_EQ(Find<QLabel>(&page, "UpdateLabelA")->text(), "");
  EXPECT_FALSE(page.changed());

  // Unchecking ExternalAV disables the sheets' controls.
  Find<QCheckBox>(&page, "ExternalAV")->click();
  EXPECT_TRUE(page.changed());
  EXPECT_GT(changes_, 0);
  // With ExternalAV off, every control listed here is disabled.
  for (const char* name : {"BlockFiles", "FileList", "LastAV", "NotifyButton2", "QuarantineBox"})
    EXPECT_FALSE(Find(&page, name)->isEnabled()) << name;
  Find<QCheckBox>(&page, "ExternalAV")->click();
  EXPECT_TRUE(Find(&page, "LastAV")->isEnabled());

  // The add button asks for its text through the prompt, which returns this queued input.
  prompt_.QueueInput("bat");
  Find<QPushButton>(&page, "AddFileButton")->click();
  ASSERT_TRUE(page.Save());
  // The file is rewritten sorted and trimmed, one extension per line, each ending in CRLF.
  EXPECT_EQ(FileBytes("config/avfilters.dat"), "bat\r\ncom\r\nexe\r\n");
  // The boxes did not change in the end: their fields keep their bytes;
  // AVAction 0 is stored as reject.
  SettingsRecord expected = loaded;
  expected.Set(AVAction, std::uint8_t{1});
  EXPECT_EQ(env_.settings->Record(), expected);

  // Removing every extension deletes the file.
  for (int i = 0; i < 3; ++i) {
    list->setCurrentItem(list->topLevelItem(0));
    prompt_.QueueAnswer(PromptAnswer::Yes);
    Find<QPushButton>(&page, "DeleteFileButton")->click();
  }
  ASSERT_TRUE(page.Save());
  // With no extensions left, Save deletes the file.
  EXPECT_EQ(FileBytes("config/avfilters.dat"), "(absent)");
  EXPECT_EQ(prompt_.unexpected(), 0);
}

TEST_P(AntivirusPageTest, EngineInformationAndUpdateNow) {
  if (GetParam()) Remote();
  std::string head = "ClamAV-VDB:13 Dec 2026 09-30 +0000:27123:10:90:x:y:z:1";
  // The database file's first 512 bytes are a space-padded header; 1536 more bytes follow it.
  head.resize(512, ' ');
  // The page finds the engine's database folder through this service configuration.
  PutFile("services.conf", "antivirus.database = " + Home() + "/clamav\n");
  PutFile("clamav/daily.cld", head + std::string(1536, 'x'));
  MakeEnvironment();
  // Locally the start-up probe's answer; remotely the server's states.
  TAntivirusSettingForm page(
      env_, &window_, [] { return true; }, [] {});
  page.Enter();
  EXPECT_TRUE(Find<QCheckBox>(&page, "UseAVPluginBox")->isEnabled());
  // The label ends with the number from the header.
  EXPECT_TRUE(Find<QLabel>(&page, "UpdateLabelA")->text().endsWith("/27123"))
      << Find<QLabel>(&page, "UpdateLabelA")->text().toStdString();
  // The size label is the file size in kilobytes with two decimals: 512 plus 1536 is 2048 bytes,
  // shown as "2.00kB".
  EXPECT_EQ(Find<QLabel>(&page, "UpdateLabelB")->text(), "2.00kB");
  EXPECT_EQ(Find<QLabel>(&page, "UpdateLabelC")->text(), "26.12.13");

  prompt_.QueueAnswer(PromptAnswer::Ok);
  Find<QPushButton>(&page, "UpdateButton")->click();
  ASSERT_FALSE(prompt_.shown().empty());
  EXPECT_EQ(prompt_.shown().back().text, strings_.texts().cConfigUpdateOk);
  // Exactly one message reaches the served installation's channel, in remote mode as well.
  ASSERT_EQ(Served().channel.messages.size(), 1u);
  EXPECT_EQ(Served().channel.messages[0],
            (RecordingServiceChannel::Message{ServiceKind::Control, 1280, 3, 0}));
}

TEST_P(AntivirusPageTest, ExternalScannersDialogKeepsRecordsAndAddsNoEmptyOne) {
  if (GetParam()) Remote();
  // One 512-byte scanner record: byte 0 is the name's length, 3, followed by the name; some later
  // bytes are zeroed as the loader expects.
  std::string record(512, '\x11');
  record[0] = 3;
  record.replace(1, 3, "av1");
  record[256] = 0;
  record[415] = 0;
  record[511] = 0;
  PutFile("config/scan.cfg", record);
  MakeEnvironment();
  TAntivirusForm dialog(env_, &window_);
  ASSERT_TRUE(dialog.Load());
  EXPECT_EQ(Find<QLineEdit>(&dialog, "AppEdit")->text(), "av1");
  EXPECT_FALSE(Find<QLineEdit>(&dialog, "ReturnValuesEdit")->isEnabled());
  // With the application name empty, Add creates no record, so OK writes back the original 512
  // bytes unchanged.
  dialog.AddClick();  // an empty application adds nothing
  ASSERT_TRUE(dialog.OkClick());
  EXPECT_EQ(FileBytes("config/scan.cfg"), record);

  dialog.AddClick();
  QTest::keyClicks(Find<QLineEdit>(&dialog, "AppEdit"), "scan2");
  // Template 2 selects the "file deleted" result among its settings.
  dialog.ApplyTemplate(2);
  EXPECT_TRUE(Find<QRadioButton>(&dialog, "FileDeletedBox")->isChecked());
  ASSERT_TRUE(dialog.OkClick());
  const std::string bytes = FileBytes("config/scan.cfg");
  // A second 512-byte record is appended, with the new name starting at byte 513.
  ASSERT_EQ(bytes.size(), 1024u);
  EXPECT_EQ(bytes.substr(0, 512), record);
  EXPECT_EQ(bytes.substr(513, 5), "scan2");
  EXPECT_EQ(bytes[1023], '\x01');
}

TEST_F(HygienePages, RemotelyTheTestMessageGoesToTheConnectedServer) {
  Remote();
  ServedRecord().Set(settings_fields::SMTPPort, std::uint16_t{2525});
  SaveServedSettings();
  MakeEnvironment();
  // Reports remote mode and a server address whose port differs from the SMTP port.
  struct Connection final : ConnectionHooks {
    bool RemoteMode() const override { return true; }
    std::string RemoteServerText() const override { return "127.0.0.1:32000"; }
  } connection;
  env_.connection = &connection;
  TAntivirusSettingForm page(
      env_, &window_, [] { return false; }, [] {});
  page.Enter();
  const auto target = page.TestMessageTarget();
  // The host comes from the connection's address without its port, and the port comes from the
  // server's settings.
  EXPECT_EQ(target.host, "127.0.0.1");
  EXPECT_EQ(target.port, 2525);  // the server's SMTPPort
}

TEST_F(HygienePages, EicarTestMessageThroughTheServer) {
  // An empty failure text means the SMTP server is listening.
  AiosmtpdServer smtp;
  ASSERT_EQ(smtp.Failure(), "");
  using namespace settings_fields;
  // With binding on, the test message goes to the first bound address.
  ServedRecord().Set(BindToIPs, true);
  ServedRecord().Set(BindIPs, std::string("127.0.0.1;10.0.0.1"));
  ServedRecord().Set(SMTPPort, static_cast<std::uint16_t>(smtp.Port()));
  SaveServedSettings();
  MakeEnvironment();
  ASSERT_TRUE(installation_.store.Domains().AddDomain("example.com"));
  DomainRecord domain = DefaultDomainRecord();
  // The spaces around the list are trimmed, and the first admin forward address becomes the
  // recipient.
  domain.Set(domain::AdminForward, std::string(" postmaster@example.com ; other@example.com"));
  ASSERT_TRUE(local_.WriteDomainRecord(domain, 0));
  TAntivirusSettingForm page(
      env_, &window_, [] { return true; }, [] {});
  page.Enter();
  const auto target = page.TestMessageTarget();
  EXPECT_EQ(target.host, "127.0.0.1");
  EXPECT_EQ(target.address, "postmaster@example.com");

  prompt_.QueueAnswer(PromptAnswer::Ok);
  Find<QPushButton>(&page, "TestVirusMsg")->click();
  ASSERT_FALSE(prompt_.shown().empty());
  EXPECT_EQ(prompt_.shown().back().kind, PromptKind::Information);
  EXPECT_EQ(prompt_.shown().back().text,
            "EICAR Virus Test message was successfully sent to 'postmaster@example.com'.");
  std::vector<std::string> messages;
  // Delivery is asynchronous, so this polls up to 100 times at 50 ms, five seconds in all.
  for (int i = 0; i < 100 && messages.empty(); ++i) {
    messages = smtp.Messages();
    if (messages.empty()) QTest::qWait(50);
  }
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("Subject: EICAR Virus Test"), std::string::npos);

  // Turning the update trigger on joins the update list through the same
  // server, from the trigger's address.
  Find<QCheckBox>(&page, "ActiveEnable")->click();
  QTest::keyClicks(Find<QLineEdit>(&page, "TriggerEdit"), "me@example.com");
  ASSERT_TRUE(page.Save());
  for (int i = 0; i < 100 && messages.size() < 2; ++i) {
    messages = smtp.Messages();
    if (messages.size() < 2) QTest::qWait(50);
  }
  ASSERT_EQ(messages.size(), 2u);
  // The two messages can arrive in either order, so the JOIN one is picked by its subject.
  const std::string& join =
      messages[0].find("Subject: JOIN") != std::string::npos ? messages[0] : messages[1];
  EXPECT_NE(join.find("Subject: JOIN"), std::string::npos) << join;
  EXPECT_NE(join.find("From: me@example.com"), std::string::npos);

  // A server that refuses: the warning quotes its reply.
  RefusingSmtpServer refusing;
  // Changed in the loaded record directly: the page reads the SMTP port again for each test
  // message.
  env_.settings->Record().Set(SMTPPort, static_cast<std::uint16_t>(refusing.Port()));
  prompt_.QueueAnswer(PromptAnswer::Ok);
  Find<QPushButton>(&page, "TestVirusMsg")->click();
  EXPECT_EQ(prompt_.shown().back().kind, PromptKind::Warning);
  // On refusal the warning quotes the server's reply line.
  EXPECT_EQ(prompt_.shown().back().text,
            "EICAR Virus Test message could not be delivered. Mail server responded with: "
            "\r\n\"550 5.7.1 Sender refused\".");
}

INSTANTIATE_TEST_SUITE_P(Modes, AntivirusPageTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& mode) {
                           // Names the two instantiations Local and Remote.
                           return mode.param ? "Remote" : "Local";
                         });

class AntispamPageTest : public HygienePages, public ::testing::WithParamInterface<bool> {};

TEST_P(AntispamPageTest, ShowsFilesAndWritesThemBackByteForByte) {
  if (GetParam()) Remote();
  ServedRecord().Set(settings_fields::SpamEngineActive, true);
  SaveServedSettings();
  // Spaces around '=', mixed-case stop words and a comment line test how the page reads and
  // rewrites the file.
  const std::string spam =
      "SpamPercentage = 80\r\nWordStopList=Fw ; RE\r\nSpamAssassinEnabled=1\r\n# note\r\n";
  const std::string cf = "required_hits 5.0\nuse_bayes_rules 1\n";
  PutFile("Spam/spam.dat", spam);
  PutFile("Spam/Rules/local.cf", cf);
  // Tab-separated fields: the fourth is shown as the version, the fifth as the date.
  PutFile("Spam/Spam.db", "1\t2\t3\t2.7\t2026/12/01\r\n");
  MakeEnvironment();
  TSpamEngineForm page(env_, &window_, [this] { ++changes_; });
  page.Enter();
  EXPECT_EQ(Find<QLineEdit>(&page, "SpamPerc")->text(), "80");
  // Stop words are lowercased and shown one per line.
  EXPECT_EQ(Find<QPlainTextEdit>(&page, "StopWordsList")->toPlainText(), "fw\nre\n");
  // The score comes from "required_hits" in local.cf.
  EXPECT_EQ(Find<QLineEdit>(&page, "SAScore")->text(), "5.0");
  EXPECT_TRUE(Find<QCheckBox>(&page, "SAUseBayes")->isChecked());
  EXPECT_EQ(Find<QLabel>(&page, "LUVersion")->text(), "2.7");
  EXPECT_EQ(Find<QLabel>(&page, "LUDate")->text(), "2026/12/01");
  EXPECT_EQ(Find<QLabel>(&page, "SAVersion")->text(), "3.0 (1.3)");
  EXPECT_TRUE(Find(&page, "SpamAssassinReport")->isEnabled());
  EXPECT_FALSE(Find(&page, "SAReport0")->isEnabled());

  // Turning the engine off disables its controls.
  Find<QCheckBox>(&page, "SpamEngineActive")->click();
  EXPECT_FALSE(Find(&page, "AddToSubject")->isEnabled());
  EXPECT_TRUE(Find(&page, "UpdateButton")->isEnabled());
  Find<QCheckBox>(&page, "SpamEngineActive")->click();

  // One edit: only that key changes; the rest is written in order, the
  // comment kept, "local.cf" left alone.
  QLineEdit* percent = Find<QLineEdit>(&page, "SpamPerc");
  percent->clear();
  QTest::keyClicks(percent, "95");
  ASSERT_TRUE(page.Save());
  const std::string written = FileBytes("Spam/spam.dat");
  // Save writes keys in the page's own order, not the file's, as Key=Value with no spaces. 92
  // bytes cover the first four lines and the start of the fifth.
  EXPECT_EQ(written.substr(0, 92),
            "SpamBayesian=1\r\nSpamBayesianNoTag=0\r\nSpamBayesianIgnoreMissing="
            "1\r\nSpamPercentage=95\r\n"
            "AddSubj");
  // Stop words are written back lowercased and joined by ';' with no spaces.
  EXPECT_NE(written.find("\r\nWordStopList=fw;re\r\n"), std::string::npos);
  // Lines the page does not know, such as the comment, are kept after the keys it writes.
  EXPECT_TRUE(written.ends_with("SpamMaxText=32\r\n# note\r\n"));
  // local.cf is not rewritten when none of its settings changed.
  EXPECT_EQ(FileBytes("Spam/Rules/local.cf"), cf);

  Find<QCheckBox>(&page, "SAUseBayes")->click();
  ASSERT_TRUE(page.Save());
  // A changed setting is appended as a new CRLF-terminated line, and the file's original LF lines
  // are kept.
  EXPECT_EQ(FileBytes("Spam/Rules/local.cf"), cf + "use_bayes 0\r\n");
  EXPECT_EQ(prompt_.unexpected(), 0);
}

TEST_P(AntispamPageTest, RequestsGoToTheServices) {
  if (GetParam()) Remote();
  MakeEnvironment();
  TSpamEngineForm page(env_, &window_, [] {});
  page.Enter();
  prompt_.QueueAnswer(PromptAnswer::Ok);
  Find<QPushButton>(&page, "UpdateButton")->click();
  Find<QCheckBox>(&page, "SpamEngineActive")->setChecked(true);
  Find<QCheckBox>(&page, "UseBayesianFilters")->setChecked(true);
  Find<QPushButton>(&page, "SpamIndexNow")->click();
  Find<QPushButton>(&page, "CompactButton")->click();
  using M = RecordingServiceChannel::Message;
  // Messages arrive in click order: the update goes to the control service, indexing and
  // compacting to the SMTP service.
  EXPECT_EQ(Served().channel.messages, (std::vector<M>{{ServiceKind::Control, 1280, 6, 0},
                                                       {ServiceKind::SMTP, 1440, 0, 0},
                                                       {ServiceKind::SMTP, 1440, 3, 0}}));
}

TEST_P(AntispamPageTest, SettingsFileEditsTheWorkingCopy) {
  if (GetParam()) Remote();
  PutFile("Spam/spam.dat", "SpamPercentage=80\r\n");
  MakeEnvironment();
  // The layout gives the editor a place for its working copy.
  env_.layout = remote_ ? &console_->installation->layout : &installation_.layout;
  TSpamEngineForm page(env_, &window_, [] {});
  page.Enter();
  // The editor opens on a working copy; what it saves shows in the page.
  QTimer::singleShot(0, [] {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* editor = qobject_cast<TEditForm*>(widget)) {
        auto* text = editor->findChild<TextBufferEdit*>(QStringLiteral("TextMemo"));
        if (text) {
          std::string content = text->Text();
          const std::size_t at = content.find("SpamPercentage=80");
          // Replaces the 17 characters of "SpamPercentage=80".
          if (at != std::string::npos) content.replace(at, 17, "SpamPercentage=42");
          text->SetText(content);
          EXPECT_TRUE(editor->Save());
        }
        editor->close();
      }
  });
  Find<QPushButton>(&page, "SpamFileButton")->click();
  EXPECT_EQ(Find<QLineEdit>(&page, "SpamPerc")->text(), "42");
  EXPECT_TRUE(page.changed());
  // The editor saved only the working copy; the real file changes on the page's Save.
  EXPECT_EQ(FileBytes("Spam/spam.dat"), "SpamPercentage=80\r\n");  // until Apply
  ASSERT_TRUE(page.Save());
  EXPECT_NE(FileBytes("Spam/spam.dat").find("\r\nSpamPercentage=42\r\n"), std::string::npos);
}

TEST_F(HygienePages, AFailedDownloadIsNeverReplacedByDefaults) {
  Remote();
  PutFile("Spam/spam.dat", "SpamPercentage=70\r\n");
  MakeEnvironment();
  TSpamEngineForm page(env_, &window_, [] {});
  // Stops admind after the environment is built, so the page's download on Enter fails.
  server_->Server().Stop();
  page.Enter();
  EXPECT_FALSE(page.readable());
  // Marks the page changed, so Save has something to write.
  Find<QCheckBox>(&page, "Enable")->click();
  prompt_.QueueAnswer(PromptAnswer::Ok);
  // Save refuses when the download failed, instead of writing defaults over the server's file.
  EXPECT_FALSE(page.Save());
  EXPECT_EQ(FileBytes("Spam/spam.dat"), "SpamPercentage=70\r\n");
}

INSTANTIATE_TEST_SUITE_P(Modes, AntispamPageTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& mode) {
                           return mode.param ? "Remote" : "Local";
                         });

}  // namespace
}  // namespace corvanta::testing

namespace corvanta::testing {
namespace {

// Show() sets the controls from a mode byte, and Mode() rebuilds the byte from them, starting from
// the byte it is given.
TEST(ServerModeForm, ComposesTheProcessingModeByte) {
  QWidget window;
  TServerModeForm form(&window);
  struct Case {
    std::uint8_t mode;
    const char* radio;  // the selection radio shown
  };
  // Bit 0 gives SelectedRadio and bit 1 clears OutgoingBox. With bit 0 set, 0x04 shows
  // DomainsOnlyRadio and 0x08 SelectedOnlyRadio; otherwise AllExceptRadio shows.
  for (const Case& c : {Case{0x00, "AllExceptRadio"}, Case{0x01, "AllExceptRadio"},
                        Case{0x03, "AllExceptRadio"}, Case{0x05, "DomainsOnlyRadio"},
                        Case{0x09, "SelectedOnlyRadio"}, Case{0xF1, "AllExceptRadio"}}) {
    SCOPED_TRACE(c.mode);
    form.Show(c.mode);
    EXPECT_EQ(Find<QRadioButton>(&form, "SelectedRadio")->isChecked(), (c.mode & 1) != 0);
    EXPECT_EQ(Find<QCheckBox>(&form, "OutgoingBox")->isChecked(), (c.mode & 2) == 0);
    EXPECT_TRUE(Find<QRadioButton>(&form, c.radio)->isChecked());
    EXPECT_EQ(Find(&form, "DomainsOnlyRadio")->isEnabled(), (c.mode & 1) != 0);
    // The high bits of 0xF1 survive, so Mode() changes only the bits its controls own.
    EXPECT_EQ(form.Mode(c.mode, false), c.mode);  // unchanged, other bits kept
  }
  form.Show(0x00);
  Find<QRadioButton>(&form, "SelectedRadio")->click();
  Find<QCheckBox>(&form, "OutgoingBox")->click();
  Find<QRadioButton>(&form, "SelectedOnlyRadio")->click();
  // From 0x00: SelectedRadio sets 0x01, unchecking OutgoingBox sets 0x02 and SelectedOnlyRadio
  // sets 0x08, giving 0x0B.
  EXPECT_EQ(form.Mode(0x00, false), 0x0B);
  // The anti-spam page hides the outgoing box: its bit stays as it was.
  EXPECT_EQ(form.Mode(0x00, true), 0x09);
}

}  // namespace
}  // namespace corvanta::testing
