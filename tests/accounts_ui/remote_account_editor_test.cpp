// The remote account editor: each control moved into its field byte for
// byte (every other byte kept), the schedule through the schedule dialog,
// the completeness check, new accounts and the enabling rules; locally and
// against an admind.

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "accounts/account_categories.h"
#include "accounts/ui/schedule_form.h"
#include "accounts/ui/text_editor.h"
#include "accounts_ui/account_editor_fixture.h"
#include "store/records/remote_account_conversions.h"

namespace corvanta::testing {
namespace {

namespace ra = remote_account;

using RemoteAccountEditorTest = AccountEditorFixture;

// The exact text of the single error prompt that a refused save of an incomplete new account must
// show; the new-account test compares against it whole.
const char kIncomplete[] =
    "Please, make sure the Server, Forward To and Schedule are properly configured and set.";

// Builds a schedule holding one default entry, and fails the current test if AddEntry rejects it.
// Prepared stores this block, so the stored account starts with a count of 1, which the schedule
// dialog test expects to rise to 2.
ScheduleBlock OneEntry() {
  ScheduleBlock block;
  EXPECT_TRUE(AddEntry(block, NewScheduleEntry()).ok());
  return block;
}

// A stored account with every field set to something no control shows.
RemoteAccountRecord Prepared() {
  // Starts from a fresh record, then fills both reserved fields with repeated letters rather than
  // zeros. A save that zeroes, shifts or truncates them then shows up as differing bytes. The file
  // stem is fixed, so the list-button tests can predict the exact paths of the .hdr, .dom and .rt
  // files.
  RemoteAccountRecord r = NewRemoteAccountRecord();
  r.Set(ra::RemoteName, "collector");
  r.Set(ra::Server, "pop.example.net");
  r.Set(ra::RemoteForwardTo, "all@example.com");
  r.Set(ra::RemoteDomain, "example.com");
  r.Set(ra::FileStem, "example.com\\remote.collector.0abc.dat");
  r.Set(ra::AuxPath, "aux");
  r.Set(ra::Reserved1246, std::string(23, 'r'));
  r.Set(ra::Reserved1278, std::string(32, 's'));
  r.Set(ra::DeleteOlderDays, std::uint16_t{7});
  // The one-entry schedule also lets the stored account pass the Server, Forward To and Schedule
  // completeness check on every save.
  SetSchedule(r, OneEntry());
  return r;
}

// Compares the two records byte by byte over the whole fixed record size. Each differing offset is
// appended as "offset:stored/expected ", with both bytes written as numbers. For example, offset
// 10 holding 65 against 0 gives "10:65/0 ". An empty result therefore means the records are
// identical, and the failure message names every byte that moved.
std::string RemoteDifferences(const RemoteAccountRecord& stored,
                              const RemoteAccountRecord& expected) {
  std::string out;
  for (std::size_t i = 0; i < kRemoteAccountRecordSize; ++i)
    if (stored.Span()[i] != expected.Span()[i])
      out += std::to_string(i) + ":" + std::to_string(stored.Span()[i]) + "/" +
             std::to_string(expected.Span()[i]) + " ";
  return out;
}

// One row of the field test. The control name is only used for the trace; enter edits that control
// in the account editor, and expect applies the matching change to a Prepared record so the two
// can be compared in full.
struct ControlCase {
  const char* control;
  std::function<void(QWidget*)> enter;
  std::function<void(RemoteAccountRecord&)> expect;
};

std::vector<ControlCase> ControlCases() {
  using T = RemoteAccountEditorTest;
  using W = QWidget*;
  using R = RemoteAccountRecord&;
  // Several controls do not map one to one onto their field. RAIMAP sets ServerType to 1, and
  // DoNames being checked stores NoRealNameMatching as false. RemoteDeleteOlder uses 65535, the
  // top of the uint16 range, so the largest accepted count is also checked.
  return {
      {"RemoteNameEdit", [](W w) { T::SetText(w, "RemoteNameEdit", "renamed"); },
       [](R r) { r.Set(ra::RemoteName, "renamed"); }},
      {"POP3Edit", [](W w) { T::SetText(w, "POP3Edit", "imap.example.org"); },
       [](R r) { r.Set(ra::Server, "imap.example.org"); }},
      {"UserNEdit", [](W w) { T::SetText(w, "UserNEdit", "bob"); },
       [](R r) { r.Set(ra::Username, "bob"); }},
      {"PasswordEdit", [](W w) { T::SetText(w, "PasswordEdit", "p\xe9ss"); },
       [](R r) { r.Set(ra::RemotePassword, "p\xe9ss"); }},
      {"APOPBox", [](W w) { T::SetCheck(w, "APOPBox", true); }, [](R r) { r.Set(ra::APOP, true); }},
      {"RemoteForward", [](W w) { T::SetText(w, "RemoteForward", "b@example.com"); },
       [](R r) { r.Set(ra::RemoteForwardTo, "b@example.com"); }},
      {"RemoteSSL", [](W w) { T::SetIndex(w, "RemoteSSL", 2); },
       [](R r) { r.Set(ra::SSLMode, std::uint8_t{2}); }},
      {"RAIMAP", [](W w) { T::SetCheck(w, "RAIMAP", true); },
       [](R r) { r.Set(ra::ServerType, std::uint8_t{1}); }},
      {"ForwardExtra", [](W w) { T::SetText(w, "ForwardExtra", "copy@example.com"); },
       [](R r) { r.Set(ra::ForwardExtra, "copy@example.com"); }},
      {"ConvertDomainNameBox", [](W w) { T::SetCheck(w, "ConvertDomainNameBox", true); },
       [](R r) { r.Set(ra::ConvertDomainNames, true); }},
      {"EmailAddressRouting", [](W w) { T::SetCheck(w, "EmailAddressRouting", true); },
       [](R r) { r.Set(ra::AddressRouting, true); }},
      {"DedupeBox", [](W w) { T::SetCheck(w, "DedupeBox", true); },
       [](R r) { r.Set(ra::Dedupe, true); }},
      {"LeaveBox", [](W w) { T::SetCheck(w, "LeaveBox", true); },
       [](R r) { r.Set(ra::LeaveOnServer, true); }},
      {"RemoteDeleteOlder", [](W w) { T::SetText(w, "RemoteDeleteOlder", "65535"); },
       [](R r) { r.Set(ra::DeleteOlderDays, std::uint16_t{65535}); }},
      {"RemoteDeleteCount", [](W w) { T::SetText(w, "RemoteDeleteCount", "300"); },
       [](R r) { r.Set(ra::DeleteCountLimit, std::uint16_t{300}); }},
      {"DomainPOP", [](W w) { T::SetCheck(w, "DomainPOP", true); },
       [](R r) { r.Set(ra::DomainPOP, true); }},
      {"NoReceived", [](W w) { T::SetCheck(w, "NoReceived", true); },
       [](R r) { r.Set(ra::NoReceived, true); }},
      {"XEnvelopeTo", [](W w) { T::SetCheck(w, "XEnvelopeTo", true); },
       [](R r) { r.Set(ra::ParseHeaders, true); }},
      {"DoNames", [](W w) { T::SetCheck(w, "DoNames", true); },
       [](R r) { r.Set(ra::NoRealNameMatching, false); }},
      {"IfEmailMatch", [](W w) { T::SetText(w, "IfEmailMatch", "*@example.com"); },
       [](R r) { r.Set(ra::IfEmailMatch, "*@example.com"); }},
      {"StopParsingReceived", [](W w) { T::SetCheck(w, "StopParsingReceived", true); },
       [](R r) { r.Set(ra::StopParsingReceived, true); }},
  };
}

// Makes the remote account node named `name` of domain 0 current.
void SelectRemote(TFrameAccounts& frame, const std::string& name) {
  frame.view()->expand(frame.model().DomainIndex(0));
  const QModelIndex parent = frame.model().CategoryIndex(0, kRemoteAccountsCategory);
  frame.view()->expand(parent);
  // The loop does not stop at the first match, so when names repeat the last matching node becomes
  // current. With no match, the current index is left as it was.
  for (int r = 0; r < frame.model().rowCount(parent); ++r) {
    const QModelIndex index = frame.model().index(r, 0, parent);
    if (ToAnsi(index.data().toString()) == name) frame.view()->setCurrentIndex(index);
  }
}

// Presses ScheduleButton and adds one new entry in the schedule dialog.
void AddScheduleEntry(QWidget* editor) {
  // The outer timer runs once the schedule dialog's modal loop is up. It arms the inner timer
  // before calling Add, because Add blocks in the task dialog's own modal loop. Only the inner
  // timer can press that dialog's OK before control returns to press the schedule dialog's OK.
  QTimer::singleShot(0, [] {
    auto* form = qobject_cast<TScheduleForm*>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    QTimer::singleShot(0, [] {
      auto* task = qobject_cast<TScheduleTaskForm*>(QApplication::activeModalWidget());
      ASSERT_NE(task, nullptr);
      RemoteAccountEditorTest::Find<QPushButton>(task, "OKButton")->click();
    });
    form->Add();
    RemoteAccountEditorTest::Find<QPushButton>(form, "OKButton")->click();
  });
  // This click returns only after both timers have closed their dialogs, so callers see the added
  // entry right away.
  RemoteAccountEditorTest::Find<QPushButton>(editor, "ScheduleButton")->click();
}

TEST_P(RemoteAccountEditorTest, EachControlIsStoredInItsFieldAndNothingElse) {
  AddDomain("example.com");
  for (const ControlCase& c : ControlCases()) {
    SCOPED_TRACE(c.control);
    // Rewriting Prepared into slot 0 and building a new frame for each case means every case
    // starts from the same stored bytes and a clean editor.
    ASSERT_TRUE(ops().WriteRemoteAccount(Prepared(), 0));
    auto frame = Frame();
    SelectRemote(*frame, "collector");
    QWidget* e = frame->editor();
    ASSERT_TRUE(e->isVisible() || !frame->editor()->Dirty());
    c.enter(e);
    EXPECT_TRUE(frame->editor()->Dirty());
    Save(*frame);
    // The streamed text is evaluated only when the expectation fails, which is exactly when a
    // prompt exists to be read.
    EXPECT_TRUE(prompt.shown().empty()) << prompt.shown().front().text;
    const RemoteAccountRead read = ops().ReadRemoteAccount(0);
    ASSERT_EQ(read.count, 1);
    ASSERT_TRUE(read.record);
    RemoteAccountRecord expected = Prepared();
    c.expect(expected);
    expected.Set(ra::AuxPath, "aux\\");  // every save ends it with "\"
    // An empty difference proves the control's own field and the AuxPath ending are the only bytes
    // the save changed.
    EXPECT_EQ(RemoteDifferences(*read.record, expected), "");
    EXPECT_FALSE(frame->editor()->Dirty());
  }
}

TEST_P(RemoteAccountEditorTest, TheScheduleDialogEditsTheAccountsSchedule) {
  AddDomain("example.com");
  ASSERT_TRUE(ops().WriteRemoteAccount(Prepared(), 0));
  auto frame = Frame();
  SelectRemote(*frame, "collector");
  AddScheduleEntry(frame->editor());
  EXPECT_TRUE(frame->editor()->Dirty());
  Save(*frame);
  EXPECT_TRUE(prompt.shown().empty());
  const RemoteAccountRead read = ops().ReadRemoteAccount(0);
  ASSERT_TRUE(read.record);
  EXPECT_EQ(EntryCount(GetSchedule(*read.record)), 2u);
}

TEST_P(RemoteAccountEditorTest, ANewAccountNeedsServerForwardAndSchedule) {
  AddDomain("example.com");
  auto frame = Frame();
  frame->view()->setCurrentIndex(frame->model().DomainIndex(0));
  // Makes an unsaved remote account under the current domain node; the editor counts it as dirty
  // before anything is typed.
  ASSERT_TRUE(frame->NewAccount(4));
  QWidget* e = frame->editor();
  EXPECT_TRUE(frame->editor()->Dirty());
  SetText(e, "RemoteNameEdit", "new one");
  SetText(e, "POP3Edit", "pop.example.net");
  SetText(e, "RemoteForward", "x@example.com");
  // No schedule of its own and no global one: refused, nothing stored.
  Save(*frame);
  ASSERT_EQ(prompt.shown().size(), 1u);
  EXPECT_EQ(prompt.shown()[0].text, kIncomplete);
  // A count of 0 shows that the refused save wrote nothing, not even a partial record.
  EXPECT_EQ(ops().ReadRemoteAccount(0).count, 0);
  EXPECT_TRUE(frame->editor()->Dirty());
  prompt.ClearShown();

  // Once the account has a schedule of its own, the same save passes the completeness check.
  AddScheduleEntry(e);
  Save(*frame);
  EXPECT_TRUE(prompt.shown().empty());
  const RemoteAccountRead read = ops().ReadRemoteAccount(0);
  ASSERT_EQ(read.count, 1);
  ASSERT_TRUE(read.record);
  EXPECT_EQ(read.record->Get(ra::RemoteName), "new one");
  EXPECT_EQ(read.record->Get(ra::RemoteDomain), "example.com");
  // Only the prefix is fixed: the domain folder, "remote." and the name with its space turned into
  // an underscore. The rest of the stem is generated and left unchecked.
  EXPECT_EQ(read.record->Get(ra::FileStem).rfind("example.com\\remote.new_one.", 0), 0u);
  // A new account starts with real-name matching off, which matches DoNames being unchecked.
  EXPECT_TRUE(read.record->Get(ra::NoRealNameMatching));
  EXPECT_EQ(EntryCount(GetSchedule(*read.record)), 1u);
  // The new account's node is selected and a second save rewrites it in
  // place.
  EXPECT_EQ(ToAnsi(frame->view()->currentIndex().data().toString()), "new one");
  SetText(e, "UserNEdit", "joe");
  Save(*frame);
  // The count staying at 1 shows the second save replaced the record instead of adding another.
  EXPECT_EQ(ops().ReadRemoteAccount(0).count, 1);
  EXPECT_EQ(ops().ReadRemoteAccount(0).record->Get(ra::Username), "joe");
}

TEST_P(RemoteAccountEditorTest, ConnectNowAsksThePop3ServiceForThatAccount) {
  AddDomain("example.com");
  RemoteAccountRecord other = Prepared();
  other.Set(ra::RemoteName, "other");
  ASSERT_TRUE(ops().WriteRemoteAccount(other, 0));
  ASSERT_TRUE(ops().WriteRemoteAccount(Prepared(), 1));
  // The recording channel belongs to the server's installation in the remote mode and to the local
  // setup otherwise, so either mode can be checked the same way.
  auto& channel = server ? server->Installation().channel : local.channel;
  channel.messages.clear();
  auto frame = Frame();
  SelectRemote(*frame, "collector");
  Find<QPushButton>(frame->editor(), "RemoteCheckNowButton")->click();
  using Message = RecordingServiceChannel::Message;
  // Exactly one message is expected, so the other stored account is not asked to collect.
  EXPECT_EQ(channel.messages, (std::vector<Message>{{ServiceKind::POP3, 1280, 1, 0}}));
  // A new account has nothing to collect yet.
  frame->view()->setCurrentIndex(frame->model().DomainIndex(0));
  ASSERT_TRUE(frame->NewAccount(4));
  EXPECT_FALSE(Enabled(frame->editor(), "RemoteCheckNowButton"));
}

TEST_P(RemoteAccountEditorTest, RefusedCountsKeepTheEdits) {
  AddDomain("example.com");
  ASSERT_TRUE(ops().WriteRemoteAccount(Prepared(), 0));
  auto frame = Frame();
  SelectRemote(*frame, "collector");
  SetCheck(frame->editor(), "LeaveBox", true);
  // 65536 is one past the uint16 range the count field holds, so the save is refused with a single
  // prompt.
  SetText(frame->editor(), "RemoteDeleteCount", "65536");
  Save(*frame);
  ASSERT_EQ(prompt.shown().size(), 1u);
  EXPECT_TRUE(frame->editor()->Dirty());
  // LeaveBox was checked in the same refused save, but the stored flag stays false, so none of the
  // edits reached the record.
  EXPECT_FALSE(ops().ReadRemoteAccount(0).record->Get(ra::LeaveOnServer));
}

// The user pages stay built behind a remote account; a change made to them
// by the program (a language file renaming a check list's entries, say)
// neither ends the console nor counts as an edit of the remote account.
TEST_P(RemoteAccountEditorTest, AHiddenUserPageChangingLeavesTheRemoteAccountAlone) {
  AddDomain("example.com");
  ASSERT_TRUE(ops().WriteRemoteAccount(Prepared(), 0));
  auto frame = Frame();
  SelectRemote(*frame, "collector");
  auto* services = Find<QListWidget>(frame->editor(), "ServicesAccessList");
  // The check state is set directly on the widget, as a program change rather than a user click,
  // so it must not mark the remote account dirty.
  services->item(0)->setCheckState(Qt::Checked);
  EXPECT_FALSE(frame->editor()->Dirty());
}

TEST_P(RemoteAccountEditorTest, EnablingRules) {
  AddDomain("example.com");
  ASSERT_TRUE(ops().WriteRemoteAccount(Prepared(), 0));
  auto frame = Frame();
  SelectRemote(*frame, "collector");
  QWidget* e = frame->editor();
  // With Prepared's settings, every one of these starts disabled until its master check box is
  // set.
  for (const char* name : {"DoNames", "XEnvelopeTo", "NoReceived", "IfEmailMatch",
                           "StopParsingReceived", "RemoteDeleteOlder", "RemoteDeleteCount"})
    EXPECT_FALSE(Enabled(e, name)) << name;
  SetCheck(e, "DomainPOP", true);
  EXPECT_TRUE(Enabled(e, "NoReceived"));
  EXPECT_TRUE(Enabled(e, "StopParsingReceived"));
  EXPECT_FALSE(Enabled(e, "IfEmailMatch"));  // real-name matching is off
  SetCheck(e, "DoNames", true);
  EXPECT_TRUE(Enabled(e, "IfEmailMatch"));
  SetCheck(e, "NoReceived", true);
  // Checking NoReceived disables StopParsingReceived again, even though DomainPOP is still on.
  EXPECT_FALSE(Enabled(e, "StopParsingReceived"));
  SetCheck(e, "LeaveBox", true);
  EXPECT_TRUE(Enabled(e, "RemoteDeleteOlder"));
  EXPECT_TRUE(Enabled(e, "RemoteDeleteCount"));
}

// "Headers...", "Domains..." and "Routing..." edit FileStem + ".hdr",
// ".dom" and ".rt" of the shown account; each follows its check box.
TEST_P(RemoteAccountEditorTest, ListButtonsEditTheFilesOfTheAccountsStem) {
  AddDomain("example.com");
  ASSERT_TRUE(ops().WriteRemoteAccount(Prepared(), 0));
  auto frame = Frame();
  SelectRemote(*frame, "collector");
  QWidget* e = frame->editor();
  struct Case {
    const char* button;
    std::vector<const char*> checks;  // what enables the button
    const char* extension;
  };
  // The order of each checks list matters. XEnvelopeTo stays disabled until DomainPOP is on, so
  // DomainPOP has to be checked first before the header button can be enabled.
  const Case cases[] = {{"OtherRAHeader", {"DomainPOP", "XEnvelopeTo"}, ".hdr"},
                        {"ConvertDomainName", {"ConvertDomainNameBox"}, ".dom"},
                        {"EmaiLAddrRouteButton", {"EmailAddressRouting"}, ".rt"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    EXPECT_FALSE(Enabled(e, c.button));
    for (const char* check : c.checks) SetCheck(e, check, true);
    ASSERT_TRUE(Enabled(e, c.button));
    Find<QPushButton>(e, c.button)->click();
    // Each text editor is closed and deleted before the next case, so this findChild cannot return
    // the one opened for the previous button.
    auto* editor = frame->editor()->findChild<TEditForm*>();
    ASSERT_NE(editor, nullptr);
    // The expected path is the configuration folder, then Prepared's fixed stem, then the button's
    // extension.
    const std::string path =
        ops().Layout().Paths.ConfigDir + "example.com\\remote.collector.0abc.dat" + c.extension;
    EXPECT_EQ(editor->DisplayPath(), path);
    editor->close();
    delete editor;
  }
  EXPECT_TRUE(prompt.shown().empty());
}

// A new account whose list is opened before its first save gets its stem
// then, and the save keeps it, so the list stays the account's.
TEST_P(RemoteAccountEditorTest, AStemMadeForAListIsKeptByTheFirstSave) {
  AddDomain("example.com");
  auto frame = Frame();
  frame->view()->setCurrentIndex(frame->model().DomainIndex(0));
  ASSERT_TRUE(frame->NewAccount(4));
  QWidget* e = frame->editor();
  SetText(e, "RemoteNameEdit", "fresh");
  SetText(e, "POP3Edit", "pop.example.net");
  SetText(e, "RemoteForward", "x@example.com");
  AddScheduleEntry(e);
  SetCheck(e, "ConvertDomainNameBox", true);
  // Opening the list before the first save forces the new account's stem to be made now, before
  // any record exists.
  Find<QPushButton>(e, "ConvertDomainName")->click();
  auto* editor = frame->editor()->findChild<TEditForm*>();
  ASSERT_NE(editor, nullptr);
  const std::string config = ops().Layout().Paths.ConfigDir;
  const std::string shown = editor->DisplayPath();
  // Only the domain folder and name prefix are predictable here; the generated rest of the stem is
  // taken from what the editor shows.
  ASSERT_EQ(shown.rfind(config + "example.com\\remote.fresh.", 0), 0u) << shown;
  ASSERT_EQ(shown.substr(shown.size() - 4), ".dom");
  editor->close();
  delete editor;
  Save(*frame);
  EXPECT_TRUE(prompt.shown().empty());
  const RemoteAccountRead read = ops().ReadRemoteAccount(0);
  ASSERT_TRUE(read.record);
  // The saved stem plus ".dom" equals the path shown before the save, so the first save kept the
  // stem made for the list instead of making a new one.
  EXPECT_EQ(config + read.record->Get(ra::FileStem) + ".dom", shown);
}

// Every test in the suite runs twice, once with false and once with true, and EditorModeName gives
// each run a readable name.
INSTANTIATE_TEST_SUITE_P(Modes, RemoteAccountEditorTest, ::testing::Values(false, true),
                         EditorModeName);

}  // namespace
}  // namespace corvanta::testing
