// The settings panels on a local installation: controls changed by object
// name, ApplyButton pressed, and the bytes of "settings.cfg" compared with
// the fields; the round trip of the binding; validation; the check of the
// file's stamp; the enabling rules; the service notification; reloads.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "platform/win_path.h"
#include "shell/ui/qt_text.h"
#include "shell/ui/settings_binder.h"
#include "shell_ui/console_fixture.h"
#include "store/settings/scramble.h"

namespace corvanta::testing {
namespace {

namespace s = settings_fields;

// Searches kSettingsLayout by exact name; an unknown name records a non-fatal gtest failure and
// still returns the first entry, so the test goes on with a valid reference instead of crashing.
const FieldInfo& Field(std::string_view name) {
  for (const FieldInfo& info : s::kSettingsLayout)
    if (info.name == name) return info;
  ADD_FAILURE() << "no field " << name;
  return s::kSettingsLayout[0];
}

// A field's value as text: the text of a text field, else the number.
std::string ValueOf(const SettingsRecord& record, std::string_view name) {
  // Both field kinds come back as text, so the expectations in the cases can all be strings: a
  // text field gives its characters, and a number gives its decimal form, e.g. "12" for
  // PassLength.
  const FieldInfo& info = Field(name);
  if (info.kind == FieldKind::Text) return record.Get(TextField{info.offset, info.width});
  return std::to_string(ReadNumber(record, info));
}

class SettingsCycleTest : public ConsoleFixture {
 protected:
  // The name is appended to ConfigDir as it stands, so ConfigDir must already end with a
  // separator.
  std::string SettingsFile() const { return layout.Paths.ConfigDir + "settings.cfg"; }

  // The record "settings.cfg" holds, descrambled; nothing when unreadable.
  std::optional<SettingsRecord> FileRecord() const {
    // A failed read, or a file of any length other than kSettingsRecordSize, gives nullopt;
    // callers ASSERT on it, so a short or missing file stops the test instead of comparing
    // garbage.
    const FileContent file = ReadFileBytes(SettingsFile());
    if (file.outcome != ReadOutcome::Read || file.data.size() != kSettingsRecordSize)
      return std::nullopt;
    SettingsRecord record;
    record.Assign(file.data);
    // The bytes on disk are scrambled, and ValueOf and byte comparisons need the field layout, so
    // the record is turned back in place before it is returned.
    ScrambleRecord(record.Span(), 0);
    return record;
  }

  // The form works against local.source, so Apply writes settings.cfg under this fixture's layout;
  // other tests pass the fixture's recording `settings` source instead.
  std::unique_ptr<TConfigForm> StartLocal() { return StartOn(local.source); }

  // Another program changes the settings file: a store of its own loads
  // it, `change` edits the record, and it is saved.
  void OtherProgramWrites(const std::function<void(SettingsRecord&)>& change) {
    // It uses a separate store on the same layout and locks, so it writes the same file the form
    // watches, through a record of its own; an ASSERT failing here leaves only this helper, not
    // the calling test.
    SettingsStore other(layout, locks);
    ASSERT_TRUE(other.LoadSettings(false, true).ok);
    change(other.Record());
    ASSERT_TRUE(other.SaveSettings().ok());
  }

  // A real mouse click, not a call to Apply: a disabled button ignores it, so the enabled state of
  // ApplyButton is part of what every press tests.
  static void PressApply(TConfigForm* form) {
    QTest::mouseClick(Find<QPushButton>(form, "ApplyButton"), Qt::LeftButton);
  }
  static bool ApplyEnabled(TConfigForm* form) {
    return Find<QPushButton>(form, "ApplyButton")->isEnabled();
  }
  // Asserting presence and enabled state first makes a test fail at the step where an enabling
  // rule turned a control off, rather than editing a disabled control unnoticed.
  static void Click(TConfigForm* form, const char* name) {
    auto* button = Find<QAbstractButton>(form, name);
    ASSERT_NE(button, nullptr) << name;
    ASSERT_TRUE(button->isEnabled()) << name;
    button->click();
  }
  static void Type(TConfigForm* form, const char* name, const QString& text) {
    auto* edit = Find<QLineEdit>(form, name);
    ASSERT_NE(edit, nullptr) << name;
    ASSERT_TRUE(edit->isEnabled()) << name;
    edit->setText(text);
  }

  // Shares the fixture's layout, locks, prompt and strings; tests read its settings record and its
  // channel's messages.
  ConsoleOperations local{layout, locks, prompt, strings};
};

// One change per panel (and the menu), each applied on its own: the file
// then differs from the one before in exactly the named fields.
TEST_F(SettingsCycleTest, EachPanelsControlsReachTheirFields) {
  // One step of the cumulative run: the panel to show, the edit to make, and each expected field
  // value as ValueOf text read back from the file.
  struct Case {
    const char* panel;
    std::function<void(TConfigForm*)> change;
    std::vector<std::pair<const char*, std::string>> fields;
  };
  const Case cases[] = {
      {"AccountGlobalPanel",
       [](TConfigForm* f) {
         Click(f, "PasswordPolicy");
         Type(f, "PassLength", "12");
         Click(f, "PassAdminBan");
       },
       {{"PasswordPolicy", "1"}, {"PassLength", "12"}, {"AdminPassRetrieval", "1"}}},
      {"AccountGlobalPanel", [](TConfigForm* f) { Click(f, "EmailLogin"); }, {{"EmailLogin", "1"}}},
      {"ServicesPanel",
       [](TConfigForm* f) {
         Type(f, "IntervalEdit", "2");
         // With the second unit chosen, an interval of 2 is stored as 7200 (2 × 3600), and
         // IntervalEdit itself has no field of its own in the list.
         Find<QComboBox>(f, "WatchDogInterval")->setCurrentIndex(1);
         Click(f, "WatchdogSMTP");
       },
       {{"WatchDogInterval", "7200"}, {"WatchdogSMTP", "1"}}},
      {"ServicesPanel",
       [](TConfigForm* f) {
         Click(f, "ActiveMonitor");
         // The percentage is stored times 100: 95 becomes 9500 in CPUThreshold.
         Type(f, "CPUPercUsage", "95");
       },
       {{"SystemMonitorActive", "1"}, {"CPUThreshold", "9500"}}},
      {"StoragePanel",
       [](TConfigForm* f) { Type(f, "MailPathEdit", "D:\\Mail\\"); },
       {{"MailPath", "D:\\Mail\\"}}},
      {"LoggingPanel",
       [](TConfigForm* f) {
         // Checking the second row of the debug list sets POP3Logging.
         Find<QListWidget>(f, "ServicesLoggingDebug")->item(1)->setCheckState(Qt::Checked);
         Click(f, "LogODBC");
         // The cache size is stored times 1024: 64 becomes 65536.
         Type(f, "LogCacheEdit", "64");
       },
       {{"POP3Logging", "1"}, {"LogODBC", "1"}, {"LogCache", "65536"}}},
      {"InternetConnectionPanel",
       [](TConfigForm* f) {
         // The three connection choices follow one another. RASConnect sets DialUp, DialOnDemand
         // then clears DialUp, and NetworkConnect clears both, so these three cases depend on
         // their order.
         Click(f, "RASConnect");
         Type(f, "DNSTimeout", "9");
       },
       {{"DialUp", "1"}, {"DNSTimeout", "9"}}},
      {"InternetConnectionPanel",
       [](TConfigForm* f) { Click(f, "DialOnDemand"); },
       {{"DialUp", "0"}, {"DialOnDemand", "1"}}},
      {"InternetConnectionPanel",
       [](TConfigForm* f) { Click(f, "NetworkConnect"); },
       {{"DialUp", "0"}, {"DialOnDemand", "0"}}},
      {"AtomicClockPanel", [](TConfigForm* f) { Click(f, "ClockSync"); }, {{"ClockSync", "0"}}},
      {"SMTPServerPanel",
       [](TConfigForm* f) {
         Click(f, "MaxMailSize");
         // The kB edit is stored in bytes: 2048 × 1024 = 2097152.
         Type(f, "MaxMailSizeEdit", "2048");
         Type(f, "HostNameEdit", "relay.example.org");
       },
       {{"MaxMailSizeActive", "1"}, {"MaxMailSize", "2097152"}, {"HostName", "relay.example.org"}}},
      {"SecurityPanel",
       [](TConfigForm* f) {
         Click(f, "TarpittingActive");
         Type(f, "TarCountEdit", "7");
       },
       {{"TarpittingActive", "1"}, {"TarpitCount", "7"}}},
      {"AdvancedPanel",
       [](TConfigForm* f) { Click(f, "EnableSSLTLS"); },
       {{"SSLTLSDisabled", "1"}}},
      {"TCPIPSSLPanel", [](TConfigForm* f) { Click(f, "TunnelBox"); }, {{"TunnelActive", "1"}}},
      {"PoliciesPanel",
       [](TConfigForm* f) { Click(f, "ContentFilterActive"); },
       {{"ContentFilterActive", "1"}}},
      {"InstantMessagingPanel",
       [](TConfigForm* f) {
         Click(f, "MessageArchiving");
         Type(f, "ArchiveDeleteEdit", "30");
         Click(f, "IMActive");
       },
       {{"IMMessageArchiving", "1"}, {"IMArchiveDeleteDays", "30"}, {"IMDisabled", "1"}}},
      {"GroupWarePanel",
       [](TConfigForm* f) { Click(f, "CalendaringActive"); },
       {{"GroupWareDisabled", "1"}}},
      {"OptionsMenu",
       [](TConfigForm* f) { Find<QAction>(f, "SafeConfirm")->trigger(); },
       {{"SafeConfirm", "1"}}},
  };

  auto form = StartLocal();
  // Writes the baseline file, so the first case compares against a complete record and not a
  // missing file.
  ASSERT_TRUE(form->Apply(true));  // the fresh installation's first file
  std::optional<SettingsRecord> before = FileRecord();
  ASSERT_TRUE(before);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.panel);
    // The options entry lives in the menu rather than in a panel, so there is nothing to show for
    // it.
    if (std::string_view(c.panel) != "OptionsMenu") {
      ASSERT_TRUE(form->ShowPanel(c.panel));
    }
    c.change(form.get());
    // An edit turns Apply on, and a successful save turns it off again; both are checked for every
    // case.
    EXPECT_TRUE(ApplyEnabled(form.get()));
    PressApply(form.get());
    EXPECT_FALSE(ApplyEnabled(form.get()));
    const std::optional<SettingsRecord> after = FileRecord();
    ASSERT_TRUE(after);
    SettingsRecord expected = *before;
    for (const auto& [name, value] : c.fields) {
      EXPECT_EQ(ValueOf(*after, name), value) << name;
      const FieldInfo& info = Field(name);
      std::copy_n(after->bytes.begin() + static_cast<std::ptrdiff_t>(info.offset), info.width,
                  expected.bytes.begin() + static_cast<std::ptrdiff_t>(info.offset));
    }
    EXPECT_EQ(*after, expected) << "bytes outside the changed fields changed";
    // Each case is measured against the file left by the one before, not against the baseline.
    before = after;
  }
  // No case may raise a prompt: validation, stamp and load warnings would all show up here.
  EXPECT_TRUE(prompt.shown().empty());
}

TEST_F(SettingsCycleTest, LoadedRecordSurvivesASaveWithoutEditsByteForByte) {
  // Patterned bytes, none zero: booleans that are not 1, lengths beyond
  // their texts' capacity, sizes that are no whole kB.
  SettingsRecord patterned;
  // Values run from 1 to 251 and are never zero, e.g. i=0 gives 1 and i=36 gives 252 % 251 + 1 =
  // 2, so no byte can pass as an untouched default.
  for (std::size_t i = 0; i < kSettingsRecordSize; ++i)
    patterned.bytes[i] = static_cast<std::uint8_t>(i * 7 % 251 + 1);
  // The binder runs without a form: panels are built under a bare widget, loaded from the pattern,
  // and saved into a copy, which must come back byte for byte.
  QWidget host;
  TSettingsBinder binder;
  binder.BuildPanels(&host);
  binder.Load(patterned);
  SettingsRecord saved = patterned;
  binder.Save(saved);
  EXPECT_EQ(saved, patterned);

  // One edit changes its field only.
  Find<QLineEdit>(&host, "MaxMailSizeEdit")->setText(QStringLiteral("10"));
  // The edit is in kB, so "10" is stored as 10 × 1024 = 10240.
  binder.Save(saved);
  EXPECT_EQ(saved.Get(s::MaxMailSize), 10240);
  // Restoring that one field makes the record equal to the pattern again, which proves the save
  // touched no other byte.
  saved.Set(s::MaxMailSize, patterned.Get(s::MaxMailSize));
  EXPECT_EQ(saved, patterned);
}

TEST_F(SettingsCycleTest, LoadWithoutEditsLeavesApplyOffAndRulesApplied) {
  // The flag is set before loading so the form opens with tarpitting already on, which the enabled
  // followers below depend on.
  local.settings.Record().Set(s::TarpittingActive, true);
  ASSERT_TRUE(local.settings.LoadSettings(false, true).ok);  // fresh: keeps the record
  auto form = StartLocal();
  // Filling the controls from the record must not count as an edit, and the loading guard is
  // released once the form is up.
  EXPECT_FALSE(ApplyEnabled(form.get()));
  EXPECT_FALSE(form->loading());
  const char* followers[] = {"CrossTarpit",  "RelayTarpit",   "CloseSessionTarpit",
                             "TarCountEdit", "TarPeriodEdit", "TarpitBypassB",
                             "BlockIP",      "BlockIPEdit"};
  // All eight follower controls are on while tarpitting is on, off after one click, and on again
  // after a second click.
  for (const char* name : followers) EXPECT_TRUE(Find(form.get(), name)->isEnabled()) << name;
  Click(form.get(), "TarpittingActive");
  for (const char* name : followers) EXPECT_FALSE(Find(form.get(), name)->isEnabled()) << name;
  Click(form.get(), "TarpittingActive");
  for (const char* name : followers) EXPECT_TRUE(Find(form.get(), name)->isEnabled()) << name;

  // The shared address book waits for the directory service.
  auto* shared = Find<QCheckBox>(form.get(), "LDAPSharedAddresbook");
  EXPECT_FALSE(shared->isEnabled());
  Click(form.get(), "LDAPCheckBox");
  EXPECT_TRUE(shared->isEnabled());
  Click(form.get(), "LDAPSharedAddresbook");
  EXPECT_TRUE(Find(form.get(), "SynchronizeNow")->isEnabled());
  // Turning the directory service off disables the shared address book but keeps its check, and
  // SynchronizeNow goes off with it.
  Click(form.get(), "LDAPCheckBox");
  EXPECT_FALSE(shared->isEnabled());
  EXPECT_TRUE(shared->isChecked());
  EXPECT_FALSE(Find(form.get(), "SynchronizeNow")->isEnabled());

  // Followers in the accounts view, and its own handling of the switch.
  EXPECT_FALSE(hooks.account_controls["DomainExpiresEdit"]);
  Click(form.get(), "UseDomainExpiration");
  EXPECT_TRUE(hooks.account_controls["DomainExpiresEdit"]);
  EXPECT_EQ(hooks.expiration_switches, 1);
}

TEST_F(SettingsCycleTest, InvalidHostNameSavesNothing) {
  auto form = StartLocal();
  ASSERT_TRUE(form->Apply(true));
  const std::optional<FileStamp> stamp = StatFile(SettingsFile());
  const std::string host = local.settings.Record().Get(s::HostName);
  // The three values are a space inside the name, a semicolon, and only blanks; each must be
  // refused.
  for (const QString& bad :
       {QStringLiteral("mail example.com"), QStringLiteral("a;b"), QStringLiteral("  ")}) {
    prompt.ClearShown();
    // TunnelBox flips on each pass, so the form always holds a pending edit alongside the bad host
    // name.
    Click(form.get(), "TunnelBox");
    Type(form.get(), "HostNameEdit", bad);
    PressApply(form.get());
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_EQ(prompt.shown()[0].kind, PromptKind::Warning);
    EXPECT_EQ(prompt.shown()[0].text,
              "Please, check the mail server host name. It must be filled with proper characters.");
    EXPECT_TRUE(ApplyEnabled(form.get()));
    EXPECT_TRUE(form->operation_failed());
    // The stamp equals the one after the first Apply, so the file was not rewritten, and the
    // in-memory record still holds the old host name.
    EXPECT_EQ(StatFile(SettingsFile()), stamp);
    EXPECT_EQ(local.settings.Record().Get(s::HostName), host);
  }
  // Closing asks; Yes tries to apply, which fails, so the window stays.
  prompt.ClearShown();
  prompt.QueueAnswer(PromptAnswer::Yes);
  // Yes runs Apply, which fails validation again, so CloseQuery returns false and the window stays
  // open.
  EXPECT_FALSE(form->CloseQuery());
}

TEST_F(SettingsCycleTest, FileChangedByAnotherProgramAsksBeforeSaving) {
  struct Case {
    PromptAnswer answer;
    bool ours_saved;     // the file holds our edit
    bool theirs_kept;    // the file holds the other program's change
    bool apply_enabled;  // afterwards
  };
  // No writes our edit over theirs; Yes reloads, which keeps their change and drops ours; Cancel
  // writes nothing and leaves the edit pending with Apply on.
  const Case cases[] = {
      {PromptAnswer::No, true, false, false},
      {PromptAnswer::Yes, false, true, false},
      {PromptAnswer::Cancel, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    (void)RemoveFile(SettingsFile());  // absent on the first case
    // A new ConsoleOperations for each case keeps one case's loaded state and stamp from carrying
    // into the next.
    ConsoleOperations fresh(layout, locks, prompt, strings);
    auto form = StartOn(fresh.source);
    // The form writes the file first, so the other program's save afterwards is what makes the
    // file differ from the one the form knows.
    ASSERT_TRUE(form->Apply(true));
    OtherProgramWrites([](SettingsRecord& r) { r.Set(s::DenyTelnet, true); });
    Click(form.get(), "TunnelBox");
    prompt.ClearShown();
    prompt.QueueAnswer(c.answer);
    PressApply(form.get());
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_EQ(prompt.shown()[0].kind, PromptKind::Warning);
    EXPECT_EQ(prompt.shown()[0].buttons, PromptButtons::YesNoCancel);
    EXPECT_EQ(prompt.shown()[0].text,
              "The main config file has been changed. You should reload the config file before "
              "any further saving. Do you want to reload now?");
    const std::optional<SettingsRecord> file = FileRecord();
    ASSERT_TRUE(file);
    EXPECT_EQ(file->Get(s::TunnelActive), c.ours_saved);
    EXPECT_EQ(file->Get(s::DenyTelnet), c.theirs_kept);
    EXPECT_EQ(ApplyEnabled(form.get()), c.apply_enabled);
    if (c.answer == PromptAnswer::Yes) {
      // Reloaded: the controls show the other program's settings.
      EXPECT_TRUE(Find<QCheckBox>(form.get(), "DenyTelnet")->isChecked());
      EXPECT_FALSE(Find<QCheckBox>(form.get(), "TunnelBox")->isChecked());
    }
  }
}

TEST_F(SettingsCycleTest, FileCreatedAfterAFreshLoadAlsoAsks) {
  auto form = StartLocal();  // no "settings.cfg" yet
  OtherProgramWrites([](SettingsRecord& r) { r.Set(s::DenyTelnet, true); });
  Click(form.get(), "TunnelBox");
  PressApply(form.get());  // unanswered: Cancel
  ASSERT_EQ(prompt.shown().size(), 1u);
  // After Cancel the edit is still pending, and the file created by the other program is left as
  // it was.
  EXPECT_TRUE(ApplyEnabled(form.get()));
  EXPECT_TRUE(FileRecord()->Get(s::DenyTelnet));
}

TEST_F(SettingsCycleTest, UnreadableSettingsAreNeverReplaced) {
  // A folder where the file should be: it exists and cannot be read.
  ASSERT_TRUE(CreateFolder(layout.Paths.ConfigDir));
  // A folder with the file's name exists but cannot be read as a record, so loading fails with an
  // error prompt.
  ASSERT_TRUE(CreateFolder(SettingsFile()));
  auto form = StartLocal();
  ASSERT_FALSE(prompt.shown().empty());
  EXPECT_EQ(prompt.shown()[0].kind, PromptKind::Error);
  prompt.ClearShown();
  Click(form.get(), "TunnelBox");
  PressApply(form.get());
  ASSERT_EQ(prompt.shown().size(), 1u);
  // Apply refuses because nothing was loaded, writes nothing, keeps the edit pending and leaves
  // the folder in place.
  EXPECT_EQ(prompt.shown()[0].text,
            "The configuration of this server has not been loaded. Please, reload the "
            "configuration before saving.");
  EXPECT_TRUE(ApplyEnabled(form.get()));
  EXPECT_TRUE(FolderExists(SettingsFile()));
  // Since nothing was saved, no service was notified.
  EXPECT_TRUE(local.channel.messages.empty());
}

TEST_F(SettingsCycleTest, ApplyNotifiesTheServicesInOrder) {
  auto form = StartLocal();
  Click(form.get(), "TunnelBox");
  PressApply(form.get());
  using Message = RecordingServiceChannel::Message;
  // Vector equality checks order as well as content: SMTP, POP3, InstantMessaging, GroupWare, then
  // Control, each with the same message values.
  const std::vector<Message> notified = {
      {ServiceKind::SMTP, 1280, 0, 0},
      {ServiceKind::POP3, 1280, 0, 0},
      {ServiceKind::InstantMessaging, 1280, 0, 0},
      {ServiceKind::GroupWare, 1280, 0, 0},
      {ServiceKind::Control, 1280, 0, 0},
  };
  EXPECT_EQ(local.channel.messages, notified);

  // "Flush Logs" sends the same, and changes nothing.
  local.channel.messages.clear();
  // Applying the LogODBC edit first leaves the form clean, so FlushButton is seen to send the same
  // five messages without saving or turning Apply on.
  Click(form.get(), "LogODBC");
  PressApply(form.get());
  local.channel.messages.clear();
  Click(form.get(), "FlushButton");
  EXPECT_EQ(local.channel.messages, notified);
  EXPECT_FALSE(ApplyEnabled(form.get()));
}

TEST_F(SettingsCycleTest, AnyFailedStepKeepsTheEditsAndApply) {
  // The recording source counts saves, loads and posted messages and can be told to fail, which
  // lets each step fail on its own.
  auto form = StartOn(settings);
  int view_saves = 0;
  bool view_fails = true;
  // The AntiSpam view's save callback counts its calls and fails while view_fails is set; the
  // empty second member gives it no reset action.
  form->RegisterEmbeddedView(EmbeddedView::AntiSpam, {[&] {
                                                        ++view_saves;
                                                        return !view_fails;
                                                      },
                                                      {}});
  Click(form.get(), "TunnelBox");
  PressApply(form.get());
  // The record was saved and the services told, but the view failed.
  EXPECT_EQ(settings.saves, 1);
  EXPECT_EQ(view_saves, 1);
  EXPECT_TRUE(ApplyEnabled(form.get()));
  EXPECT_TRUE(form->operation_failed());
  EXPECT_TRUE(Find<QCheckBox>(form.get(), "TunnelBox")->isChecked());

  view_fails = false;
  settings.fail_save = true;
  PressApply(form.get());
  EXPECT_TRUE(ApplyEnabled(form.get()));
  // Two Applies so far, each posting five messages, give 10; the second save failed and was still
  // followed by notification.
  EXPECT_EQ(settings.posted.size(), 10u);  // notified after each save, failed or not

  settings.fail_save = false;
  PressApply(form.get());
  // Only a pass in which the record save and every view succeed clears Apply and operation_failed.
  EXPECT_FALSE(ApplyEnabled(form.get()));
  EXPECT_FALSE(form->operation_failed());
  EXPECT_TRUE(settings.record.Get(s::TunnelActive));
}

TEST_F(SettingsCycleTest, ServerFoldersOpenLocally) {
  auto form = StartLocal();
  // Locally the actions are on, and the folders opened are recorded in `opened` as native paths,
  // in the order triggered.
  ASSERT_TRUE(Find<QAction>(form.get(), "OpenLogDirectoryItem")->isEnabled());
  Find<QAction>(form.get(), "OpenLogDirectoryItem")->trigger();
  Find<QAction>(form.get(), "OpenArchiveDirectoryItem")->trigger();
  const std::vector<std::string> folders = {NativePath(layout.Paths.LogDir),
                                            NativePath(layout.Paths.ArchiveDir)};
  EXPECT_EQ(opened, folders);
}

// A remote save keeps the window live while it waits; the user's own
// commands arriving meanwhile neither save twice nor reload over the edits.
TEST_F(SettingsCycleTest, CommandsDuringASaveWaitForIt) {
  auto form = StartOn(settings);
  const int loads = settings.loads;
  // This runs while the save is in progress: a second Apply, Save and Reload must not start work
  // of their own, and close() must refuse.
  settings.during_save = [&] {
    PressApply(form.get());
    Find<QAction>(form.get(), "SaveConfigItem")->trigger();
    Find<QAction>(form.get(), "ReloadConfigItem")->trigger();
    EXPECT_FALSE(form->close());
  };
  Click(form.get(), "TunnelBox");
  PressApply(form.get());
  // One save, no extra load, no prompt, and once the save is over the form is clean and no longer
  // busy.
  EXPECT_EQ(settings.saves, 1);
  EXPECT_EQ(settings.loads, loads);
  EXPECT_TRUE(prompt.shown().empty());
  EXPECT_FALSE(ApplyEnabled(form.get()));
  EXPECT_FALSE(form->settings_busy());
}

TEST_F(SettingsCycleTest, ChangingTheStorageReloadsEverythingAfterTheSave) {
  // Starts from file storage so that clicking Professional switches to memory storage and enables
  // MemoryModeCache.
  settings.record.Set(s::AccountStorage, kStorageFiles);
  auto form = StartOn(settings);
  const int loads = settings.loads;
  Click(form.get(), "Professional");
  EXPECT_TRUE(Find(form.get(), "MemoryModeCache")->isEnabled());
  PressApply(form.get());
  EXPECT_EQ(settings.saves, 1);
  // Changing the storage adds exactly one load after the save; the later TunnelBox Apply adds
  // none.
  EXPECT_EQ(settings.loads, loads + 1);
  EXPECT_EQ(settings.saved.back().Get(s::AccountStorage), kStorageMemory);
  EXPECT_FALSE(ApplyEnabled(form.get()));

  // Other edits do not reload.
  Click(form.get(), "TunnelBox");
  PressApply(form.get());
  EXPECT_EQ(settings.loads, loads + 1);
}

TEST_F(SettingsCycleTest, ReloadConfigAsksAboutChanges) {
  auto form = StartOn(settings);
  auto* reload = Find<QAction>(form.get(), "ReloadConfigItem");
  auto* tunnel = Find<QCheckBox>(form.get(), "TunnelBox");

  Click(form.get(), "TunnelBox");
  // Cancel leaves the edit and Apply as they were; No discards the edit and reloads without
  // saving; Yes saves the edit first, so the reloaded record holds it.
  prompt.QueueAnswer(PromptAnswer::Cancel);
  reload->trigger();
  EXPECT_TRUE(tunnel->isChecked());
  EXPECT_TRUE(ApplyEnabled(form.get()));

  prompt.QueueAnswer(PromptAnswer::No);
  reload->trigger();
  EXPECT_FALSE(tunnel->isChecked());  // discarded: the record's value again
  EXPECT_FALSE(ApplyEnabled(form.get()));
  EXPECT_EQ(settings.saves, 0);

  Click(form.get(), "TunnelBox");
  prompt.QueueAnswer(PromptAnswer::Yes);
  reload->trigger();
  EXPECT_EQ(settings.saves, 1);
  EXPECT_TRUE(tunnel->isChecked());
  EXPECT_TRUE(settings.record.Get(s::TunnelActive));
  EXPECT_EQ(prompt.unexpected(), 0);
}

TEST_F(SettingsCycleTest, FailedLoadReleasesTheGuardAndRefusesApply) {
  auto form = StartOn(settings);
  settings.fail_load = true;
  // The guard is released even though the load failed; an edit still turns Apply on, but pressing
  // it saves nothing because no record was loaded.
  EXPECT_FALSE(form->FullReload());  // a failed reload never reports success
  EXPECT_FALSE(form->loading());
  Click(form.get(), "TunnelBox");
  EXPECT_TRUE(ApplyEnabled(form.get()));
  PressApply(form.get());
  EXPECT_EQ(settings.saves, 0);
  EXPECT_TRUE(ApplyEnabled(form.get()));

  settings.fail_load = false;
  // A successful reload, with No dropping the pending edit, makes Apply save again.
  prompt.QueueAnswer(PromptAnswer::No);
  form->ReloadConfig();
  Click(form.get(), "TunnelBox");
  PressApply(form.get());
  EXPECT_EQ(settings.saves, 1);
}

TEST_F(SettingsCycleTest, ButtonsOfDialogsStillToComeSaySo) {
  auto form = StartOn(settings);
  // UseWelcomeBox enables WelcomeBut; with no action set, the button only shows an information
  // prompt.
  Click(form.get(), "UseWelcomeBox");
  Click(form.get(), "WelcomeBut");
  ASSERT_EQ(prompt.shown().size(), 1u);
  EXPECT_EQ(prompt.shown()[0].kind, PromptKind::Information);
  EXPECT_EQ(prompt.shown()[0].text, "This function is not available yet.");

  int clicks = 0;
  // Once an action is set it runs instead of the prompt, so the prompt count stays at one.
  form->SetButtonAction("WelcomeBut", [&] { ++clicks; });
  Click(form.get(), "WelcomeBut");
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(prompt.shown().size(), 1u);
}

TEST_F(SettingsCycleTest, EmbeddedViewsJoinPanelsAndTheCycle) {
  auto form = StartOn(settings);
  std::vector<std::string> calls;
  // The list has no parent and EmbedInPanel places it in SecurityPanel; the one refused for an
  // unknown panel is parented to the form, so it is freed with the form.
  auto* list = new QListWidget;
  list->setObjectName(QStringLiteral("RelayIPList"));
  ASSERT_TRUE(form->EmbedInPanel("SecurityPanel", list, [&] { calls.push_back("enter"); }));
  EXPECT_FALSE(form->EmbedInPanel("NoSuchPanel", new QListWidget(form.get())));
  form->RegisterEmbeddedView(EmbeddedView::Proxy, {[&] {
                                                     calls.push_back("save");
                                                     return true;
                                                   },
                                                   [&] { calls.push_back("reset"); }});
  ASSERT_TRUE(form->ShowPanel("SecurityPanel"));
  EXPECT_EQ(Find<QListWidget>(form->shown_panel(), "RelayIPList"), list);
  // Showing the panel runs its enter callback once.
  EXPECT_EQ(calls, std::vector<std::string>{"enter"});
  calls.clear();
  // The reload resets the view and enters the shown panel again.
  ASSERT_TRUE(form->FullReload());
  // A full reload resets the view and then enters the shown panel again, in that order; Apply only
  // calls save.
  EXPECT_EQ(calls, (std::vector<std::string>{"reset", "enter"}));
  calls.clear();
  ASSERT_TRUE(form->Apply(true));
  EXPECT_EQ(calls, std::vector<std::string>{"save"});
}

}  // namespace
}  // namespace corvanta::testing
