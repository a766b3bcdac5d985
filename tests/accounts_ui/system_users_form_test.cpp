// "Import Windows NT Users..." of the accounts panel (the dialog's lists and
// the accounts it creates, locally and against an admind) and the domain
// editor's "Account Defaults..." on the domain's own "default.ini".

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include "accounts/ui/account_defaults_form.h"
#include "accounts/ui/domain_editor.h"
#include "accounts/ui/frame_accounts.h"
#include "accounts/ui/system_users_form.h"
#include "accounts_ui/editor_fixture.h"
#include "admind/admind_test_support.h"
#include "shell_ui/console_fixture.h"
#include "store/records/domain_conversions.h"
#include "support/silent_messages.h"

namespace corvanta::testing {
namespace {

// Tests the Windows users import dialog of the accounts panel and the domain editor's Account
// Defaults dialog. OnNext queues a step that runs once a dialog of the given type is the active
// modal widget, since the import call and the button click block in that dialog. The parameterised
// fixture creates two domains and two accounts either in the local store or in a server folder
// that an AdmindServer then serves with the console logged on as admin; ops() picks the remote or
// local Operations, so each check reads the same way in both modes. The import list comes from a
// source set on the frame.
template <typename Dialog>
void OnNext(std::function<void(Dialog*)> step) {
  QTimer::singleShot(0, [step] {
    auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    step(dialog);
    // Rejecting a dialog the step left open lets the blocking call that showed it return.
    if (dialog->isVisible()) dialog->reject();
  });
}

void Press(QObject* owner, const char* name) {
  auto* button = owner->findChild<QPushButton*>(QString::fromLatin1(name));
  // On a missing button the ASSERT ends Press, naming the button.
  ASSERT_NE(button, nullptr) << name;
  button->click();
}

QTreeWidget* Tree(QObject* owner, const char* name) {
  return owner->findChild<QTreeWidget*>(QString::fromLatin1(name));
}

// Collects column 0 of each top-level item in list order.
QStringList Logons(QTreeWidget* list) {
  QStringList names;
  for (int i = 0; i < list->topLevelItemCount(); ++i) names << list->topLevelItem(i)->text(0);
  return names;
}

// "example.com" with the administrator the admind logs on as, and
// "example" with the user john; locally or on an admind that answers alias
// questions from its own accounts.
class SystemUsersPanelTest : public ConsoleFixture, public ::testing::WithParamInterface<bool> {
 protected:
  SystemUsersPanelTest() {
    options.Set(console_option_fields::ShowUsersEdit, 1000);
    // The parameter true selects the remote mode.
    if (GetParam()) {
      {
        FolderInstallation files(server_dir.Folder());
        LinkSession link(files.locks);
        testing::SilentMessages quiet{true};
        Operations direct(link, files.store, files.channel, quiet);
        Populate(direct);
      }
      server = std::make_unique<AdmindServer>(TestServerOptions(), server_dir.Folder(),
                                              ServerChecks::Resolver);
      console = std::make_unique<ConsoleSide>();
      // The administrator logs on by its mailbox name.
      EXPECT_TRUE(console->Connect(server->Port()));
      // 0 is the result the test expects from a successful logon.
      EXPECT_EQ(console->Login("admin", kAdminPassword), 0);
      // The remote Operations uses the console's link, store and channel; settings and the domain
      // table are then loaded so the domains are known.
      remote = std::make_unique<Operations>(console->link, console->installation->store,
                                            console->installation->channel, local.messages);
      remote->SetRemoteMode(true);
      EXPECT_TRUE(remote->LoadSettings());
      EXPECT_TRUE(remote->RefreshDomainTable());
    } else {
      EXPECT_TRUE(local.operations.LoadSettings());
      Populate(local.operations);
    }
    // env is built from local.source in both modes, but its operations point at ops(), so the
    // frame goes through the server when remote is set.
    env = Environment(local.source);
    env.operations = &ops();
  }
  // Domain 0 is example.com with admin and domain 1 is example with john; settings are saved after
  // both domains are added.
  static void Populate(Operations& direct) {
    EXPECT_TRUE(direct.Domains().AddDomain("example.com"));
    EXPECT_TRUE(direct.Domains().AddDomain("example"));
    EXPECT_TRUE(direct.SaveSettings());
    AccountRecord admin = NewAccountRecord(AccountVariant::User, std::string(kAdminPassword));
    admin.Set(account::common::Alias, "admin");
    admin.Set(account::user::Mailbox, "admin");
    admin.Set(account::user::Administrator, true);
    EXPECT_TRUE(direct.SaveAccount(0, admin, -1).has_value());
    AccountRecord john = NewAccountRecord(AccountVariant::User, "pw");
    john.Set(account::common::Alias, "john");
    john.Set(account::user::Mailbox, "john");
    EXPECT_TRUE(direct.SaveAccount(1, john, -1).has_value());
  }
  // remote is set only in the remote mode.
  Operations& ops() { return remote ? *remote : local.operations; }
  // Returns an empty list if BeginAccounts fails; otherwise reads until NextAccount returns
  // nothing, then ends the listing.
  std::vector<AccountRecord> Accounts(std::string_view domain) {
    std::vector<AccountRecord> records;
    if (!ops().BeginAccounts(domain, 0, {}, 0)) return records;
    while (auto account = ops().NextAccount()) records.push_back(account->record);
    ops().EndAccounts();
    return records;
  }
  // The progress override always returns true, and the users source returns a copy of the given
  // list.
  std::unique_ptr<TFrameAccounts> Frame(std::vector<SystemUser> users) {
    auto frame = std::make_unique<TFrameAccounts>(env, options);
    frame->SetProgressOverride([](int, int) { return true; });
    frame->SetSystemUsersSource([users] { return users; });
    frame->Enter();
    return frame;
  }

  TempDir server_dir;
  ConsoleOptions options;
  ConsoleOperations local{layout, locks, prompt, strings};
  std::unique_ptr<AdmindServer> server;
  std::unique_ptr<ConsoleSide> console;
  std::unique_ptr<Operations> remote;
  ConsoleEnvironment env;
};

TEST_P(SystemUsersPanelTest, ChosenUsersBecomeAccountsOfTheSelectedDomain) {
  auto frame = Frame(
      {{"ann", "Ann Lee"}, {"john", "John"}, {"carl", ""}, {"x@corp", "X"}, {"dora", "Dora"}});
  // RowOfDomain(1) maps domain 1, example, to its tree row, making it the target of the import.
  frame->view()->setCurrentIndex(frame->model().DomainIndex(frame->tree().RowOfDomain(1)));
  OnNext<TWinNTUsers>([](TWinNTUsers* dialog) {
    QTreeWidget* nt = Tree(dialog, "NTList");
    QTreeWidget* chosen = Tree(dialog, "ImportList");
    EXPECT_EQ(Logons(nt), (QStringList{"ann", "john", "carl", "x@corp", "dora"}));
    EXPECT_EQ(nt->topLevelItem(1)->text(1), QStringLiteral("John"));
    // Only the first user starts selected.
    EXPECT_EQ(nt->selectedItems().size(), 1);  // the first
    EXPECT_TRUE(dialog->findChild<QPushButton*>(QStringLiteral("ImportButton"))->isEnabled());
    Press(dialog, "SelectAllButton");
    Press(dialog, "AddButton");
    EXPECT_EQ(nt->topLevelItemCount(), 0);
    // After Select All and Add every user is in ImportList; item 4 is dora, whom Remove puts back.
    chosen->topLevelItem(4)->setSelected(true);  // dora goes back
    Press(dialog, "RemoveButton");
    EXPECT_EQ(Logons(chosen), (QStringList{"ann", "john", "carl", "x@corp"}));
    EXPECT_EQ(Logons(nt), (QStringList{"dora"}));
    // The combo index 3 reaches the stored AuthMode as 3.
    dialog->findChild<QComboBox*>(QStringLiteral("AuthMode"))->setCurrentIndex(3);
    Press(dialog, "ImportButton");
  });
  frame->ImportWindowsUsers();
  // john is skipped without a word; the alias check refuses "x@corp".
  ASSERT_EQ(prompt.shown().size(), 1u);
  EXPECT_EQ(prompt.shown()[0].text, "x@corp: " + strings.texts().cInvalidChar);
  const std::vector<AccountRecord> accounts = Accounts("example");
  // john was already there, x@corp was refused, so example holds john, ann and carl.
  ASSERT_EQ(accounts.size(), 3u);  // john was there already
  EXPECT_EQ(accounts[1].Get(account::common::Alias), "ann");
  EXPECT_EQ(accounts[1].Get(account::common::Name), "Ann Lee");
  EXPECT_EQ(accounts[1].Get(account::user::AuthMode), 3);
  EXPECT_EQ(accounts[1].Get(account::user::MailBoxPath), "example\\ann\\");
  // carl has an empty full name, so his name is the logon, and he still gets a non-empty password.
  EXPECT_EQ(accounts[2].Get(account::common::Name), "carl");
  EXPECT_FALSE(accounts[2].Get(account::user::Password).empty());
}

TEST_P(SystemUsersPanelTest, NoUsersLeaveImportDisabled) {
  // With an empty source, Import stays disabled and Cancel leaves example.com with admin only.
  auto frame = Frame({});
  frame->view()->setCurrentIndex(frame->model().DomainIndex(frame->tree().RowOfDomain(0)));
  OnNext<TWinNTUsers>([](TWinNTUsers* dialog) {
    EXPECT_EQ(Tree(dialog, "NTList")->topLevelItemCount(), 0);
    EXPECT_FALSE(dialog->findChild<QPushButton*>(QStringLiteral("ImportButton"))->isEnabled());
    Press(dialog, "CancelButton");
  });
  frame->ImportWindowsUsers();
  EXPECT_EQ(Accounts("example.com").size(), 1u);
}

// Names the two instances Remote and Local.
INSTANTIATE_TEST_SUITE_P(Modes, SystemUsersPanelTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) {
                           return p.param ? "Remote" : "Local";
                         });

// The domain editor's "Account Defaults...": the stored domain's own file,
// Users page only; enabled with UseAccountDefaults.
class DomainDefaultsTest : public EditorFixture {};

TEST_F(DomainDefaultsTest, AccountDefaultsButtonEditsTheDomainsFile) {
  TDomainEditor editor(env);
  editor.Show(DefaultDomainRecord(), "a.com", "", 1, false, std::nullopt);
  auto* button = editor.findChild<QPushButton*>(QStringLiteral("AccountDefButton"));
  ASSERT_NE(button, nullptr);
  // The button follows SetGlobalEnabled both ways.
  editor.SetGlobalEnabled("AccountDefButton", false);
  EXPECT_FALSE(button->isEnabled());
  editor.SetGlobalEnabled("AccountDefButton", true);
  EXPECT_TRUE(button->isEnabled());
  OnNext<TAccountDefaultsForm>([](TAccountDefaultsForm* dialog) {
    auto* pages = dialog->findChild<QTabWidget*>();
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->count(), 1);
    EXPECT_EQ(pages->tabText(0), QStringLiteral("Users"));
    auto* type = dialog->findChild<QComboBox*>(QStringLiteral("MailboxType"));
    ASSERT_NE(type, nullptr);
    type->setCurrentIndex(type->findText(QStringLiteral("IMAP")));
    Press(dialog, "OKButton");
  });
  // Choosing IMAP and pressing OK writes only the MailboxType line into a.com's own default.ini.
  button->click();
  EXPECT_EQ(Bytes(ConsoleConfig() + "a.com\\default.ini"), "MailboxType=2\r\n");

  // A new domain has no folder yet.
  editor.Show(DefaultDomainRecord(), "", "", 2, true, std::nullopt);
  EXPECT_FALSE(button->isEnabled());
}

// A defaults file the server could not send is not edited: OK would write
// the dialog's options over the lines it never read.
TEST_F(DomainDefaultsTest, UnreadableRemoteFileIsNotEdited) {
  LogOnRemote();
  server->Server().Stop();
  bool shown = false;
  QTimer::singleShot(0, [&shown] {
    if (auto* dialog = qobject_cast<TAccountDefaultsForm*>(QApplication::activeModalWidget())) {
      shown = true;
      dialog->reject();
    }
  });
  TAccountDefaultsForm form(env, nullptr);
  EXPECT_FALSE(form.Open(ConsoleConfig() + "a.com\\default.ini", kDefaultsUsersPage, false));
  // Runs the queued check if Open returned without a modal loop; shown stays false only if no
  // defaults dialog became modal.
  QCoreApplication::processEvents();
  EXPECT_FALSE(shown);
}

}  // namespace
}  // namespace corvanta::testing
