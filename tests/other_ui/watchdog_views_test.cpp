// The remote server watchdog, task schedule and ETRN/ATRN pages with their
// dialogs, locally and against an admind, with the files and the settings
// record's ETRN slots compared byte by byte.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include "accounts/ui/schedule_form.h"
#include "accounts_ui/editor_fixture.h"
#include "other/ui/etrn_view.h"
#include "other/ui/task_schedule_view.h"
#include "other/ui/watchdog_view.h"
#include "other_ui/dialog_steps.h"
#include "platform/file_io.h"
#include "shell/ui/config_form.h"
#include "shell/ui/qt_text.h"

namespace corvanta::testing {
namespace {

namespace s = settings_fields;

// The schedule field that the expected task lines hold for tasks whose schedule is not edited: 379
// "A" characters and a final "=".
const std::string kZeroSchedule = std::string(379, 'A') + "=";

// Adds one new entry in the schedule dialog that opens next and confirms it.
void AddScheduleEntryOnNextDialog() {
  // The task step is queued before Add, because Add opens that dialog modally and the timer fires
  // inside it; OK on the task adds the entry, and OK on the schedule form keeps it.
  OnNextDialog<TScheduleForm>([](TScheduleForm* form) {
    OnNextDialog<TScheduleTaskForm>([](TScheduleTaskForm* task) { Click(task, "OKButton"); });
    form->Add();
    Click(form, "OKButton");
  });
}

// Callbacks counts the page's config change notices in config_changes and its other notices in
// notified.
class WatchdogViewsTest : public EditorFixture {
 protected:
  PageCallbacks Callbacks() {
    return {[this] { ++config_changes; }, [this] { ++notified; }};
  }
  static QTreeWidget* List(QWidget* view, const char* name) {
    return Child<QTreeWidget>(view, name);
  }
  static QString Cell(QWidget* view, const char* list, int row, int column) {
    return List(view, list)->topLevelItem(row)->text(column);
  }
  static bool Enabled(QWidget* view, const char* name) { return Child(view, name)->isEnabled(); }

  int config_changes = 0;
  int notified = 0;
};

TEST_F(WatchdogViewsTest, WatchdogEnablingRulesFollowActiveAndTheList) {
  TRemoteServerForm view(env, Callbacks(), nullptr);
  view.Enter();
  const char* all[] = {"ReportEmail", "DownEdit",     "NotifyAgain",    "AddButton",
                       "EditButton",  "DeleteButton", "ScheduleButton", "CheckNow"};
  for (const char* name : all) EXPECT_FALSE(Enabled(&view, name)) << name;
  // click() emits clicked as a user's click does, and the page counts that as one config change.
  Child<QCheckBox>(&view, "Active")->click();
  EXPECT_EQ(config_changes, 1);
  EXPECT_TRUE(view.Changed());
  for (const char* name : {"ReportEmail", "DownEdit", "NotifyAgain", "AddButton", "ScheduleButton"})
    EXPECT_TRUE(Enabled(&view, name)) << name;
  // Edit and Delete need a selected server and CheckNow a listed one, and the list is still empty.
  for (const char* name : {"EditButton", "DeleteButton", "CheckNow"})
    EXPECT_FALSE(Enabled(&view, name)) << name;
}

TEST_F(WatchdogViewsTest, WatchdogListChangesWriteBothFiles) {
  const std::string cfg = ConsoleConfig() + "remoteservers.cfg";
  const std::string dat = ConsoleConfig() + "remoteservers.dat";
  ASSERT_TRUE(EnsureFolder(ConsoleConfig()));
  // A record of 600 bytes is read as its first 546.
  std::string record(600, '\0');
  // Only the first 14 bytes are set; the rest stay zero and must come back unchanged.
  record.replace(0, 14, std::string("\x01\x1e\x00\x00\x00\x08ops@a.com", 14));
  ASSERT_TRUE(WriteFileAtomic(cfg, record).ok());
  ASSERT_TRUE(WriteFileAtomic(dat, "\r\nold:80,5,a@b,,,,,Old\r\n").ok());
  TRemoteServerForm view(env, Callbacks(), nullptr);
  view.Enter();
  EXPECT_EQ(Child<QLineEdit>(&view, "DownEdit")->text(), QStringLiteral("30"));
  EXPECT_EQ(Child<QLineEdit>(&view, "ReportEmail")->text(), QStringLiteral("ops@a.co"));
  ASSERT_EQ(List(&view, "ServerList")->topLevelItemCount(), 1);
  EXPECT_EQ(Cell(&view, "ServerList", 0, 0), QStringLiteral("Old"));
  EXPECT_EQ(Cell(&view, "ServerList", 0, 2), QStringLiteral("80"));
  // No server is selected after loading, yet CheckNow is enabled because the list is not empty.
  EXPECT_EQ(List(&view, "ServerList")->currentItem(), nullptr);
  EXPECT_TRUE(Enabled(&view, "CheckNow"));

  OnNextDialog<TRemoteServerWatchdogItemForm>([this](TRemoteServerWatchdogItemForm* form) {
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Remote Server Watchdog Item"));
    // A new item starts with an empty port.
    EXPECT_EQ(Child<QLineEdit>(form, "PortEdit")->text(), QString());
    // A web address in capitals: the TCP fields are off, the save file on.
    Type(form, "HostEdit", QStringLiteral("HTTPS://a.com/x"));
    for (const char* name : {"PortEdit", "DownItem", "SendEdit", "RegExEdit"})
      EXPECT_FALSE(Child(form, name)->isEnabled()) << name;
    // The save file control is enabled for the web address and disabled again for a plain host
    // name.
    EXPECT_TRUE(Child(form, "DownloadFile")->isEnabled());
    Type(form, "HostEdit", QStringLiteral("mail.b.com"));
    EXPECT_FALSE(Child(form, "DownloadFile")->isEnabled());
    Type(form, "PortEdit", QStringLiteral("2,5"));
    Click(form, "OKButton");  // a "," in the port is refused
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(prompt.shown().back().kind, PromptKind::Warning);
    Type(form, "PortEdit", QStringLiteral("25"));
    Type(form, "DownItem", QStringLiteral("10"));
    // The send text and the regular expression hold a comma, blanks and ":", which the
    // comma-separated line must carry.
    Type(form, "SendEdit", QStringLiteral("HELO x, y"));
    Type(form, "RegExEdit", QStringLiteral("^2:5"));
    Type(form, "DescEdit", QStringLiteral("Mail, B"));
    // ScheduleItemButton opens the item's own schedule dialog, so its step is queued before the
    // click.
    AddScheduleEntryOnNextDialog();
    Click(form, "ScheduleItemButton");
    Click(form, "OKButton");
  });
  Click(&view, "AddButton");
  // The add saves both files at once and notifies once.
  EXPECT_EQ(notified, 1);
  const std::string dat_bytes = Bytes(dat);
  // Host and port are joined by ":", empty fields stay empty between the commas, and the send text
  // and regex are percent-encoded (%20 for a blank, %2C for a comma); the schedule part is
  // compared as stored.
  const std::string added = "mail.b.com:25,10,,HELO%20x%2C%20y,%5E2%3A5,,AQA";
  // The text is read trimmed; the old line is written back as it was.
  EXPECT_EQ(dat_bytes.substr(0, 22), "old:80,5,a@b,,,,,Old\r\n");
  // The new line starts right after the 22 bytes of the old one.
  EXPECT_EQ(dat_bytes.substr(22, added.size()), added);
  // The description is the last field, percent-encoded, and the line ends with CRLF.
  EXPECT_EQ(dat_bytes.substr(dat_bytes.size() - 14), ",Mail%2C%20B\r\n");
  EXPECT_EQ(Bytes(cfg), record.substr(0, 546));  // every byte of the record survives
  // After the add the new server is the current item.
  EXPECT_EQ(List(&view, "ServerList")->currentItem(), List(&view, "ServerList")->topLevelItem(1));

  // The saved page reads the files again when next shown.
  view.Enter();
  EXPECT_EQ(Cell(&view, "ServerList", 1, 0), QStringLiteral("Mail, B"));
  // Deleting the first row twice removes both servers with one Yes each; Bytes reports a missing
  // file as "(absent)".
  List(&view, "ServerList")->setCurrentItem(List(&view, "ServerList")->topLevelItem(0));
  prompt.QueueAnswer(PromptAnswer::Yes);
  Click(&view, "DeleteButton");
  List(&view, "ServerList")->setCurrentItem(List(&view, "ServerList")->topLevelItem(0));
  prompt.QueueAnswer(PromptAnswer::Yes);
  Click(&view, "DeleteButton");
  EXPECT_EQ(Bytes(dat), "(absent)");  // the last server deleted the file
  EXPECT_FALSE(Enabled(&view, "EditButton"));

  // Only the global schedule changed: Apply writes it.
  view.Enter();
  AddScheduleEntryOnNextDialog();
  Click(&view, "ScheduleButton");
  EXPECT_TRUE(view.Changed());
  EXPECT_TRUE(view.SaveWatchdog(false));
  EXPECT_EQ(Bytes(cfg).substr(261, 2), std::string("\x01\x00", 2));

  // Clearing Active with an empty address deletes the record.
  view.Enter();
  Child<QCheckBox>(&view, "Active")->click();
  Type(&view, "ReportEmail", QString());
  // Type only calls setText, so textEdited is emitted by hand to mark the change.
  Child<QLineEdit>(&view, "ReportEmail")->textEdited(QString());
  // With Active off and no address the save deletes the record file, and a second save with
  // nothing changed still returns true.
  EXPECT_TRUE(view.SaveWatchdog(false));
  EXPECT_EQ(Bytes(cfg), "(absent)");
  EXPECT_TRUE(view.SaveWatchdog(false));  // unchanged: nothing to do
}

TEST_F(WatchdogViewsTest, TaskScheduleItemDialogAndList) {
  const std::string file = ConsoleConfig() + "taskschedule.dat";
  TTaskScheduleForm view(env, Callbacks(), nullptr);
  view.Enter();
  EXPECT_TRUE(Enabled(&view, "AddButton"));
  // CheckNow is disabled while the task list is empty.
  EXPECT_FALSE(Enabled(&view, "CheckNow"));

  OnNextDialog<TTaskScheduleItemForm>([this](TTaskScheduleItemForm* form) {
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Task Schedule Item"));
    // The message button stays disabled until SendEmail is checked.
    EXPECT_FALSE(Child(form, "MessageButton")->isEnabled());
    Type(form, "AppEdit", QStringLiteral("C:\\bin\\a|b.exe"));
    Click(form, "OKButton");  // a "|" in the program is refused
    EXPECT_TRUE(form->isVisible());
    Type(form, "AppEdit", QStringLiteral("C:\\bin\\job.exe"));
    Type(form, "ParamEdit", QStringLiteral("-x 1"));
    Type(form, "DescEdit", QStringLiteral("Nightly job"));
    Child<QCheckBox>(form, "SendEmail")->click();
    ASSERT_TRUE(Child(form, "MessageButton")->isEnabled());
    OnNextDialog<TTaskMessageForm>([](TTaskMessageForm* message) {
      EXPECT_EQ(message->windowTitle(), QStringLiteral("Message"));
      Type(message, "FromEdit", QStringLiteral("a@b"));
      Type(message, "ToEdit", QStringLiteral("c@d"));
      Type(message, "SubjectEdit", QStringLiteral("Hi"));
      Child<QPlainTextEdit>(message, "TextMemo")->setPlainText(QStringLiteral("Body  "));
      Click(message, "OKButton");
    });
    Click(form, "MessageButton");
    // A library keeps its parameters but does not edit them.
    Child<QComboBox>(form, "ExecType")->setCurrentIndex(1);
    EXPECT_FALSE(Child(form, "ParamEdit")->isEnabled());
    Click(form, "OKButton");
  });
  Click(&view, "AddButton");
  // One CRLF line per task holds the program and its parameters joined by "|", the schedule field,
  // the message fields in one "|"-separated field and the percent-encoded description; ParamEdit
  // was disabled, yet the line keeps "-x 1".
  EXPECT_EQ(Bytes(file), "C:\\bin\\job.exe|-x 1," + kZeroSchedule +
                             ",1,YUBi|Y0Bk|SGk=|0|Qm9keSAg,Nightly%20job,1\r\n");
  // The list's save sends one notice.
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(Cell(&view, "TaskList", 0, 1), QStringLiteral("C:\\bin\\job.exe"));
  EXPECT_EQ(Cell(&view, "TaskList", 0, 2), QStringLiteral("-x 1"));

  // The edit dialog shows the stored message without its trailing blanks;
  // Cancel changes nothing.
  OnNextDialog<TTaskScheduleItemForm>([](TTaskScheduleItemForm* form) {
    // The step clicks no OK, so OnNextDialog rejects the item dialog, and notified stays at 1.
    EXPECT_EQ(Child<QComboBox>(form, "ExecType")->currentIndex(), 1);
    OnNextDialog<TTaskMessageForm>([](TTaskMessageForm* message) {
      EXPECT_EQ(Child<QPlainTextEdit>(message, "TextMemo")->toPlainText(), QStringLiteral("Body"));
    });
    Click(form, "MessageButton");
  });
  Click(&view, "EditButton");
  EXPECT_EQ(notified, 1);

  // Run Now sends the selected position, -1 without a selection.
  Click(&view, "CheckNow");
  // The first CheckNow sent position 0 for the task still selected after the add; once the current
  // item is cleared it sends -1.
  List(&view, "TaskList")->setCurrentItem(nullptr);
  Click(&view, "CheckNow");
  const std::vector<RecordingServiceChannel::Message> expected = {
      {ServiceKind::Control, 1280, 0, 5}, {ServiceKind::Control, 1280, -1, 5}};
  // Both requests reach the local installation's recording channel in this order.
  EXPECT_EQ(local.channel.messages, expected);

  // Deleting the only task deletes the file.
  List(&view, "TaskList")->setCurrentItem(List(&view, "TaskList")->topLevelItem(0));
  prompt.QueueAnswer(PromptAnswer::Yes);
  Click(&view, "DeleteButton");
  EXPECT_EQ(Bytes(file), "(absent)");
}

// Slot n starts at the ETRNEntries offset plus n times kEtrnSlotSize, so slot 1 begins
// kEtrnSlotSize bytes after slot 0.
std::string SlotBytes(const SettingsRecord& record, int slot) {
  return std::string(
      record.View().substr(s::ETRNEntries.offset + slot * kEtrnSlotSize, kEtrnSlotSize));
}

TEST_F(WatchdogViewsTest, EtrnPageEditsTheSlotsAndTheSchedule) {
  SettingsRecord& record = local.source.Record();
  record.Set(s::ETRNEntries, std::string(2048, 'z'));  // stale slots of an empty list
  int applied = 0;
  // The apply callback counts its calls and returns true, so each save counts as done and applied
  // counts the saves of the record.
  TETRNForm view(
      env, [&applied] { return ++applied > 0; }, nullptr);
  view.Enter();
  // Change needs an entry, and the list is empty.
  EXPECT_FALSE(Enabled(&view, "ChangeButton"));
  OnNextDialog<TETRNClientForm>([](TETRNClientForm* form) {
    EXPECT_EQ(form->windowTitle(), QStringLiteral("ETRN / ATRN Item"));
    Type(form, "HostnameEdit", QStringLiteral("mx,a"));
    Click(form, "OKButton");  // a "," in the host is refused
    EXPECT_TRUE(form->isVisible());
    Type(form, "HostnameEdit", QStringLiteral("mx.a.com"));
    // The description holds a comma and a blank, which the slot stores percent-encoded after the
    // host and a comma.
    Type(form, "DescEdit", QStringLiteral("Main, backup"));
    Type(form, "ParamEdit", QStringLiteral("p1"));
    Child<QCheckBox>(form, "ATRNBox")->setChecked(true);
    Click(form, "OKButton");
  });
  Click(&view, "AddButton");
  EXPECT_EQ(applied, 1);
  // The expected slot is zeros, with the host and description text from offset 0, the parameter
  // from offset 64 and byte 127 set.
  std::string slot(kEtrnSlotSize, '\0');
  slot.replace(0, 26, "\x19mx.a.com,Main%2C%20backup");
  slot.replace(64, 3, "\x02p1");
  slot[127] = '\x01';
  EXPECT_EQ(SlotBytes(record, 0), slot);
  // Slot 1 was filled with 'z' beforehand, and the save must leave it all zero.
  EXPECT_EQ(SlotBytes(record, 1), std::string(kEtrnSlotSize, '\0'));
  EXPECT_EQ(record.Get(s::ETRNCount), 1);
  EXPECT_EQ(Cell(&view, "ETRNList", 0, 0), QStringLiteral("Main, backup"));
  EXPECT_EQ(Cell(&view, "ETRNList", 0, 3), QStringLiteral("Y"));

  // Cancel leaves the entry and the count.
  OnNextDialog<TETRNClientForm>([](TETRNClientForm* form) {
    Type(form, "HostnameEdit", QStringLiteral("other"));
    Click(form, "CancelButton");
  });
  Click(&view, "ChangeButton");
  EXPECT_EQ(SlotBytes(record, 0), slot);
  EXPECT_EQ(applied, 1);
  // Download sends a request for entry 0 to the SMTP service.
  Click(&view, "DownloadButton");
  ASSERT_FALSE(local.channel.messages.empty());
  EXPECT_EQ(local.channel.messages.back(),
            (RecordingServiceChannel::Message{ServiceKind::SMTP, 1280, 0, 1}));

  // Sixteen entries: Add says so and changes nothing.
  record.Set(s::ETRNCount, 16);
  const SettingsRecord full = record;
  Click(&view, "AddButton");
  EXPECT_EQ(prompt.shown().back().text, "The maximum number of items has been reached.");
  EXPECT_EQ(record, full);
  record.Set(s::ETRNCount, 1);

  prompt.QueueAnswer(PromptAnswer::Yes);
  Click(&view, "DeleteButton");
  // Deleting the only entry sets the count to 0 and calls the apply callback a second time.
  EXPECT_EQ(record.Get(s::ETRNCount), 0);
  EXPECT_EQ(applied, 2);

  // The schedule of "etrnsch.cfg": 284 bytes.
  AddScheduleEntryOnNextDialog();
  Click(&view, "ScheduleButton");
  // The schedule file lies in the console's config folder.
  const std::string schedule = Bytes(ConsoleConfig() + "etrnsch.cfg");
  ASSERT_EQ(schedule.size(), 284u);
  EXPECT_EQ(schedule.substr(0, 2), std::string("\x01\x00", 2));
  // With the list empty Download is disabled.
  EXPECT_FALSE(Enabled(&view, "DownloadButton"));
}

// The pages join the window: Apply stores the watchdog's general settings,
// an ETRN change saves "settings.cfg" at once.
TEST_F(WatchdogViewsTest, PagesJoinTheWindow) {
  auto form = std::make_unique<TConfigForm>(env);
  AddRemoteServerWatchdogView(*form);
  AddTaskScheduleView(*form);
  AddEtrnView(*form);
  form->ShowAsPlaced();
  QCoreApplication::processEvents();
  ASSERT_TRUE(form->ShowPanel("TaskSchedulePanel"));
  ASSERT_NE(Child(form.get(), "TaskPanel"), nullptr);
  ASSERT_TRUE(form->ShowPanel("RemoteServerWatchdogPanel"));
  // The watchdog page is the window's "ServerPanel" child.
  QWidget* watchdog = Child(form.get(), "ServerPanel");
  Child<QCheckBox>(watchdog, "Active")->click();
  // Apply stores the watchdog record, whose first six bytes are compared.
  ASSERT_TRUE(form->Apply());
  EXPECT_EQ(Bytes(ConsoleConfig() + "remoteservers.cfg").substr(0, 6),
            std::string("\x01\x00\x00\x00\x00\x00", 6));

  ASSERT_TRUE(form->ShowPanel("ETRNATRNPanel"));
  // The panel's switch is a settings field; the entry's save takes it along.
  Child<QCheckBox>(form.get(), "UseETRN")->click();
  OnNextDialog<TETRNClientForm>([](TETRNClientForm* dialog) {
    Type(dialog, "HostnameEdit", QStringLiteral("mx.a.com"));
    Click(dialog, "OKButton");
  });
  Click(Child(form.get(), "ETRNPanel"), "AddButton");
  // A fresh store reads the settings back from disk, so the checks see what the ETRN add saved at
  // once, the UseETRN switch included.
  SettingsStore stored(layout, locks);
  ASSERT_TRUE(stored.LoadSettings(true, true).ok);
  EXPECT_EQ(stored.Record().Get(s::ETRNCount), 1);
  // The slot begins with the host and the comma of an empty description.
  EXPECT_EQ(SlotBytes(stored.Record(), 0).substr(0, 10), "\x09mx.a.com,");
  EXPECT_TRUE(stored.Record().Get(s::UseETRN));
}

TEST_F(WatchdogViewsTest, RemotePagesWorkOnTheServersFiles) {
  LogOnRemote();
  // The server's file holds one task line, and the added task must be appended after it.
  ServerWrite("taskschedule.dat", "a.exe|," + kZeroSchedule + ",0,,First,0\r\n");
  TTaskScheduleForm tasks(env, Callbacks(), nullptr);
  tasks.Enter();
  ASSERT_EQ(List(&tasks, "TaskList")->topLevelItemCount(), 1);
  OnNextDialog<TTaskScheduleItemForm>([](TTaskScheduleItemForm* form) {
    Type(form, "AppEdit", QStringLiteral("b.exe"));
    Click(form, "OKButton");
  });
  Click(&tasks, "AddButton");
  EXPECT_EQ(Bytes(ServerConfig() + "taskschedule.dat"),
            "a.exe|," + kZeroSchedule + ",0,,First,0\r\nb.exe|," + kZeroSchedule + ",0,,,0\r\n");
  Click(&tasks, "CheckNow");
  // After the add the new task is selected, so CheckNow sends position 1 to the server's channel.
  EXPECT_EQ(server->Installation().channel.messages.back(),
            (RecordingServiceChannel::Message{ServiceKind::Control, 1280, 1, 5}));

  TRemoteServerForm watchdog(env, Callbacks(), nullptr);
  watchdog.Enter();
  Child<QCheckBox>(&watchdog, "Active")->click();
  OnNextDialog<TRemoteServerWatchdogItemForm>([](TRemoteServerWatchdogItemForm* form) {
    Type(form, "HostEdit", QStringLiteral("mx.a.com"));
    Type(form, "PortEdit", QStringLiteral("25"));
    Click(form, "OKButton");
  });
  Click(&watchdog, "AddButton");
  // Only host and port are given, and the remaining fields are written empty.
  EXPECT_EQ(Bytes(ServerConfig() + "remoteservers.dat"), "mx.a.com:25,,,,,,,\r\n");
  const std::string record = Bytes(ServerConfig() + "remoteservers.cfg");
  // A full 546-byte record is written on the server.
  ASSERT_EQ(record.size(), 546u);
  EXPECT_EQ(record[0], '\x01');
  Click(&watchdog, "CheckNow");
  EXPECT_EQ(server->Installation().channel.messages.back(),
            (RecordingServiceChannel::Message{ServiceKind::Control, 1280, 0, 4}));
  // Nothing is written to the console's folder.
  EXPECT_EQ(Bytes(ConsoleConfig() + "remoteservers.dat"), "(absent)");

  // ETRN: the server's settings record, stored with the whole record.
  OperationsSettingsSource source(*remote, console->installation->settings);
  ASSERT_TRUE(source.Load());
  env.settings = &source;
  TETRNForm etrn(
      env, [&source] { return source.Save(); }, nullptr);
  etrn.Enter();
  OnNextDialog<TETRNClientForm>([](TETRNClientForm* form) {
    Type(form, "HostnameEdit", QStringLiteral("mx.b.com"));
    Type(form, "DescEdit", QStringLiteral("B"));
    Click(form, "OKButton");
  });
  Click(&etrn, "AddButton");
  SettingsStore& stored = server->Installation().settings;
  ASSERT_TRUE(stored.LoadSettings(true, true).ok);
  std::string slot(kEtrnSlotSize, '\0');
  slot.replace(0, 11, "\x0amx.b.com,B");
  EXPECT_EQ(SlotBytes(stored.Record(), 0), slot);
  EXPECT_EQ(stored.Record().Get(s::ETRNCount), 1);
  AddScheduleEntryOnNextDialog();
  Click(&etrn, "ScheduleButton");
  // The ETRN schedule goes to the server's config folder, not the console's.
  EXPECT_EQ(Bytes(ServerConfig() + "etrnsch.cfg").size(), 284u);
  EXPECT_EQ(Bytes(ConsoleConfig() + "etrnsch.cfg"), "(absent)");
}

}  // namespace
}  // namespace corvanta::testing
