// The user editor on the accounts panel: every control moved into the
// record byte for byte, bytes no control changed kept, the typing helpers
// of a new user, the save checks with their messages, and several users
// edited at once; locally and against an admind.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "accounts/ui/comment_form.h"
#include "accounts/ui/imap_rules_form.h"
#include "accounts_ui/account_editor_fixture.h"
#include "platform/file_io.h"
#include "store/server_layout.h"
#include "store/settings/scramble.h"
#include "services/ui/message_queue_view.h"

namespace corvanta::testing {
namespace {

namespace common = account::common;
namespace user = account::user;

using UserEditorTest = AccountEditorFixture;

TEST_P(UserEditorTest, EveryControlWritesItsFieldAndNothingElse) {
  AddDomain("example.com");
  FreeServiceEntries();
  AccountRecord base = User("amy");
  base.Set(common::Name, "Amy Old;a comment");
  base.Set(user::ServiceFlags, 0x10);                      // Web Mail denied
  base.Set(user::LimitSize, 1500);                         // not a whole number of MB
  base.Set(user::Reserved2720, std::string(128, '\x5a'));  // bytes no control owns
  base.Set(user::RespondWith, "old.txt");
  Store(base);
  auto frame = Frame();
  Select(*frame, {"amy"});
  QWidget* e = frame->editor();
  EXPECT_EQ(ToAnsi(Find<QLabel>(e, "UserNamePanel")->text()), "Amy Old, <amy@example.com>");
  // The confirmation is filled with the stored password, "secret" for a record made by User
  // without one.
  EXPECT_EQ(TextOf(e, "ConfirmEdit"), "secret");
  // The limit is shown in MB and rounded: 1500 / 1024 is about 1.46 and shows as "1", while 1536
  // in the next test is exactly 1.5 and shows as "2".
  EXPECT_EQ(TextOf(e, "LimitSizeEdit"), "1");
  EXPECT_FALSE(Find<QAbstractButton>(e, "SaveUserButton")->isEnabled());

  // Each case types into some controls and sets on the expected record exactly the fields those
  // controls own; all cases are entered before one save, so any control writing a wrong field or
  // byte shows up as a difference.
  struct Case {
    std::function<void(QWidget*)> enter;
    std::function<void(AccountRecord&)> expect;
  };
  const Case cases[] = {
      {[](QWidget* w) { SetText(w, "NameEdit", "Amy New"); },
       [](AccountRecord& r) { r.Set(common::Name, "Amy New;a comment"); }},
      {[](QWidget* w) { SetText(w, "ForwardToEditA", "boss@elsewhere.org"); },
       [](AccountRecord& r) { r.Set(user::ForwardTo, "boss@elsewhere.org"); }},
      {[](QWidget* w) { SetIndex(w, "AccountType", 1); },  // IMAP stores 2
       [](AccountRecord& r) { r.Set(user::AccountType, 2); }},
      {[](QWidget* w) { SetIndex(w, "UserType", 1); },
       [](AccountRecord& r) { r.Set(user::DomainAdmin, true); }},
      {[](QWidget* w) { SetIndex(w, "AccountDisabled", 2); },
       [](AccountRecord& r) { r.Set(user::AccountDisabled, 2); }},
      {[](QWidget* w) {
         SetCheck(w, "DeleteMailOlderBox", true);
         SetText(w, "DeleteMailEdit", "40");
       },
       [](AccountRecord& r) {
         r.Set(user::DeleteMailOlder, true);
         r.Set(user::DeleteMailDays, 40);
       }},
      {[](QWidget* w) {
         SetCheck(w, "ForwardMailBox", true);
         SetText(w, "ForwardMailEdit", "9");
         SetText(w, "ForwardOlderEdit", "archive@example.com");
       },
       [](AccountRecord& r) {
         r.Set(user::ForwardMailOlder, true);
         r.Set(user::ForwardMailDays, 9);
         r.Set(user::ForwardOlderTo, "archive@example.com");
       }},
      {[](QWidget* w) {
         SetText(w, "IncommingMailEdit", "in@example.com");
         SetText(w, "OutgoingMailEdit", "out@example.com");
       },
       [](AccountRecord& r) {
         r.Set(user::CopyIncomingTo, "in@example.com");
         r.Set(user::CopyOutgoingTo, "out@example.com");
       }},
      {[](QWidget* w) {
         SetText(w, "MailBoxPathEdit", "example.com\\amy2");
         SetText(w, "RemoteAddressEdit", "far@away.net");
       },
       [](AccountRecord& r) {
         r.Set(user::MailBoxPath, "example.com\\amy2\\");
         r.Set(user::RemoteAddress, "far@away.net");
       }},
      {[](QWidget* w) {
         SetCheck(w, "LimitMailBox", true);
         SetText(w, "LimitSizeEdit", "3");
       },
       [](AccountRecord& r) {
         r.Set(user::LimitMailBox, true);
         // The typed MB value is stored multiplied by 1024: "3" becomes 3072, replacing the 1500
         // loaded from the record.
         r.Set(user::LimitSize, 3072);
       }},
      {[](QWidget* w) {
         // 65535 is accepted for the MB send limit, while the checks test below refuses 70000 with
         // a message that mentions "MB".
         SetText(w, "MBSendLimit", "65535");
         SetText(w, "NumberSendLimit", "70000");
         SetText(w, "MaxMessageSize", "2048");
         SetCheck(w, "OnlyLocalDomainsBox", true);
       },
       [](AccountRecord& r) {
         r.Set(user::MBSendLimit, 65535);
         // The message-count limit is split over two fields: 70000 = 1 × 65536 + 4464, so the high
         // part is 1 and the low part is what remains after 65536.
         r.Set(user::NumberSendLimitHigh, 1);
         r.Set(user::NumberSendLimitLow, 70000 - 65536);
         r.Set(user::MaxMessageSize, 2048);
         // The only-local-domains box adds bit 0x01 to the service flags, turning the stored 0x10
         // into 0x11 and leaving the other bits as they were.
         r.Set(user::ServiceFlags, 0x11);
       }},
      {[](QWidget* w) {
         SetCheck(w, "AccountValid", true);
         SetText(w, "ValidTill", "2027/01/31");
         SetCheck(w, "ValidityWarning", true);
         SetText(w, "ValidityWarningEdit", "7");
         SetText(w, "ExpireInactiveEdit", "30");
         SetText(w, "ValidityFileEdit", "expiry.txt");
       },
       [](AccountRecord& r) {
         r.Set(user::AccountValid, true);
         r.Set(user::ValidTill, 46418.0);
         r.Set(user::ValidityWarning, true);
         // Two day counts share one field: the expire-inactive days sit in the upper 16 bits and
         // the warning days in the lower, so 30 and 7 give 30 × 65536 + 7 = 1966087.
         r.Set(user::ValidityDays, (30u << 16) | 7u);
         r.Set(user::ValidityFile, "expiry.txt");
       }},
      {[](QWidget* w) {
         for (const char* name :
              {"DeleteExpire", "NULLBox", "ETRNBox", "XEnvelopeToBox", "NoMailListBox"})
           SetCheck(w, name, true);
       },
       [](AccountRecord& r) {
         // Each of the five boxes checked above maps to exactly one boolean field.
         r.Set(user::DeleteExpire, true);
         r.Set(user::NullAccount, true);
         r.Set(user::ETRNAccount, true);
         r.Set(user::XEnvelopeTo, true);
         r.Set(user::NoMailList, true);
       }},
      {[](QWidget* w) {
         SetIndex(w, "SpamFolderMode", 2);
         SetIndex(w, "AuthMode", 1);
         SetText(w, "AuthModeValueEdit", "CORP");
         SetCheck(w, "SpamAdmin", true);
       },
       [](AccountRecord& r) {
         r.Set(user::SpamFolderMode, 2);
         r.Set(user::AuthMode, 1);
         r.Set(user::AuthModeValue, "CORP");
         r.Set(user::SpamAdmin, true);
       }},
      {[](QWidget* w) {
         auto* list = Find<QListWidget>(w, "ServicesAccessList");
         list->item(0)->setCheckState(Qt::Unchecked);  // SMTP denied
         list->item(3)->setCheckState(Qt::Checked);    // Antivirus-Scanning
       },
       [](AccountRecord& r) {
         // Unchecking the SMTP row adds bit 0x02 to whatever the earlier cases left, so the
         // expectation reads the flags from the expected record: 0x11 becomes 0x13. The antivirus
         // row writes a common field, not a flag bit.
         r.Set(user::ServiceFlags, static_cast<std::uint8_t>(r.Get(user::ServiceFlags) | 0x02));
         r.Set(common::AVScanning, true);
       }},
      {[](QWidget* w) {
         SetIndex(w, "RespondBox", 3);
         SetText(w, "RespondPeriodValue", "5");
         SetText(w, "ReplyFromEdit", "noreply@example.com");
         SetCheck(w, "ReplyOnlyBox", true);
         SetText(w, "RespondWithEdit", "away.txt");
         SetText(w, "RespondPeriodFrom", "2027/01/01");
         SetText(w, "RespondPeriodTo", "2027/01/15");
       },
       [](AccountRecord& r) {
         // The respond mode takes the two low bits and the period value the bits above them: mode
         // 3 with period 5 gives 3 | 5 << 2 = 3 + 20 = 23.
         r.Set(user::RespondModePeriod, 3 | (5 << 2));
         r.Set(user::ReplyFrom, "noreply@example.com");
         r.Set(user::ReplyOnly, true);
         // The period's two dates are joined by a dash and appended after a semicolon to the
         // respond file name, all in one text field.
         r.Set(user::RespondWith, "away.txt;2027/01/01-2027/01/15");
       }},
      {[](QWidget* w) { SetCheck(w, "UserBW", true); },
       [](AccountRecord& r) { r.Set(common::BWActive, 1); }},
  };
  // The expected record starts as a byte copy of the stored one, so every byte no case names, such
  // as the 128 reserved bytes, must come back unchanged.
  AccountRecord expected = base;
  for (const Case& c : cases) {
    c.enter(e);
    c.expect(expected);
  }
  EXPECT_TRUE(Find<QAbstractButton>(e, "SaveUserButton")->isEnabled());
  Save(*frame);
  EXPECT_TRUE(prompt.shown().empty()) << prompt.shown().front().text;
  ASSERT_EQ(Stored().size(), 1u);
  // Differences yields an empty string when the records match; otherwise its text is what the
  // failure prints.
  EXPECT_EQ(Differences(Stored()[0], expected), "");
  EXPECT_FALSE(frame->editor()->Dirty());
  EXPECT_FALSE(Find<QAbstractButton>(e, "SaveUserButton")->isEnabled());
  // The remote-address radio and the account valid box round-trip too.
  SetCheck(e, "RemoteAddressRadio", true);
  SetCheck(e, "AccountValid", false);
  Save(*frame);
  // The radio sets its own flag, and unchecking the valid box clears only AccountValid, leaving
  // the date and the day counts from the first save in place.
  expected.Set(user::UseRemoteAddress, true);
  expected.Set(user::AccountValid, false);
  EXPECT_EQ(Differences(Stored()[0], expected), "");
}

TEST_P(UserEditorTest, AnUnrelatedSaveKeepsValuesTheControlsCannotShowExactly) {
  AddDomain("example.com");
  AccountRecord base = User("bob");
  base.Set(user::LimitSize, 1536);             // 1.5 MB shows as 2
  base.Span()[user::LimitMailBox.offset] = 2;  // a true stored as 2
  base.Set(user::AccountDisabled, 7);          // shows as Tarpitting
  Store(base);
  auto frame = Frame();
  Select(*frame, {"bob"});
  QWidget* e = frame->editor();
  EXPECT_EQ(TextOf(e, "LimitSizeEdit"), "2");
  // Only MaxMessageSize is edited, so the save must not write back the shown "2" as 2048, the
  // stored 2 as a plain true, or the 7 as the index the combo box shows.
  SetText(e, "MaxMessageSize", "100");
  Save(*frame);
  AccountRecord expected = base;
  expected.Set(user::MaxMessageSize, 100);
  ASSERT_EQ(Stored().size(), 1u);
  EXPECT_EQ(Differences(Stored()[0], expected), "");
}

TEST_P(UserEditorTest, ANewUserFollowsItsAliasAndIsStoredWithUnderscores) {
  AddDomain("example");
  Store(User("first"));
  auto frame = Frame();
  // The domain node is made current first, so the new account is created under that domain.
  frame->view()->setCurrentIndex(frame->model().DomainIndex(0));
  ASSERT_TRUE(frame->NewAccount(0));
  QWidget* e = frame->editor();
  EXPECT_TRUE(frame->editor()->IsNew());
  // Typing the alias list fills the other fields from its first alias: "jo smith;js" gives mailbox
  // "jo smith", path "example\jo smith\" and the name "Jo smith" with its first letter in
  // capitals.
  SetText(e, "AliasEdit", "jo smith;js");
  EXPECT_EQ(TextOf(e, "MailboxEdit"), "jo smith");
  EXPECT_EQ(TextOf(e, "MailBoxPathEdit"), "example\\jo smith\\");
  EXPECT_EQ(TextOf(e, "NameEdit"), "Jo smith");
  EXPECT_EQ(ToAnsi(Find<QLabel>(e, "UserNamePanel")->text()), "<jo smith@example>");
  // The generated password is in both edits; typing a new one empties the
  // confirmation, which must then be typed.
  EXPECT_FALSE(TextOf(e, "PassEdit").empty());
  EXPECT_EQ(TextOf(e, "PassEdit"), TextOf(e, "ConfirmEdit"));
  QTest::keyClicks(Find<QLineEdit>(e, "PassEdit"), "x");
  EXPECT_EQ(TextOf(e, "ConfirmEdit"), "");
  // The emptied confirmation stops the save with the confirm message; only the record "first"
  // stays stored and the editor keeps its edits.
  Save(*frame);
  ASSERT_EQ(prompt.shown().size(), 1u);
  EXPECT_EQ(prompt.shown()[0].text, strings.texts().cCheckConfirm);
  EXPECT_EQ(Stored().size(), 1u);
  EXPECT_TRUE(frame->editor()->Dirty());
  SetText(e, "ConfirmEdit", TextOf(e, "PassEdit"));
  Save(*frame);
  const std::vector<AccountRecord> stored = Stored();
  ASSERT_EQ(stored.size(), 2u);
  // Spaces in the stored alias and mailbox become underscores, "jo smith" turning into "jo_smith",
  // while the mailbox path keeps the space as typed.
  EXPECT_EQ(stored[1].Get(common::Alias), "jo_smith;js");
  EXPECT_EQ(stored[1].Get(user::Mailbox), "jo_smith");
  EXPECT_EQ(stored[1].Get(user::MailBoxPath), "example\\jo smith\\");
  EXPECT_EQ(stored[1].Get(common::Name), "Jo smith");
  EXPECT_FALSE(frame->editor()->IsNew());
  // After the save the account is no longer new, and the tree's current item shows the address
  // with the underscored alias.
  EXPECT_EQ(ToAnsi(frame->view()->currentIndex().data().toString()), "jo_smith@example");
}

TEST_P(UserEditorTest, EachCheckStopsTheSaveWithItsMessageAndKeepsTheEdits) {
  AddDomain("example.com");
  Store(User("amy", "secret"));
  Store(User("bob", "other"));
  const std::string& invalid = strings.texts().cInvalidChar;
  struct Case {
    const char* what;
    std::function<void(QWidget*)> enter;
    std::string message;
    bool server_alias_free = true;  // what the admind answers remotely
    bool server_conflict = false;
  };
  // Each case edits bob after he is selected again, and its message is matched as a substring, so
  // "MB" only has to appear somewhere in the text about the send limit.
  const Case cases[] = {
      {"bad alias character", [](QWidget* w) { SetText(w, "AliasEdit", "a(b"); }, invalid},
      {"at sign in the alias", [](QWidget* w) { SetText(w, "AliasEdit", "a@b"); }, invalid},
      {"bad mailbox character", [](QWidget* w) { SetText(w, "MailboxEdit", "a[b"); }, invalid},
      {"confirmation differs", [](QWidget* w) { SetText(w, "ConfirmEdit", "nope"); },
       strings.texts().cCheckConfirm},
      {"empty alias", [](QWidget* w) { SetText(w, "AliasEdit", " "); },
       strings.texts().cBeNameAlias},
      {"empty mailbox", [](QWidget* w) { SetText(w, "MailboxEdit", ""); },
       strings.texts().cBeNameAlias},
      {"same mailbox and password as amy",
       [](QWidget* w) {
         // Upper-case "AMY" with amy's password is still refused, so the mailbox comparison
         // ignores case; remotely the admind is told to report the pair as a conflict.
         SetText(w, "MailboxEdit", "AMY");
         SetText(w, "PassEdit", "secret");
         SetText(w, "ConfirmEdit", "secret");
       },
       strings.texts().cMailboxPassword, true, true},
      {"forward to the whole alias", [](QWidget* w) { SetText(w, "ForwardToEditA", "bob"); },
       strings.texts().cUserForwardToIncorrect},
      {"forward to its address",
       [](QWidget* w) { SetText(w, "ForwardToEditA", "bob@example.com"); },
       strings.texts().cUserForwardToIncorrect},
      {"alias of amy", [](QWidget* w) { SetText(w, "AliasEdit", "bob;Amy"); },
       strings.texts().cCheckAliasDuplicity, false, false},
      {"a number that does not fit", [](QWidget* w) { SetText(w, "MBSendLimit", "70000"); }, "MB"},
  };
  // One frame serves every case; each starts from bob as stored, because the previous case's edits
  // were dropped when the view left him.
  auto frame = Frame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Select(*frame, {"bob"});
    QWidget* e = frame->editor();
    const std::vector<AccountRecord> before = Stored();
    c.enter(e);
    // Prompts raised while selecting or typing, such as the question answered when the previous
    // case left bob, are cleared so only the save's message is counted.
    prompt.ClearShown();
    ServerAnswers(c.server_alias_free, c.server_conflict);
    Save(*frame);
    // The normal answers, alias free and no conflict, are restored straight after the save so the
    // next case starts from them.
    ServerAnswers(true, false);
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_NE(prompt.shown()[0].text.find(c.message), std::string::npos) << prompt.shown()[0].text;
    EXPECT_EQ(prompt.shown()[0].kind, PromptKind::Warning);
    EXPECT_TRUE(frame->editor()->Dirty());
    EXPECT_TRUE(Find<QAbstractButton>(e, "SaveUserButton")->isEnabled());
    ASSERT_EQ(Stored().size(), before.size());
    // A refused save writes nothing: every stored record still equals its copy taken before the
    // edits.
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(Stored()[i], before[i]);
    // Leaving the account drops the edits when told so.
    prompt.QueueAnswer(PromptAnswer::No);
    frame->view()->setCurrentIndex(frame->model().DomainIndex(0));
  }
}

TEST_P(UserEditorTest, ARenamedAliasListAsksOnlyAboutTheNewAliases) {
  AddDomain("example.com");
  AccountRecord record = User("a;b");
  record.Set(user::Mailbox, "a");
  Store(record);
  auto frame = Frame();
  Select(*frame, {"a"});
  // "a" is the account's own alias: asking about it would find it taken.
  (void)ServerChecksAsked();
  SetText(frame->editor(), "AliasEdit", "a;c");
  Save(*frame);
  EXPECT_TRUE(prompt.shown().empty());
  EXPECT_EQ(Stored()[0].Get(common::Alias), "a;c");
  if (GetParam()) {
    // Remotely only "c" is asked about, since "a" was already one of the account's own aliases.
    EXPECT_EQ(ServerChecksAsked(), std::vector<std::string>{"CheckAliasFree example.com c"});
  }
  // A save that changes neither the aliases nor the login asks nothing.
  SetText(frame->editor(), "NameEdit", "A");
  Save(*frame);
  EXPECT_EQ(ServerChecksAsked(), std::vector<std::string>{});
  SetText(frame->editor(), "PassEdit", "new");
  SetText(frame->editor(), "ConfirmEdit", "new");
  Save(*frame);
  if (GetParam()) {
    // A new password makes the save ask the admind about a mailbox conflict, passing the mailbox,
    // the new password and the alias list.
    EXPECT_EQ(ServerChecksAsked(), std::vector<std::string>{"CheckMailboxConflict a new a;c 0"});
  }
  EXPECT_EQ(Stored()[0].Get(user::Password), "new");
}

TEST_P(UserEditorTest, SeveralSelectedUsersGetOnlyTheChangedControls) {
  AddDomain("example.com");
  AccountRecord amy = User("amy", "one");
  amy.Set(common::Name, "Amy;her comment");
  AccountRecord bob = User("bob", "two");
  bob.Set(user::LimitSize, 1500);
  Store(amy);
  Store(bob);
  AccountRecord staff = NewAccountRecord(AccountVariant::MailingList);
  staff.Set(common::Alias, "staff");
  Store(staff);
  auto frame = Frame();
  Select(*frame, {"amy", "bob"});
  // A mailing list selected with them keeps its kind and bytes.
  const QModelIndex lists = frame->model().CategoryIndex(0, 1);
  frame->view()->expand(lists);
  frame->view()->selectionModel()->select(frame->model().index(0, 0, lists),
                                          QItemSelectionModel::Select);
  QWidget* e = frame->editor();
  SetText(e, "MaxMessageSize", "512");
  SetText(e, "ConfirmEdit", "differs");  // no confirmation with several accounts
  Save(*frame);
  EXPECT_TRUE(prompt.shown().empty());
  // Only the edited control reaches each record: amy keeps her comment and bob his 1500 limit,
  // which would show as 1 MB.
  amy.Set(user::MaxMessageSize, 512);
  bob.Set(user::MaxMessageSize, 512);
  const std::vector<AccountRecord> stored = Stored();
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(Differences(stored[0], amy), "");
  EXPECT_EQ(Differences(stored[1], bob), "");
  // Stored keeps the order of storing: amy, bob, then staff.
  EXPECT_EQ(Differences(stored[2], staff), "");
}

TEST_P(UserEditorTest, TheCommentDialogEditsTheSecondPartOfTheName) {
  AddDomain("example.com");
  AccountRecord amy = User("amy");
  amy.Set(common::Name, "Amy;old");
  Store(amy);
  auto frame = Frame();
  Select(*frame, {"amy"});
  auto* form = frame->editor()->findChild<TCommentForm*>();
  // A comment form is made if the editor has none yet, so an answer can be queued before the
  // button opens it.
  if (!form) form = new TCommentForm(frame->editor());
  // The accepted comment is trimmed and its inner runs of spaces are collapsed: "  new   words "
  // is written after the semicolon as "new words".
  form->QueueAnswer(true, "  new   words ");
  Find<QAbstractButton>(frame->editor(), "CommentButton")->click();
  EXPECT_TRUE(frame->editor()->Dirty());
  Save(*frame);
  EXPECT_EQ(Stored()[0].Get(common::Name), "Amy;new words");
  // A cancelled dialog changes nothing, so the editor stays clean after the save above.
  form->QueueAnswer(false, "ignored");
  Find<QAbstractButton>(frame->editor(), "CommentButton")->click();
  EXPECT_FALSE(frame->editor()->Dirty());
}

TEST_P(UserEditorTest, EnablingRulesFollowTheControls) {
  AddDomain("example.com");
  Store(User("amy"));
  auto frame = Frame();
  Select(*frame, {"amy"});
  QWidget* e = frame->editor();
  EXPECT_FALSE(Enabled(e, "LimitSizeEdit"));
  EXPECT_FALSE(Enabled(e, "ReplyFromEdit"));
  EXPECT_FALSE(Enabled(e, "RemoteAddressEdit"));
  EXPECT_FALSE(Enabled(e, "ValidityWarningEdit"));
  SetCheck(e, "LimitMailBox", true);
  SetIndex(e, "RespondBox", 1);
  SetCheck(e, "RemoteAddressRadio", true);
  SetCheck(e, "AccountValid", true);
  EXPECT_TRUE(Enabled(e, "LimitSizeEdit"));
  EXPECT_TRUE(Enabled(e, "RespondWithEdit"));
  EXPECT_TRUE(Enabled(e, "RemoteAddressEdit"));
  // The remote-address radio disables the mailbox path edit and the account type, while enabling
  // its own address edit.
  EXPECT_FALSE(Enabled(e, "MailBoxPathEdit"));
  EXPECT_FALSE(Enabled(e, "AccountType"));
  // The warning days edit needs its own box checked as well as AccountValid.
  EXPECT_FALSE(Enabled(e, "ValidityWarningEdit"));
  SetCheck(e, "ValidityWarning", true);
  EXPECT_TRUE(Enabled(e, "ValidityWarningEdit"));
}

TEST_P(UserEditorTest, ImapRulesKeepTheDeliveryFolderForTheNextSave) {
  AddDomain("example.com");
  AccountRecord amy = User("amy");
  amy.Set(common::Name, "Amy Lee");
  Store(amy);
  auto frame = Frame();
  Select(*frame, {"amy"});
  QWidget* e = frame->editor();
  EXPECT_FALSE(Enabled(e, "IMAPSettingButton"));  // a POP3 account has no rules
  SetIndex(e, "AccountType", 1);
  ASSERT_TRUE(Enabled(e, "IMAPSettingButton"));
  Save(*frame);

  // The rules dialog is modal, so the click below returns only once it closes; the zero-delay
  // timer runs inside the dialog's event loop, fills it and presses OK.
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<TIMAPSettingForm*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    // The title is built from the name and the address of the account being edited.
    EXPECT_EQ(dialog->windowTitle(), "IMAP Rules - Amy Lee <amy@example.com>");
    Find<QLineEdit>(dialog, "IMAPMailboxEdit")->setText("Archive");
    Find<QCheckBox>(dialog, "DirectDelivery")->setChecked(true);
    Find<QPushButton>(dialog, "OKButton")->click();
  });
  Find<QPushButton>(e, "IMAPSettingButton")->click();
  EXPECT_TRUE(frame->editor()->Dirty());
  Save(*frame);
  // The delivery folder and the direct-delivery box share one field: "Archive", a semicolon, and 1
  // for the checked box.
  EXPECT_EQ(Stored()[0].Get(user::IMAPMailbox), "Archive;1");
  SetCheck(e, "RemoteAddressRadio", true);
  // Choosing the remote address disables the rules button again, as it disables the account type.
  EXPECT_FALSE(Enabled(e, "IMAPSettingButton"));
  EXPECT_TRUE(prompt.shown().empty()) << prompt.shown().front().text;
}

// A double click on a user shows its mailbox on the monitor's queue page.
TEST_P(UserEditorTest, DoubleClickOnAUserShowsItsMailboxQueue) {
  AddDomain("example.com");
  Store(User("john"));
  auto frame = Frame();
  // The queue view is built before the double click, which fills its mailbox fields.
  TMessageQueueView queue(env, options, frame.get());
  Select(*frame, {"john"});
  emit frame->view()->doubleClicked(frame->view()->currentIndex());
  EXPECT_EQ(Find<QLineEdit>(&queue, "UsersQueueEmail")->text(), "john@example.com");
  EXPECT_TRUE(Find<QRadioButton>(&queue, "MailboxQueueRadio")->isChecked());
  EXPECT_EQ(Find<QComboBox>(&queue, "MailboxQueueType")->currentIndex(), 0);
  // A domain node is no user.
  Find<QLineEdit>(&queue, "UsersQueueEmail")->clear();
  emit frame->view()->doubleClicked(frame->model().DomainIndex(0));
  EXPECT_TRUE(Find<QLineEdit>(&queue, "UsersQueueEmail")->text().isEmpty());
}

// The same save checked on the bytes of "users.cfg" (on the admind's
// installation remotely): each selected user's record differs from before
// only in the fields of the changed controls, and only by their values,
// computed here from the stored bytes; every other byte of the file stays.
TEST_P(UserEditorTest, SeveralSelectedUsersChangeOnlyTheirFieldsInUsersCfg) {
  AddDomain("example.com");
  AccountRecord amy = User("amy", "one");
  amy.Set(common::Name, "Amy;her comment");
  amy.Set(user::ServiceFlags, 0x84);
  amy.Set(user::LimitSize, 1500);  // not a whole number of MB
  amy.Set(user::MaxMessageSize, 10);
  AccountRecord bob = User("bob", "two");
  bob.Set(user::ServiceFlags, 0x10);
  AccountRecord staff = NewAccountRecord(AccountVariant::MailingList);
  staff.Set(common::Alias, "staff");
  // Storing amy, staff and bob in that order puts the mailing list between the two users in the
  // file.
  for (const AccountRecord& record : {amy, staff, bob}) Store(record);
  // Remotely the file is read from the admind's installation, locally from the console's own
  // configuration folder.
  const std::string users =
      (server ? server->Installation().layout.Paths.ConfigDir : ops().Layout().Paths.ConfigDir) +
      "example.com\\users.cfg";
  const FileContent before = ReadFileBytes(users);
  ASSERT_EQ(before.outcome, ReadOutcome::Read);
  // The file holds three fixed-size records back to back, one for each stored account.
  ASSERT_EQ(before.data.size(), 3 * kAccountRecordSize);

  auto frame = Frame();
  Select(*frame, {"amy", "bob"});
  QWidget* e = frame->editor();
  SetText(e, "MaxMessageSize", "512");
  SetCheck(e, "OnlyLocalDomainsBox", true);
  // A differing confirmation is ignored with several accounts, so the save must show no prompt.
  SetText(e, "ConfirmEdit", "differs");
  Save(*frame);
  EXPECT_TRUE(prompt.shown().empty()) << prompt.shown().front().text;

  std::string expected;
  // The expected file is rebuilt record by record from the bytes read before the save.
  for (std::size_t at = 0; at < before.data.size(); at += kAccountRecordSize) {
    std::string bytes = before.data.substr(at, kAccountRecordSize);
    const auto span = std::span(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size());
    // The same ScrambleRecord call is applied before editing and again after it, so the
    // expectation matches only if the call reverses itself; the fields are read and set on the
    // plain record in between.
    ScrambleRecord(span, 0);
    AccountRecord record;
    std::copy(span.begin(), span.end(), record.Span().begin());
    // Only user records change; the mailing list's bytes are copied back as read.
    if (VariantOf(record) == AccountVariant::User) {
      record.Set(user::MaxMessageSize, 512);
      // Bit 0x01 is added to each user's own flags: amy's 0x84 becomes 0x85 and bob's 0x10 becomes
      // 0x11, while amy's 1500 limit stays.
      record.Set(user::ServiceFlags,
                 static_cast<std::uint8_t>(record.Get(user::ServiceFlags) | 0x01));
    }
    std::copy(record.Span().begin(), record.Span().end(), span.begin());
    ScrambleRecord(span, 0);
    expected += bytes;
  }
  const FileContent after = ReadFileBytes(users);
  ASSERT_EQ(after.outcome, ReadOutcome::Read);
  ASSERT_EQ(after.data.size(), expected.size());
  // The first differing byte is reported as its record, i divided by the record size, and its
  // offset within that record.
  for (std::size_t i = 0; i < expected.size(); ++i)
    ASSERT_EQ(after.data[i], expected[i]) << "record " << i / kAccountRecordSize << " byte "
                                          << i % kAccountRecordSize;
}

// Switching a stored user between POP3 and IMAP offers to move its messages
// (locally; the console cannot reach the server's mailboxes remotely).
TEST_P(UserEditorTest, SwitchingBetweenPop3AndImapOffersToMoveTheMessages) {
  AddDomain("example.com");
  AccountRecord amy = User("amy");
  amy.Set(user::MailBoxPath, "example.com\\amy\\");
  Store(amy);
  Store(User("bob"));
  const std::string folder = ops().Layout().MailboxFolder("example.com\\amy\\", false, {});
  ASSERT_TRUE(EnsureFolder(folder));
  ASSERT_TRUE(WriteFileAtomic(folder + "1.tmp", "one").ok());
  // A file that is not a message shows which files move: only "1.tmp" goes into the inbox folder.
  ASSERT_TRUE(WriteFileAtomic(folder + "notes.dat", "not a message").ok());
  auto frame = Frame();
  Select(*frame, {"amy"});
  QWidget* e = frame->editor();
  const TMessageTexts& texts = strings.texts();
  // Both answers are queued before the type change: Yes to the conversion question and Ok to the
  // notice that it is done.
  prompt.QueueAnswer(PromptAnswer::Yes);
  prompt.QueueAnswer(PromptAnswer::Ok);
  SetIndex(e, "AccountType", 1);  // IMAP
  // Remotely no question is asked and the message stays where it was.
  if (GetParam()) {
    EXPECT_TRUE(prompt.shown().empty());
    EXPECT_TRUE(FileExists(folder + "1.tmp"));
    return;
  }
  ASSERT_EQ(prompt.shown().size(), 2u);
  EXPECT_EQ(prompt.shown()[0].kind, PromptKind::Question);
  EXPECT_EQ(prompt.shown()[0].text, texts.cIMAPPOPConvert);
  EXPECT_EQ(prompt.shown()[0].buttons, PromptButtons::YesNo);
  EXPECT_EQ(prompt.shown()[1].text, texts.cIMAPPOPConvertDone);
  EXPECT_FALSE(FileExists(folder + "1.tmp"));
  EXPECT_TRUE(FileExists(folder + "inbox\\1.tmp"));
  EXPECT_TRUE(FileExists(folder + "notes.dat"));
  // The new type is remembered: another IMAP type asks nothing; back to
  // POP3 asks again, and No leaves the messages where they are.
  SetIndex(e, "AccountType", 2);
  EXPECT_EQ(prompt.shown().size(), 2u);
  prompt.QueueAnswer(PromptAnswer::No);
  // Going back to POP3 asks again, and the queued No leaves the message in the inbox folder.
  SetIndex(e, "AccountType", 0);
  ASSERT_EQ(prompt.shown().size(), 3u);
  EXPECT_TRUE(FileExists(folder + "inbox\\1.tmp"));
  SetIndex(e, "AccountType", 2);
  Save(*frame);
  // Index 2 is stored as 1, while index 1 was stored as 2 in the first test.
  EXPECT_EQ(Stored()[0].Get(user::AccountType), 1);
  // With several users selected no single folder is converted.
  prompt.ClearShown();
  Select(*frame, {"bob", "amy"});  // amy shown, her mailbox IMAP
  SetIndex(frame->editor(), "AccountType", 0);
  // With two users selected the type change asks nothing and the inbox file stays.
  EXPECT_TRUE(prompt.shown().empty());
  EXPECT_TRUE(FileExists(folder + "inbox\\1.tmp"));
}

// The false run works on the local files, and the true run against an admind.
INSTANTIATE_TEST_SUITE_P(Modes, UserEditorTest, ::testing::Values(false, true), EditorModeName);

}  // namespace
}  // namespace corvanta::testing
