// The "..." buttons beside the account editors' date and file edits: the
// calendar writes yyyy/mm/dd into its edit, the file-open dialog the chosen
// path; each button is enabled with the control it follows; locally and
// against an admind.

#include <QApplication>
#include <QCalendarWidget>
#include <QDate>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "accounts/ui/account_pickers.h"
#include "accounts_ui/account_editor_fixture.h"
#include "shell/ui/date_form.h"
#include "store/records/account_conversions.h"

namespace corvanta::testing {
namespace {

namespace common = account::common;
namespace user = account::user;

using AccountPickersTest = AccountEditorFixture;

// Answers the next calendar with `day` (OK) or, without one, Cancel.
void AnswerCalendar(std::optional<QDate> day) {
  // Clicking the button opens the modal calendar. The zero-delay timer is queued before the click,
  // so it runs inside the dialog's own event loop, finds the visible date form among the top-level
  // windows, and either rejects it or picks the day and clicks OK.
  QTimer::singleShot(0, [day] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* form = qobject_cast<TDateForm*>(top);
      if (!form || !form->isVisible()) continue;
      if (!day) {
        form->reject();
        return;
      }
      form->calendar()->setSelectedDate(*day);
      AccountPickersTest::Find<QPushButton>(form, "OKButton")->click();
      return;
    }
    ADD_FAILURE() << "no calendar shown";
  });
}

TEST_P(AccountPickersTest, DateButtonsWriteTheChosenDayIntoTheirEdits) {
  AddDomain("example.com");
  AccountRecord base = User("amy");
  // The account has a valid-till date and a responder file whose period starts on 2027/02/01 and
  // has no end, so all three date buttons have dates to edit.
  base.Set(user::AccountValid, true);
  ASSERT_TRUE(records::SetValidTillText(base, "2027/01/31").ok());
  base.Set(user::RespondWith, "away.txt;2027/02/01-");
  base.Set(user::RespondModePeriod, 1);
  Store(base);
  auto frame = Frame();
  Select(*frame, {"amy"});
  QWidget* e = frame->editor();
  // Selecting the account fills the editor without making it dirty, so later dirtiness comes from
  // the pickers alone.
  ASSERT_FALSE(frame->editor()->Dirty());

  // Cancel keeps the edit and the editor clean.
  AnswerCalendar(std::nullopt);
  Find<QPushButton>(e, "ValidTillDate")->click();
  EXPECT_EQ(TextOf(e, "ValidTill"), "2027/01/31");
  EXPECT_FALSE(frame->editor()->Dirty());

  const struct {
    const char* button;
    const char* edit;
    QDate day;
    const char* text;
  } cases[] = {{"ValidTillDate", "ValidTill", QDate(2028, 2, 29), "2028/02/29"},
               {"RespondFromBut", "RespondPeriodFrom", QDate(2027, 3, 4), "2027/03/04"},
               {"RespondToBut", "RespondPeriodTo", QDate(2027, 12, 31), "2027/12/31"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    AnswerCalendar(c.day);
    Find<QPushButton>(e, c.button)->click();
    EXPECT_EQ(TextOf(e, c.edit), c.text);
  }
  // Only the days written by the calendar changed the editor.
  EXPECT_TRUE(frame->editor()->Dirty());
  Save(*frame);
  // Saving asks nothing.
  EXPECT_TRUE(prompt.shown().empty());
  AccountRecord expected = base;
  ASSERT_TRUE(records::SetValidTillText(expected, "2028/02/29").ok());
  // The responder field holds "file;from-to", so the new from and to days turn
  // "away.txt;2027/02/01-" into "away.txt;2027/03/04-2027/12/31".
  expected.Set(user::RespondWith, "away.txt;2027/03/04-2027/12/31");
  ASSERT_EQ(Stored().size(), 1u);
  EXPECT_EQ(Differences(Stored()[0], expected), "");

  // The buttons follow their edits' rules.
  SetCheck(e, "AccountValid", false);
  // Unchecking AccountValid disables the valid-till button. Responder choice 0 disables all three
  // responder buttons.
  EXPECT_FALSE(Enabled(e, "ValidTillDate"));
  SetIndex(e, "RespondBox", 0);
  EXPECT_FALSE(Enabled(e, "RespondFromBut"));
  EXPECT_FALSE(Enabled(e, "RespondToBut"));
  EXPECT_FALSE(Enabled(e, "RespondEditButton"));
}

// A button, the tree category and record variant whose editor shows it, and the steps that enable
// it.
struct FileCase {
  const char* button;
  int category;
  AccountVariant variant;
  std::function<void(QWidget*)> enable;  // makes the button usable
};

TEST_P(AccountPickersTest, FileButtonsPutTheChosenPathIntoTheirEdits) {
  AddDomain("example.com");
  const auto nothing = [](QWidget*) {};
  const FileCase cases[] = {
      {"RespondEditButton", 0, AccountVariant::User,
       [](QWidget* w) { SetIndex(w, "RespondBox", 1); }},
      {"ValdityButtonFile", 0, AccountVariant::User,
       [](QWidget* w) {
         SetCheck(w, "AccountValid", true);
         SetCheck(w, "ValidityWarning", true);
       }},
      {"ListFileButton", 1, AccountVariant::MailingList, nothing},
      {"ListFileSubBut", 1, AccountVariant::MailingList, nothing},
      {"LeaveEditOpenButt", 1, AccountVariant::MailingList, nothing},
      {"AllowSubEdit", 1, AccountVariant::MailingList, nothing},
      {"ListServListFileButton", 2, AccountVariant::ListServer, nothing},
      {"ListServHelpBut", 2, AccountVariant::ListServer, nothing},
      {"ApplicationButton", 3, AccountVariant::Executable, nothing},
      {"ExternalFilterButton", 5, AccountVariant::StaticRoute,
       [](QWidget* w) { SetCheck(w, "ExternalFilterRadio", true); }},
      {"TextFileEditButton", 6, AccountVariant::Notification, nothing},
  };
  // Every button of the table is covered.
  ASSERT_EQ(PickerButtons().size(), std::size(cases) + 3);
  // One account per case is stored with alias "k" plus its category, so cases sharing a category
  // store several accounts with the same alias. Select makes the last of them current.
  for (const FileCase& c : cases) {
    AccountRecord record = NewAccountRecord(c.variant);
    record.Set(common::Alias, std::string("k") + std::to_string(c.category));
    if (c.variant == AccountVariant::User) record.Set(user::Mailbox, "k0");
    Store(record);
  }
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.button);
    // The picker table says which edit a button fills, and the test checks that edit.
    const PickerButton* picker = nullptr;
    for (const PickerButton& p : PickerButtons())
      if (std::string_view(p.button) == c.button) picker = &p;
    ASSERT_NE(picker, nullptr);
    // Each case gets a new frame, so controls enabled by one case do not carry over to the next.
    auto frame = Frame();
    Select(*frame, {std::string("k") + std::to_string(c.category)}, c.category);
    QWidget* e = frame->editor();
    // The variant check confirms that the category selected the editor holding this button.
    ASSERT_EQ(frame->editor()->Variant(), c.variant);
    c.enable(e);
    ASSERT_TRUE(Enabled(e, c.button));
    const std::string before = TextOf(e, picker->edit);
    // Cancelled: nothing changes.
    prompt.QueueFileName(std::nullopt);
    Find<QPushButton>(e, c.button)->click();
    EXPECT_EQ(TextOf(e, picker->edit), before);
    prompt.QueueFileName("C:\\files\\chosen.txt");
    Find<QPushButton>(e, c.button)->click();
    EXPECT_EQ(TextOf(e, picker->edit), "C:\\files\\chosen.txt");
    EXPECT_TRUE(frame->editor()->Dirty());
    frame->editor()->MarkSaved();  // leave without the unsaved-changes question
  }
}

// The path chosen for an executable account is saved into its Application field, and no other byte
// of the record changes.
TEST_P(AccountPickersTest, AChosenApplicationIsStoredByteForByte) {
  AddDomain("example.com");
  AccountRecord record = NewAccountRecord(AccountVariant::Executable);
  record.Set(common::Alias, "run");
  record.Set(account::executable::Application, "old.exe");
  Store(record);
  auto frame = Frame();
  Select(*frame, {"run"}, 3);
  QWidget* e = frame->editor();
  prompt.QueueFileName("C:\\tools\\new.exe");
  Find<QPushButton>(e, "ApplicationButton")->click();
  Save(*frame);
  ASSERT_EQ(Stored().size(), 1u);
  AccountRecord wanted = record;
  wanted.Set(account::executable::Application, "C:\\tools\\new.exe");
  EXPECT_EQ(Differences(Stored()[0], wanted), "");
}

TEST_P(AccountPickersTest, TheListFileButtonIsOnlyForMembersFromATextFile) {
  AddDomain("example.com");
  AccountRecord record = NewAccountRecord(AccountVariant::MailingList);
  record.Set(common::Alias, "staff");
  Store(record);
  auto frame = Frame();
  Select(*frame, {"staff"}, 1);
  QWidget* e = frame->editor();
  // The list-file button must be enabled exactly when the members button is, for every member
  // source in SendAllMail.
  EXPECT_EQ(Enabled(e, "ListFileButton"), Enabled(e, "MembersButton"));
  for (int source = 0; source < Find<QComboBox>(e, "SendAllMail")->count(); ++source) {
    SCOPED_TRACE(source);
    SetIndex(e, "SendAllMail", source);
    EXPECT_EQ(Enabled(e, "ListFileButton"), Enabled(e, "MembersButton"));
  }
  frame->editor()->MarkSaved();
}

// Runs each picker test locally and against an admind.
INSTANTIATE_TEST_SUITE_P(Modes, AccountPickersTest, ::testing::Values(false, true), EditorModeName);

}  // namespace
}  // namespace corvanta::testing
