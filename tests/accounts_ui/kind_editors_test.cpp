// The editors of the kinds other than users: each control moved into its
// field byte for byte, the mailing list's combined fields, the enabling
// rules, and new accounts of every kind; locally and against an admind.

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "accounts_ui/account_editor_fixture.h"

namespace corvanta::testing {
namespace {

namespace common = account::common;
namespace list = account::mailing_list;
namespace server = account::list_server;
namespace exec = account::executable;
namespace notify = account::notification;
namespace route = account::static_route;
namespace catalog = account::catalog;

using KindEditorsTest = AccountEditorFixture;

// One row per account kind. The category both forms the alias "k<category>" and selects the
// account. prepare changes the record before it is stored; enter drives the editor's controls;
// expect applies the wanted changes to a copy of the stored record.
struct KindCase {
  const char* what;
  AccountVariant variant;
  int category;
  std::function<void(AccountRecord&)> prepare;  // the stored record
  std::function<void(QWidget*)> enter;
  std::function<void(AccountRecord&)> expect;
};

// Control names and combo indices do not map one to one onto fields. Each expect lambda lists
// exactly the fields its enter lambda must change.
std::vector<KindCase> KindCases() {
  using W = QWidget*;
  using R = AccountRecord&;
  return {
      {"mailing list", AccountVariant::MailingList, 1,
       [](R r) {
         // The text after ';' in Name is not shown; it must survive when the description changes,
         // as "Staff list;kept comment" below.
         r.Set(common::Name, "Staff;kept comment");
         // ListFile holds the list file and the allow file joined by ';'; they appear in
         // ListFileEdit and AllowEdit.
         r.Set(list::ListFile, "example.com\\staff.txt;allow.txt");
         r.Set(list::AddToSubject, "[staff]");
         // No control edits this field. Filling it with 256 bytes shows that a save leaves fields
         // it does not own unchanged.
         r.Set(list::Reserved2065, std::string(256, 'r'));
       },
       [](W w) {
         KindEditorsTest::SetText(w, "MailDescEdit", "Staff list");
         KindEditorsTest::SetText(w, "OwnerEdit", "boss@example.com");
         KindEditorsTest::SetText(w, "ListFileEdit", "example.com\\all.txt");
         KindEditorsTest::SetText(w, "AllowEdit", "ok.txt");
         // The extra headers are stored in AddToSubject after the subject prefix and a 0xff byte,
         // with each line break as CRLF. For example, "[staff]" plus "X-A: 1\nX-B: 2" becomes
         // "[staff]\xffX-A: 1\r\nX-B: 2".
         KindEditorsTest::Find<QPlainTextEdit>(w, "AddHeaders")->setPlainText("X-A: 1\nX-B: 2");
         KindEditorsTest::SetIndex(w, "MailListSender", 1);
         KindEditorsTest::SetCheck(w, "SeparateTo", false);
         KindEditorsTest::SetIndex(w, "FromMailType", 1);
         KindEditorsTest::SetIndex(w, "ReplyToMailType", 2);
         KindEditorsTest::SetText(w, "SetReplyToEdit", "y@example.com");
         KindEditorsTest::SetIndex(w, "MailType", 2);
         KindEditorsTest::SetText(w, "ModeratedPasswordEdit", "pw");
         KindEditorsTest::SetCheck(w, "DenyEXPNList", true);
         KindEditorsTest::SetCheck(w, "MembersOnly", true);
         KindEditorsTest::SetCheck(w, "MaxMailListSize", true);
         KindEditorsTest::SetText(w, "MaxMailListSizeEdit", "500");
         KindEditorsTest::SetCheck(w, "MailListAVScanning", true);
         KindEditorsTest::SetCheck(w, "ProcessVariables", true);
         KindEditorsTest::SetCheck(w, "SetListOwner", true);
         // The join and leave file names share one field: "join.txt" and "leave.txt" become
         // "join.txt;leave.txt".
         KindEditorsTest::SetText(w, "SubListFileEdit", "join.txt");
         KindEditorsTest::SetText(w, "LeaveEdit", "leave.txt");
         // The checkbox sets the on-leave value in NotifyOwner instead of a boolean of its own.
         KindEditorsTest::SetCheck(w, "NotifyLeave", true);
         KindEditorsTest::SetCheck(w, "RemoveDead", true);
         KindEditorsTest::SetText(w, "MaxBatchLimit", "25");
         KindEditorsTest::SetCheck(w, "FieldsODBC", true);
         KindEditorsTest::SetCheck(w, "ListBW", true);
       },
       [](R r) {
         r.Set(common::Name, "Staff list;kept comment");
         r.Set(list::Owner, "boss@example.com");
         r.Set(list::ListFile, "example.com\\all.txt;ok.txt");
         r.Set(list::AddToSubject, std::string("[staff]\xff") + "X-A: 1\r\nX-B: 2");
         r.Set(list::Originator, 1);
         r.Set(list::SeparateTo, false);
         r.Set(list::HeaderValueMode, 1);
         r.Set(list::HeaderValue, "y@example.com");
         r.Set(list::HeaderSenderMode, 1);
         r.Set(list::HeaderOrientation, 1);
         r.Set(list::Moderated, true);
         r.Set(list::ModeratedPassword, "pw");
         r.Set(list::DenyEXPN, true);
         r.Set(list::MembersOnly, true);
         r.Set(list::LimitListMailSize, true);
         r.Set(list::MaxMailListSize, 500);
         r.Set(common::AVScanning, true);
         r.Set(list::ProcessVariables, true);
         r.Set(list::DigestList, true);
         r.Set(list::JoinLeaveFiles, "join.txt;leave.txt");
         r.Set(list::NotifyOwner, records::kNotifyOnLeave);
         r.Set(list::RemoveDead, true);
         r.Set(list::MaxBatchLimit, 25);
         r.Set(list::PersonalizedFields, true);
         r.Set(common::BWActive, 1);
       }},
      {"list server", AccountVariant::ListServer, 2, [](R) {},
       [](W w) {
         KindEditorsTest::SetText(w, "ListServDesc", "Lists");
         KindEditorsTest::SetText(w, "ListServOwner", "o@example.com");
         KindEditorsTest::SetText(w, "ListServerListFile", "lists.txt");
         KindEditorsTest::SetIndex(w, "ListServConfirmed", 2);
         KindEditorsTest::SetCheck(w, "SubjectBox", false);
         KindEditorsTest::SetCheck(w, "ReviewL", false);
         // Unchecking this box stores the white-list value in RefusedCommands.
         KindEditorsTest::SetCheck(w, "ListWL", false);
         KindEditorsTest::SetCheck(w, "ModeratedListServer", true);
         KindEditorsTest::SetText(w, "ListServPassword", "pw");
         KindEditorsTest::SetIndex(w, "ListServOriginator", 0);
         KindEditorsTest::SetCheck(w, "SuppressList", true);
         KindEditorsTest::SetText(w, "ListServHelpEdit", "help.txt");
         KindEditorsTest::SetCheck(w, "ListServAVScanning", true);
       },
       [](R r) {
         r.Set(common::Name, "Lists");
         r.Set(server::Owner, "o@example.com");
         r.Set(server::ListFile, "lists.txt");
         r.Set(server::Confirmation, 2);
         r.Set(server::CommandInSubject, false);
         r.Set(server::AllowReview, false);
         r.Set(server::RefusedCommands, records::kRefuseWhiteList);
         r.Set(server::Moderated, true);
         r.Set(server::ModeratedPassword, "pw");
         r.Set(server::Originator, 0);
         r.Set(server::SuppressResponses, true);
         r.Set(server::HelpFile, "help.txt");
         r.Set(common::AVScanning, true);
       }},
      {"executable", AccountVariant::Executable, 3, [](R) {},
       [](W w) {
         KindEditorsTest::SetText(w, "DescExecEdit", "Runner");
         KindEditorsTest::SetText(w, "CopyForwardEdit", "copy@example.com");
         KindEditorsTest::SetText(w, "ApplicationEdit", "c:\\bin\\run.exe");
         KindEditorsTest::SetText(w, "ParameterEdit", "-v");
         // The parameter button's menu adds a variable to the parameters. Triggering "%%Subject%%"
         // turns "-v" into "-v \"%%Subject%%\"".
         auto* menu = KindEditorsTest::Find<QPushButton>(w, "ParamButton")->menu();
         for (QAction* action : menu->actions())
           if (action->text() == "%%Subject%%") action->trigger();
         KindEditorsTest::SetText(w, "ExecPass", "pw");
         KindEditorsTest::SetCheck(w, "ExecBW", true);
       },
       [](R r) {
         r.Set(common::Name, "Runner");
         r.Set(exec::CopyForward, "copy@example.com");
         r.Set(exec::Application, "c:\\bin\\run.exe");
         r.Set(exec::Parameters, "-v \"%%Subject%%\"");
         r.Set(exec::ExecPassword, "pw");
         r.Set(common::BWActive, 1);
       }},
      {"notification", AccountVariant::Notification, 6, [](R) {},
       [](W w) {
         KindEditorsTest::SetText(w, "SMSToEdit", "pager@example.com");
         KindEditorsTest::SetText(w, "SMSSizeEdit", "160");
         KindEditorsTest::SetText(w, "SMSCountEdit", "3");
         // The filter radio is stored as FilterMode 2; unchecking SMSSendBox is only possible once
         // this radio has enabled it.
         KindEditorsTest::SetCheck(w, "SMSFilterRadio", true);
         KindEditorsTest::SetCheck(w, "SMSSendBox", false);
         KindEditorsTest::SetCheck(w, "NotifyIM", true);
         KindEditorsTest::SetCheck(w, "SMSIntoSubject", true);
         KindEditorsTest::SetCheck(w, "SMSTo", true);
         KindEditorsTest::SetText(w, "SubjectNEdit", "S");
         KindEditorsTest::SetText(w, "BodyNEdit", "B");
         KindEditorsTest::SetText(w, "TextFileNEdit", "t.txt");
         KindEditorsTest::SetText(w, "SMSFromEdit", "f@example.com");
         KindEditorsTest::SetIndex(w, "SMSFromComboBox", 1);
         KindEditorsTest::SetText(w, "SMSForward", "fw@example.com");
       },
       [](R r) {
         r.Set(notify::NotifyTo, "pager@example.com");
         r.Set(notify::MaxSize, 160);
         r.Set(notify::SplitCount, 3);
         r.Set(notify::FilterMode, 2);
         r.Set(notify::SendOnFilter, false);
         r.Set(notify::NotifyIM, true);
         r.Set(notify::IntoSubject, true);
         r.Set(notify::IncludeTo, true);
         r.Set(notify::NotifySubject, "S");
         r.Set(notify::NotifyBody, "B");
         r.Set(notify::NotifyTextFile, "t.txt");
         r.Set(notify::NotifyFrom, "f@example.com");
         r.Set(notify::Originator, 1);
         r.Set(notify::NotifyForward, "fw@example.com");
       }},
      {"static route", AccountVariant::StaticRoute, 5, [](R) {},
       [](W w) {
         // The stored action is one more than the combo index: index 3 stores 4.
         KindEditorsTest::SetIndex(w, "SRActiveBox", 3);  // Deliver to this domain
         KindEditorsTest::SetText(w, "SRValueEdit", "host.example.com");
         KindEditorsTest::SetText(w, "SRSaveTo", "to@example.com");
         KindEditorsTest::SetCheck(w, "ExternalFilterRadio", true);
         KindEditorsTest::SetText(w, "ExternalFilterEdit", "filter.exe");
         KindEditorsTest::SetIndex(w, "StaticExecType", 0);  // Executable stores 2
         KindEditorsTest::SetCheck(w, "StaticRouteAVScanning", true);
       },
       [](R r) {
         r.Set(route::RouteAction, 4);
         r.Set(route::RouteValue, "host.example.com");
         r.Set(route::RouteForwardTo, "to@example.com");
         r.Set(route::FilterType, 1);
         r.Set(route::ExternalFilter, "filter.exe");
         r.Set(route::ExternalType, 2);
         r.Set(common::AVScanning, true);
       }},
      {"catalog", AccountVariant::Catalog, 7, [](R r) { r.Set(catalog::CatalogFile, "c.clg"); },
       [](W w) {
         KindEditorsTest::SetText(w, "CatalogDescription", "Files");
         KindEditorsTest::SetCheck(w, "CatalogCommand", false);
         KindEditorsTest::SetText(w, "CatalogPass", "pw");
         KindEditorsTest::SetCheck(w, "CatalogDir", false);
         KindEditorsTest::SetIndex(w, "CatalogOriginator", 1);
         KindEditorsTest::SetCheck(w, "CatalogBW", true);
       },
       [](R r) {
         r.Set(common::Name, "Files");
         r.Set(catalog::CommandInSubject, false);
         r.Set(catalog::CatalogPassword, "pw");
         r.Set(catalog::AllowDir, false);
         r.Set(catalog::Originator, 1);
         r.Set(common::BWActive, 1);
       }},
  };
}

// All accounts are stored before the frame opens, so each case finds its record at the same index
// in Stored().
TEST_P(KindEditorsTest, EveryControlOfEveryKindWritesItsFieldAndNothingElse) {
  AddDomain("example.com");
  FreeServiceEntries();
  const std::vector<KindCase> cases = KindCases();
  for (const KindCase& c : cases) {
    AccountRecord record = NewAccountRecord(c.variant);
    // The aliases differ per case, since each kind has its own category number.
    record.Set(common::Alias, std::string("k") + std::to_string(c.category));
    c.prepare(record);
    Store(record);
  }
  auto frame = Frame();
  std::size_t index = 0;
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The copy is taken before the first save, so any write by that save would show up in the
    // final comparison.
    AccountRecord expected = Stored()[index];
    Select(*frame, {std::string("k") + std::to_string(c.category)}, c.category);
    QWidget* e = frame->editor();
    EXPECT_EQ(frame->editor()->Variant(), c.variant);
    // The expected record is only changed after this save, so it must still match the stored one.
    Save(*frame);  // nothing changed: nothing is written
    c.enter(e);
    c.expect(expected);
    Save(*frame);
    // The streamed text is evaluated only when the expectation fails, when shown() is not empty.
    EXPECT_TRUE(prompt.shown().empty()) << prompt.shown().front().text;
    EXPECT_EQ(Differences(Stored()[index], expected), "");
    // A successful save clears the dirty state.
    EXPECT_FALSE(frame->editor()->Dirty());
    ++index;
  }
}

TEST_P(KindEditorsTest, SwitchingAListToOdbcReencodesItsListFile) {
  AddDomain("example.com");
  AccountRecord record = NewAccountRecord(AccountVariant::MailingList);
  record.Set(common::Alias, "staff");
  record.Set(list::ListFile, "staff.txt;allow.txt");
  Store(record);
  auto frame = Frame();
  Select(*frame, {"staff"}, 1);
  QWidget* e = frame->editor();
  EXPECT_TRUE(Enabled(e, "ListFileEdit"));
  EXPECT_FALSE(Enabled(e, "SQLQuery"));
  // Index 1 makes the list an ODBC list: the file edit turns off and the query edit turns on.
  SetIndex(e, "SendAllMail", 1);  // Members from ODBC
  EXPECT_FALSE(Enabled(e, "ListFileEdit"));
  EXPECT_TRUE(Enabled(e, "SQLQuery"));
  SetText(e, "SQLQuery", "select mail from members");
  Save(*frame);
  EXPECT_EQ(Stored()[0].Get(list::MembersSource), records::kMembersFromOdbc);
  // With no connection entered, the first part becomes three empty connection fields and the
  // query: ",,,select mail from members". The allow file after ';' is kept.
  EXPECT_EQ(Stored()[0].Get(list::ListFile), ",,,select mail from members;allow.txt");
  // Current domain: the list edit and its button are off; user group: the
  // edit only.
  SetIndex(e, "SendAllMail", 2);
  EXPECT_FALSE(Enabled(e, "ListFileEdit"));
  EXPECT_FALSE(Enabled(e, "MembersButton"));
  SetIndex(e, "SendAllMail", 3);
  EXPECT_TRUE(Enabled(e, "ListFileEdit"));
  EXPECT_FALSE(Enabled(e, "MembersButton"));
  // A separator inside a part is refused, not stored.
  SetText(e, "ListFileEdit", "a;b");
  Save(*frame);
  ASSERT_EQ(prompt.shown().size(), 1u);
  // The refused save leaves the editor dirty with the edits kept.
  EXPECT_TRUE(frame->editor()->Dirty());
}

TEST_P(KindEditorsTest, NewAccountsOfEachKindAreStoredUnderTheirCategory) {
  AddDomain("example.com");
  Store(User("first"));
  auto frame = Frame();
  // menu_kind is the category handed to NewAccount; 4 has no entry here. Each kind uses a
  // different control for its alias.
  const struct {
    int menu_kind;
    const char* alias_control;
    AccountVariant variant;
  } kinds[] = {
      {1, "AliasMailEdit", AccountVariant::MailingList},
      {2, "ListServAliasEdit", AccountVariant::ListServer},
      {3, "AliasExecEdit", AccountVariant::Executable},
      {5, "SRAliasEdit", AccountVariant::StaticRoute},
      {6, "SMSAliasEdit", AccountVariant::Notification},
      {7, "CatalogAlias", AccountVariant::Catalog},
  };
  // Starts at 1 to count the "first" user already stored.
  std::size_t count = 1;
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.alias_control);
    // The domain row is reselected before each NewAccount, after the previous save.
    frame->view()->setCurrentIndex(frame->model().DomainIndex(0));
    ASSERT_TRUE(frame->NewAccount(kind.menu_kind));
    QWidget* e = frame->editor();
    const std::string alias = "new" + std::to_string(kind.menu_kind);
    SetText(e, kind.alias_control, alias);
    // The label follows the alias edit, showing "<alias@domain>".
    EXPECT_EQ(ToAnsi(Find<QLabel>(e, "UserNamePanel")->text()), "<" + alias + "@example.com>");
    if (kind.variant == AccountVariant::MailingList) {
      // A new mailing list proposes a list file named after its alias in the domain's folder, e.g.
      // "example.com\new1.txt".
      EXPECT_EQ(TextOf(e, "ListFileEdit"), "example.com\\" + alias + ".txt");
    }
    Save(*frame);
    EXPECT_TRUE(prompt.shown().empty()) << prompt.shown().front().text;
    const std::vector<AccountRecord> stored = Stored();
    ASSERT_EQ(stored.size(), ++count);
    EXPECT_EQ(VariantOf(stored.back()), kind.variant);
    EXPECT_EQ(stored.back().Get(common::Alias), alias);
  }
  // A taken alias is refused for a new account of any kind.
  frame->view()->setCurrentIndex(frame->model().DomainIndex(0));
  ASSERT_TRUE(frame->NewAccount(3));
  // "FIRST" differs only in case from the stored "first", and is still refused as a duplicate.
  SetText(frame->editor(), "AliasExecEdit", "FIRST");
  ServerAnswers(false, false);
  Save(*frame);
  ASSERT_EQ(prompt.shown().size(), 1u);
  EXPECT_EQ(prompt.shown()[0].text, strings.texts().cCheckAliasDuplicity);
  // The refused account is not stored, so the count is unchanged.
  EXPECT_EQ(Stored().size(), count);
}

TEST_P(KindEditorsTest, EnablingRulesOfTheOtherKinds) {
  AddDomain("example.com");
  for (AccountVariant variant : {AccountVariant::Executable, AccountVariant::StaticRoute,
                                 AccountVariant::Notification, AccountVariant::ListServer}) {
    AccountRecord record = NewAccountRecord(variant);
    // CategoryOfAccount gives 3, 5, 6 and 2 for these kinds, so the aliases are k3, k5, k6 and k2.
    record.Set(common::Alias, "k" + std::to_string(CategoryOfAccount(record)));
    Store(record);
  }
  auto frame = Frame();
  Select(*frame, {"k3"}, 3);
  QWidget* e = frame->editor();
  EXPECT_TRUE(Enabled(e, "ParameterEdit"));
  // ExecType index 1 turns off both the parameters and their variable menu.
  SetIndex(e, "ExecType", 1);
  EXPECT_FALSE(Enabled(e, "ParameterEdit"));
  EXPECT_FALSE(Enabled(e, "ParamButton"));
  // The queued No answers the prompt raised by leaving the edited account; each later switch
  // follows an edit, so each gets one.
  prompt.QueueAnswer(PromptAnswer::No);
  Select(*frame, {"k5"}, 5);
  EXPECT_TRUE(Enabled(e, "ExternalDomain"));
  SetIndex(e, "SRActiveBox", 2);  // host: the value only
  EXPECT_FALSE(Enabled(e, "ExternalDomain"));
  EXPECT_TRUE(Enabled(e, "SRValueEdit"));
  // The external filter edit stays off until its radio is checked, independent of the route
  // action.
  SetIndex(e, "SRActiveBox", 4);  // delete: neither
  EXPECT_FALSE(Enabled(e, "SRValueEdit"));
  EXPECT_FALSE(Enabled(e, "ExternalFilterEdit"));
  SetCheck(e, "ExternalFilterRadio", true);
  EXPECT_TRUE(Enabled(e, "ExternalFilterEdit"));
  prompt.QueueAnswer(PromptAnswer::No);
  Select(*frame, {"k6"}, 6);
  EXPECT_FALSE(Enabled(e, "SMSSendBox"));
  SetCheck(e, "SMSFilterRadio", true);
  EXPECT_TRUE(Enabled(e, "SMSSendBox"));
  prompt.QueueAnswer(PromptAnswer::No);
  Select(*frame, {"k2"}, 2);
  EXPECT_FALSE(Enabled(e, "ListServPassword"));
  SetCheck(e, "ModeratedListServer", true);
  EXPECT_TRUE(Enabled(e, "ListServPassword"));
}

// Runs `step` on the next modal dialog once it shows.
void OnNextDialog(std::function<void(QWidget*)> step) {
  // A zero-delay timer fires from the event loop, which here runs inside the modal dialog that the
  // following click opens. At that point the active modal widget is that dialog. A failed ASSERT
  // only returns from the lambda.
  QTimer::singleShot(0, [step] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    step(dialog);
  });
}

// In the filter editor: checks the "All messages" condition and presses OK,
// or presses Cancel.
void ChooseAllMessages(QWidget* dialog) {
  // The filter editor is opened here without its title edit.
  EXPECT_TRUE(KindEditorsTest::Find<QWidget>(dialog, "TitleEdit")->isHidden());
  KindEditorsTest::Find<QListWidget>(dialog, "ConditionListBox")
      ->item(33)
      ->setCheckState(Qt::Checked);
  KindEditorsTest::Find<QPushButton>(dialog, "OKButton")->click();
}
void CancelDialog(QWidget* dialog) {
  KindEditorsTest::Find<QPushButton>(dialog, "CancelButton")->click();
}

TEST_P(KindEditorsTest, FiltersButtonsEditTheAccountsOwnConditionFile) {
  AddDomain("example.com");
  AccountRecord note = NewAccountRecord(AccountVariant::Notification);
  note.Set(common::Alias, "note");
  Store(note);
  AccountRecord route = NewAccountRecord(AccountVariant::StaticRoute);
  route.Set(common::Alias, "route");
  route.Set(route::FilterFile, "example.com\\kept.sr");
  Store(route);
  const std::string config = ops().Layout().Paths.ConfigDir;
  // Yields the file's bytes only when the read succeeded, so an absent or unreadable file compares
  // as nullopt.
  const auto file = [&](const std::string& name) {
    const FileRead read = ops().ReadServerFile(config + name);
    return read.outcome == FileReadOutcome::Read ? std::optional<std::string>(read.data)
                                                 : std::nullopt;
  };
  // The expected condition file is 524 bytes, zero except the three set below.
  std::string all_messages(524, '\0');
  all_messages[0] = 1;  // AND
  all_messages[1] = 3;  // All messages
  all_messages[3] = 8;  // list of strings

  auto frame = Frame();
  Select(*frame, {"note"}, 6);
  QWidget* e = frame->editor();
  // The filter button stays off until filtering by conditions is chosen.
  EXPECT_FALSE(Enabled(e, "SMSFilterButton"));
  SetCheck(e, "SMSFilterRadio", true);
  ASSERT_TRUE(Enabled(e, "SMSFilterButton"));
  // Saving first makes the editor clean, so Dirty afterwards shows only what the dialog changed.
  Save(*frame);
  // Cancel leaves no file and no name behind.
  OnNextDialog(CancelDialog);
  Find<QPushButton>(e, "SMSFilterButton")->click();
  EXPECT_FALSE(frame->editor()->Dirty());
  // Cancel must not create the file that a later OK writes.
  EXPECT_FALSE(file("example.com\\00000.sms"));
  // OK writes the new file at once; saving the account remembers its name.
  OnNextDialog(ChooseAllMessages);
  Find<QPushButton>(e, "SMSFilterButton")->click();
  EXPECT_EQ(file("example.com\\00000.sms"), all_messages);
  // The file is already written, but the account only learns its name at the next save.
  EXPECT_TRUE(frame->editor()->Dirty());
  Save(*frame);
  EXPECT_EQ(Stored()[0].Get(notify::FilterFile), "example.com\\00000.sms");

  // A route with a file edits that file; its name stays.
  Select(*frame, {"route"}, 5);
  SetCheck(e, "ExternalFilterRadio", true);
  // The button is off while the external filter is chosen and on for the default filter.
  EXPECT_FALSE(Enabled(e, "FiltersShowButton"));
  SetCheck(e, "DefaultFilterRadio", true);
  OnNextDialog(ChooseAllMessages);
  Find<QPushButton>(e, "FiltersShowButton")->click();
  EXPECT_EQ(file("example.com\\kept.sr"), all_messages);
  Save(*frame);
  // The route's existing file name is used and kept, not replaced by a generated one.
  EXPECT_EQ(Stored()[1].Get(route::FilterFile), "example.com\\kept.sr");
  EXPECT_TRUE(prompt.shown().empty()) << prompt.shown().front().text;
}

// "Header / Footer..." edits the list's HeaderFile and FooterFile; Cancel
// or an unchanged OK leaves the editor clean, and the save writes only
// those two fields.
TEST_P(KindEditorsTest, HeaderFooterButtonEditsTheListsTwoFileNames) {
  AddDomain("example.com");
  AccountRecord record = NewAccountRecord(AccountVariant::MailingList);
  record.Set(common::Alias, "staff");
  record.Set(list::HeaderFile, "head.txt");
  // This filler field must survive, showing that the save writes only the header and footer names.
  record.Set(list::Reserved2065, std::string(256, 'r'));
  Store(record);
  auto frame = Frame();
  Select(*frame, {"staff"}, 1);
  QWidget* e = frame->editor();
  OnNextDialog([](QWidget* dialog) {
    EXPECT_EQ(KindEditorsTest::Find<QLineEdit>(dialog, "HeaderEdit")->text(), "head.txt");
    EXPECT_EQ(KindEditorsTest::Find<QLineEdit>(dialog, "FooterEdit")->text(), "");
    KindEditorsTest::SetText(dialog, "FooterEdit", "ignored.txt");
    CancelDialog(dialog);
  });
  Find<QPushButton>(e, "HeaderFooterButton")->click();
  // A cancelled dialog changes nothing, even though the footer edit was typed into.
  EXPECT_FALSE(frame->editor()->Dirty());

  // The queued name answers the file chooser that FooterButton opens.
  prompt.QueueFileName("C:\\lists\\foot.txt");
  OnNextDialog([](QWidget* dialog) {
    // Surrounding spaces are trimmed: "  new head.txt " is stored as "new head.txt".
    KindEditorsTest::SetText(dialog, "HeaderEdit", "  new head.txt ");
    KindEditorsTest::Find<QPushButton>(dialog, "FooterButton")->click();
    EXPECT_EQ(KindEditorsTest::Find<QLineEdit>(dialog, "FooterEdit")->text(),
              "C:\\lists\\foot.txt");
    KindEditorsTest::Find<QPushButton>(dialog, "OKButton")->click();
  });
  Find<QPushButton>(e, "HeaderFooterButton")->click();
  EXPECT_TRUE(frame->editor()->Dirty());
  AccountRecord expected = Stored()[0];
  expected.Set(list::HeaderFile, "new head.txt");
  expected.Set(list::FooterFile, "C:\\lists\\foot.txt");
  Save(*frame);
  EXPECT_TRUE(prompt.shown().empty()) << prompt.shown().front().text;
  EXPECT_EQ(Differences(Stored()[0], expected), "");
  EXPECT_FALSE(frame->editor()->Dirty());
}

// "ODBC Settings..." edits the connection part of an ODBC list's ListFile
// with the table buttons off; a connection the field cannot hold is refused
// at the save and the edits are kept.
TEST_P(KindEditorsTest, OdbcSettingsEditTheListsConnection) {
  AddDomain("example.com");
  AccountRecord record = NewAccountRecord(AccountVariant::MailingList);
  record.Set(common::Alias, "staff");
  record.Set(list::MembersSource, records::kMembersFromOdbc);
  record.Set(list::ListFile, "dsn1,u,p,select mail from m;allow.txt");
  Store(record);
  auto frame = Frame();
  Select(*frame, {"staff"}, 1);
  QWidget* e = frame->editor();
  ASSERT_TRUE(Enabled(e, "MailODBCButton"));
  // The query is tried on this machine's drivers, so only locally.
  EXPECT_EQ(Enabled(e, "TestSQL"), !GetParam());
  const auto answer = [](const char* text) {
    OnNextDialog([text](QWidget* dialog) {
      EXPECT_FALSE(KindEditorsTest::Find<QPushButton>(dialog, "CreateTablesButton")->isEnabled());
      EXPECT_FALSE(KindEditorsTest::Find<QPushButton>(dialog, "DropTablesButton")->isEnabled());
      KindEditorsTest::SetText(dialog, "ConnectionEdit", text);
      KindEditorsTest::Find<QPushButton>(dialog, "OKButton")->click();
    });
  };
  // The connection is typed with ';' between its parts and stored with ',' in the first three
  // parts of ListFile. The query and the allow file are kept.
  answer("dsn2;admin;secret");
  Find<QPushButton>(e, "MailODBCButton")->click();
  EXPECT_TRUE(frame->editor()->Dirty());
  Save(*frame);
  EXPECT_TRUE(prompt.shown().empty()) << prompt.shown().front().text;
  EXPECT_EQ(Stored()[0].Get(list::ListFile), "dsn2,admin,secret,select mail from m;allow.txt");

  // The ',' inside "a,b" would split the stored connection, so the save refuses it with one prompt
  // and stores nothing.
  answer("dsn3;a,b;c");
  Find<QPushButton>(e, "MailODBCButton")->click();
  Save(*frame);
  ASSERT_EQ(prompt.shown().size(), 1u);
  EXPECT_TRUE(frame->editor()->Dirty());
  EXPECT_EQ(Stored()[0].Get(list::ListFile), "dsn2,admin,secret,select mail from m;allow.txt");

  // Back to a text file, both ODBC buttons turn off.
  SetIndex(e, "SendAllMail", 0);  // members from a text file
  EXPECT_FALSE(Enabled(e, "MailODBCButton"));
  EXPECT_FALSE(Enabled(e, "TestSQL"));
}

// false runs the editors locally, true against an admind; EditorModeName names the two runs.
INSTANTIATE_TEST_SUITE_P(Modes, KindEditorsTest, ::testing::Values(false, true), EditorModeName);

}  // namespace
}  // namespace corvanta::testing
