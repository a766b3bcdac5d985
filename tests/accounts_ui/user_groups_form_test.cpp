// The account defaults dialog (the lines it keeps and writes) and the User
// Groups page with its dialog: the bytes of "default.ini" and
// "usergroups.dat", and a group's settings applied to its members, locally
// and through an admind.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include "accounts/ui/account_defaults_form.h"
#include "accounts/ui/user_groups_form.h"
#include "accounts_ui/editor_fixture.h"
#include "shell/installation_seed.h"
#include "store/records/account_conversions.h"

namespace corvanta::testing {
namespace {

// Schedules `step` on a zero-delay timer, so it must be called before the call that opens the
// dialog modally; the timer then fires inside that dialog's event loop. The active modal widget is
// cast to `Dialog`, and a failed assertion only leaves the lambda. If `step` leaves the dialog
// open, it is rejected so the modal call returns and the test cannot hang.
template <typename Dialog>
void OnNext(std::function<void(Dialog*)> step) {
  QTimer::singleShot(0, [step] {
    auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    step(dialog);
    if (dialog->isVisible()) dialog->reject();
  });
}

// Looks the button up by object name, and the failure message carries that name.
void Press(QObject* owner, const char* name) {
  auto* button = owner->findChild<QPushButton*>(QString::fromLatin1(name));
  ASSERT_NE(button, nullptr) << name;
  button->click();
}

// Selects the entry whose caption matches `text` exactly, so the combo must hold such an entry.
// Passing "" picks an entry with an empty caption, which is how the tests clear an option.
void Choose(QObject* owner, const char* option, const char* text) {
  auto* combo = owner->findChild<QComboBox*>(QString::fromLatin1(option));
  ASSERT_NE(combo, nullptr) << option;
  const int index = combo->findText(QString::fromLatin1(text), Qt::MatchExactly);
  ASSERT_GE(index, 0) << text;
  combo->setCurrentIndex(index);
}

// Returns "(none)" for a missing combo, so a comparison fails with a readable value instead of
// dereferencing null.
QString Shown(QObject* owner, const char* option) {
  auto* combo = owner->findChild<QComboBox*>(QString::fromLatin1(option));
  return combo ? combo->currentText() : QStringLiteral("(none)");
}

// Types `text` into the value cell of the option captioned `label`.
void Type(QObject* owner, const char* list_name, const char* label, const char* text) {
  auto* list = owner->findChild<QTreeWidget*>(QString::fromLatin1(list_name));
  ASSERT_NE(list, nullptr);
  // Column 0 holds the caption and column 1 the value. The search stops at the first matching row,
  // and the test fails if no row matches.
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    if (list->topLevelItem(i)->text(0) != QString::fromLatin1(label)) continue;
    list->topLevelItem(i)->setText(1, QString::fromLatin1(text));
    return;
  }
  FAIL() << label;
}

// The bool parameter picks the mode: false edits the installation locally, true goes through an
// admind. In remote mode the constructor logs on and seeds the program folder before settings are
// loaded.
class UserGroupsTest : public EditorFixture, public ::testing::WithParamInterface<bool> {
 protected:
  UserGroupsTest() {
    if (GetParam()) {
      LogOnRemote();
      const Status seeded =
          SeedInstallation(CORVANTA_DATA_XML, NativePath(env.layout->Paths.ProgramDir));
      EXPECT_TRUE(seeded.ok());
    }
    EXPECT_TRUE(env.operations->LoadSettings());
  }
  // The folder where written files are expected: the server's config folder in remote mode, the
  // console's in local mode.
  std::string Config() { return GetParam() ? ServerConfig() : ConsoleConfig(); }
  void WriteConfig(const std::string& name, std::string_view data) {
    ASSERT_TRUE(EnsureFolder(Config()));
    ASSERT_TRUE(WriteFileAtomic(Config() + name, data).ok());
  }
};

// Unedited lines are kept verbatim, even "LimitMailboxSize=01", which the dialog shows as Yes, and
// a value with no named choice, which is shown raw. Cleared options lose their lines, and new ones
// are appended in the order MaxMessageSize, then AuthMode, with "NT Domain" written as 1.
TEST_P(UserGroupsTest, DefaultsDialogChangesOnlyWhatWasEdited) {
  WriteConfig("default.ini",
              "; kept\r\nMailboxType=2\r\nUnknownKey=5\r\nLimitMailboxSize=01\r\n"
              "SpamFolderMode=9\r\nAdministratorAlias=admin\r\n");
  TAccountDefaultsForm form(env, nullptr);
  OnNext<TAccountDefaultsForm>([](TAccountDefaultsForm* dialog) {
    EXPECT_EQ(Shown(dialog, "MailboxType"), QStringLiteral("IMAP"));
    EXPECT_EQ(Shown(dialog, "LimitMailboxSize"), QStringLiteral("Yes"));
    EXPECT_EQ(Shown(dialog, "SpamFolderMode"), QStringLiteral("9"));
    Choose(dialog, "MailboxType", "");
    Choose(dialog, "AuthMode", "NT Domain");
    Type(dialog, "AccountsEditor", "Max message size (kB)", "2048");
    Type(dialog, "DomainsEditor", "Administrator's alias", "");
    Press(dialog, "OKButton");
  });
  // The form is opened on the console's path in both modes, but the bytes are checked under
  // Config(), so in remote mode the write has to reach the server's folder.
  EXPECT_TRUE(
      form.Open(ConsoleConfig() + "default.ini", kDefaultsDomainsPage | kDefaultsUsersPage, false));
  EXPECT_EQ(Bytes(Config() + "default.ini"),
            "; kept\r\nUnknownKey=5\r\nLimitMailboxSize=01\r\nSpamFolderMode=9\r\n"
            "MaxMessageSize=2048\r\nAuthMode=1\r\n");

  // Clearing the last option deletes the file.
  WriteConfig("default.ini", "MailboxType=2\r\n");
  // This is queued before `again.Open`, which shows the dialog that it drives.
  OnNext<TAccountDefaultsForm>([](TAccountDefaultsForm* dialog) {
    Choose(dialog, "MailboxType", "");
    Press(dialog, "OKButton");
  });
  TAccountDefaultsForm again(env, nullptr);
  EXPECT_TRUE(again.Open(ConsoleConfig() + "default.ini", kDefaultsUsersPage, false));
  EXPECT_EQ(Bytes(Config() + "default.ini"), "(absent)");
}

TEST_P(UserGroupsTest, AddedGroupIsWrittenAndAppliedToItsMembers) {
  Operations& ops = *env.operations;
  // In remote mode the domain is created through admind. In local mode it is added to the table
  // and saved directly.
  if (GetParam()) {
    ASSERT_TRUE(ops.CheckNewDomain("example"));
    ASSERT_TRUE(ops.RefreshDomainTable());
  } else {
    ASSERT_TRUE(ops.Domains().AddDomain("example"));
    ASSERT_TRUE(ops.SaveSettings());
  }
  AccountRecord user = NewAccountRecord(AccountVariant::User);
  user.Set(account::common::Alias, "joe");
  ASSERT_TRUE(ops.SaveAccount(0, user, -1).has_value());

  TUserGroupsForm page(env, nullptr);
  page.Enter();
  // The inner OnNext is queued before SettingsButton opens the defaults dialog, so it runs in that
  // nested modal loop. The items text has a blank line and padding, and the expected file shows
  // both dropped and the name trimmed.
  OnNext<TUserGroupItemForm>([](TUserGroupItemForm* dialog) {
    dialog->findChild<QLineEdit*>(QStringLiteral("NameEdit"))->setText(QStringLiteral("Staff"));
    dialog->findChild<QPlainTextEdit*>(QStringLiteral("Items"))
        ->setPlainText(QStringLiteral("example\n\n  joe@example \n"));
    OnNext<TAccountDefaultsForm>([](TAccountDefaultsForm* defaults) {
      Choose(defaults, "ServicesAccessSMTP", "No");
      Press(defaults, "OKButton");
    });
    Press(dialog, "SettingsButton");
    Press(dialog, "OKButton");
  });
  page.AddClick();
  // Each group is a bracketed section with an encoded Settings line, then one member per line,
  // then a blank line.
  EXPECT_EQ(
      Bytes(Config() + "usergroups.dat"),
      "[Staff]\r\nSettings=U2VydmljZXNBY2Nlc3NTTVRQPTANCg==\r\nexample\r\njoe@example\r\n\r\n");
  // Walking the domain shows that saving the group already applied its settings to the member,
  // setting bit 0x02 of its service flags.
  ASSERT_TRUE(ops.BeginAccounts("example", 0, {}));
  const auto joe = ops.NextAccount();
  ops.EndAccounts();
  ASSERT_TRUE(joe.has_value());
  EXPECT_EQ(joe->record.Get(account::user::ServiceFlags) & 0x02, 0x02);

  // A new page reads the groups back; deleting the last one deletes the file.
  TUserGroupsForm again(env, nullptr);
  again.Enter();
  ASSERT_EQ(again.Groups().size(), 1u);
  EXPECT_EQ(again.Groups()[0].items, (std::vector<std::string>{"example", "joe@example"}));
  // Answers the deletion prompt, because the page asks for confirmation before removing the group.
  prompt.QueueAnswer(PromptAnswer::Yes);
  again.DeleteClick();
  EXPECT_EQ(Bytes(Config() + "usergroups.dat"), "(absent)");
}

// Gives the instances readable names, so the two modes show as Local and Remote.
std::string ModeName(const ::testing::TestParamInfo<bool>& mode) {
  return mode.param ? "Remote" : "Local";
}
INSTANTIATE_TEST_SUITE_P(Modes, UserGroupsTest, ::testing::Values(false, true), ModeName);

}  // namespace
}  // namespace corvanta::testing
