// The accounts panel: the tree of a prepared installation, paging, the
// account search, deleting one or several accounts (with their folders),
// cut and paste across domains and make primary, locally and against an
// admind; and the Accounts menu's items following the selection.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTreeView>

#include "accounts/ui/frame_accounts.h"
#include "admind/admind_test_support.h"
#include "platform/file_io.h"
#include "platform/win_path.h"
#include "shell/ui/qt_text.h"
#include "shell_ui/console_fixture.h"
#include "store/records/account_conversions.h"

namespace corvanta::testing {
namespace {

using Strings = std::vector<std::string>;

// Each test runs twice by its bool parameter: false edits the fixture's own installation, true
// starts an admind, logs a console on to it and edits the server's installation through the link.
class FrameAccountsTest : public ConsoleFixture, public ::testing::WithParamInterface<bool> {
 protected:
  FrameAccountsTest() {
    // A large page size keeps every account of these small installations in one window; the paging
    // test shrinks it through the spin box.
    options.Set(console_option_fields::ShowUsersEdit, 1000);
    // Remote mode loads settings through the remote Operations, so the domain table it holds is
    // the server's.
    if (GetParam()) {
      server = std::make_unique<AdmindServer>();
      console = std::make_unique<ConsoleSide>();
      EXPECT_TRUE(console->LogOn(server->Port()));
      remote = std::make_unique<Operations>(console->link, console->installation->store,
                                            console->installation->channel, local.messages);
      remote->SetRemoteMode(true);
      EXPECT_TRUE(remote->LoadSettings());
    } else {
      EXPECT_TRUE(local.operations.LoadSettings());  // saving needs a load first
    }
    // The environment is always built from the local source; only its operations pointer is
    // switched, so the frame acts on whichever side ops() names.
    env = Environment(local.source);
    env.operations = &ops();
  }

  // Remote wins whenever it was created, which the constructor does only for the true parameter.
  Operations& ops() { return remote ? *remote : local.operations; }
  std::string Config() {
    return remote ? server->Installation().layout.Paths.ConfigDir : layout.Paths.ConfigDir;
  }
  // Mailbox folders are checked on the machine that owns the accounts: the server's mail folder in
  // remote mode, the fixture's locally.
  std::string Mail() {
    return remote ? server->Installation().layout.Paths.MailDir : layout.Paths.MailDir;
  }
  // Remotely the domain is created by the server and the table is refreshed so Domains() sees it;
  // locally it is added to the loaded table and written back with SaveSettings.
  void AddDomain(std::string_view name) {
    if (remote) {
      ASSERT_TRUE(ops().CheckNewDomain(name));
      ASSERT_TRUE(ops().RefreshDomainTable());
    } else {
      ASSERT_TRUE(ops().Domains().AddDomain(name));
      ASSERT_TRUE(ops().SaveSettings());
    }
  }
  // The mailbox path is stored as given, relative or a lone backslash; the test fails at once if
  // SaveAccount yields no value.
  void AddUser(int domain, std::string_view alias, std::string_view mailbox = {}) {
    AccountRecord record = NewAccountRecord(AccountVariant::User);
    record.Set(account::common::Alias, alias);
    record.Set(account::user::MailBoxPath, mailbox);
    ASSERT_TRUE(ops().SaveAccount(domain, record, -1).has_value());
  }
  // The progress callback always answers true, so no walk is ever cancelled unless a test replaces
  // it; Enter fills the tree.
  std::unique_ptr<TFrameAccounts> Frame() {
    auto frame = std::make_unique<TFrameAccounts>(env, options);
    frame->SetProgressOverride([](int, int) { return true; });
    frame->Enter();
    return frame;
  }
  // The texts of the children of `parent`, loading a domain's accounts.
  static Strings Texts(TFrameAccounts& frame, const QModelIndex& parent = {}) {
    TAccountsModel& model = frame.model();
    if (parent.isValid()) frame.view()->expand(parent);
    Strings texts;
    for (int r = 0; r < model.rowCount(parent); ++r)
      texts.push_back(ToAnsi(model.index(r, 0, parent).data().toString()));
    return texts;
  }
  // Category row 0 is "Users", the first child listed under a domain; both the domain and the
  // category are expanded so the account rows are loaded.
  static QModelIndex Users(TFrameAccounts& frame, int domain_row) {
    frame.view()->expand(frame.model().DomainIndex(domain_row));
    const QModelIndex users = frame.model().CategoryIndex(domain_row, 0);
    frame.view()->expand(users);
    return users;
  }
  // Selects the children of `parent` with these texts, the last one current.
  static void Select(TFrameAccounts& frame, const QModelIndex& parent, const Strings& texts) {
    QItemSelectionModel* selection = frame.view()->selectionModel();
    selection->clearSelection();
    for (int r = 0; r < frame.model().rowCount(parent); ++r) {
      const QModelIndex index = frame.model().index(r, 0, parent);
      if (std::find(texts.begin(), texts.end(), ToAnsi(index.data().toString())) == texts.end())
        continue;
      // Rows are visited in model order, so the current index ends on the last matching row of the
      // tree, not the last text in the list.
      selection->setCurrentIndex(index, QItemSelectionModel::Select);
    }
  }
  // Reads the accounts straight from the store through BeginAccounts, NextAccount and EndAccounts,
  // independent of the tree; an empty list also results when BeginAccounts fails.
  Strings UsersOnDisk(int domain) {
    Strings aliases;
    if (!ops().BeginAccounts(ops().Domains().GetDomainName(domain), 0, {}, 0)) return aliases;
    while (auto account = ops().NextAccount())
      aliases.push_back(account->record.Get(account::common::Alias));
    ops().EndAccounts();
    return aliases;
  }

  ConsoleOptions options;
  ConsoleOperations local{layout, locks, prompt, strings};
  std::unique_ptr<AdmindServer> server;
  std::unique_ptr<ConsoleSide> console;
  std::unique_ptr<Operations> remote;
  ConsoleEnvironment env;
};

// Domains keep the order they were added in, while accounts are listed sorted by the part of the
// alias before the semicolon.
TEST_P(FrameAccountsTest, TreeShowsThePreparedInstallationAndTheSelectedRecord) {
  AddDomain("main.com");
  AddDomain("branch.org");
  AddUser(0, "zed");
  AddUser(0, "amy;a.m");
  AccountRecord list = NewAccountRecord(AccountVariant::MailingList);
  list.Set(account::common::Alias, "staff");
  ASSERT_TRUE(ops().SaveAccount(0, list, -1).has_value());
  auto frame = Frame();

  EXPECT_EQ(Texts(*frame), (Strings{"main.com", "branch.org"}));
  const QModelIndex domain = frame->model().DomainIndex(0);
  EXPECT_EQ(Texts(*frame, domain),
            (Strings{"Users", "Mailing Lists", "List Servers", "Executables", "Remote Accounts",
                     "Static Routes", "Notifications", "Catalogs"}));
  const QModelIndex users = Users(*frame, 0);
  EXPECT_EQ(Texts(*frame, users), (Strings{"amy@main.com", "zed@main.com"}));
  EXPECT_EQ(Texts(*frame, frame->model().CategoryIndex(0, 1)), Strings{"staff@main.com"});

  frame->view()->setCurrentIndex(frame->model().index(0, 0, users));
  EXPECT_EQ(ToAnsi(Find<QLabel>(frame.get(), "UserNamePanel")->text()), "<amy@main.com>");
  // The alias edit shows the full stored alias, semicolon part included.
  EXPECT_EQ(ToAnsi(Find<QLineEdit>(frame.get(), "AliasEdit")->text()), "amy;a.m");
  // Three accounts: the two users and the mailing list "staff".
  EXPECT_EQ(ToAnsi(Find<QLabel>(frame.get(), "NumbUserPanel")->text()), "Accounts: 3");
  frame->view()->setCurrentIndex(frame->model().DomainIndex(1));
  EXPECT_EQ(ToAnsi(Find<QLabel>(frame.get(), "DomainLabelPanel")->text()), "branch.org");
  // No message box was raised by loading or selecting.
  EXPECT_TRUE(prompt.shown().empty());
}

// With a window of 2 and a start of 5 among six accounts only u5 is left; a start of 10, past the
// end, falls back to the first window, u0 and u1.
TEST_P(FrameAccountsTest, PagingControlsChooseTheWindowOfAccounts) {
  AddDomain("example.com");
  for (const char* alias : {"u0", "u1", "u2", "u3", "u4", "u5"}) AddUser(0, alias);
  auto frame = Frame();
  auto* show = Find<QSpinBox>(frame.get(), "ShowUsersEdit");
  auto* position = Find<QSpinBox>(frame.get(), "PositionUsersEdit");
  show->setValue(2);
  position->setValue(5);
  // setValue alone does not emit editingFinished, so the test emits it by hand.
  emit position->editingFinished();
  EXPECT_EQ(Texts(*frame, Users(*frame, 0)), Strings{"u5@example.com"});
  frame->view()->setCurrentIndex(frame->model().DomainIndex(0));
  EXPECT_EQ(ToAnsi(Find<QLabel>(frame.get(), "NumbUserPanel")->text()), "Accounts: 6");
  // The chosen start position is written back to the options.
  EXPECT_EQ(options.Get(console_option_fields::PositionUsersEdit), 5);
  position->setValue(10);
  emit position->editingFinished();
  EXPECT_EQ(Texts(*frame, Users(*frame, 0)), (Strings{"u0@example.com", "u1@example.com"}));
}

// Mailbox paths are relative to the mail folder; d's lone backslash would name the mail folder
// itself.
TEST_P(FrameAccountsTest, DeletesOneOrSeveralAccountsWithTheirFolders) {
  AddDomain("example.com");
  AddUser(0, "a", "example.com\\a\\");
  AddUser(0, "b", "example.com\\b\\");
  AddUser(0, "c", "example.com\\c\\");
  AddUser(0, "d", "\\");
  for (const char* name : {"a", "b", "c"})
    ASSERT_TRUE(EnsureFolder(Mail() + "example.com\\" + name + "\\"));
  auto frame = Frame();
  QModelIndex users = Users(*frame, 0);

  // Cancel deletes nothing; No skips the node.
  Select(*frame, users, {"a@example.com"});
  // The answer is queued on the delete dialog before DeleteSelected asks it; Cancel and No both
  // leave all four accounts.
  frame->delete_form()->QueueAnswer(DeleteAnswer::Cancel);
  frame->DeleteSelected();
  Select(*frame, users, {"b@example.com"});
  frame->delete_form()->QueueAnswer(DeleteAnswer::No);
  frame->DeleteSelected();
  EXPECT_EQ(UsersOnDisk(0).size(), 4u);

  // Two selected, "All" at the first question; the directory box checked.
  Select(*frame, users, {"a@example.com", "c@example.com"});
  // With two accounts selected, All answers for both, and the checked box removes their folders, a
  // and c, while b's stays.
  Find<QCheckBox>(frame->delete_form(), "DeleteDir")->setChecked(true);
  frame->delete_form()->QueueAnswer(DeleteAnswer::All);
  frame->DeleteSelected();
  EXPECT_EQ(UsersOnDisk(0), (Strings{"b", "d"}));
  EXPECT_FALSE(FolderExists(Mail() + "example.com\\a\\"));
  EXPECT_FALSE(FolderExists(Mail() + "example.com\\c\\"));
  EXPECT_TRUE(FolderExists(Mail() + "example.com\\b\\"));
  // The index is fetched again because the tree was rebuilt by the deletion.
  users = Users(*frame, 0);
  EXPECT_EQ(Texts(*frame, users), (Strings{"b@example.com", "d@example.com"}));
  // The delete dialog's choice is remembered in the options as 1.
  EXPECT_EQ(options.Get(console_option_fields::DeleteAccountOption), 1);

  // A single backslash as the mailbox path never deletes a folder: said so.
  Select(*frame, users, {"d@example.com"});
  frame->delete_form()->QueueAnswer(DeleteAnswer::Yes);
  frame->DeleteSelected();
  EXPECT_EQ(UsersOnDisk(0), Strings{"b"});
  // The one message shown mentions the backslash path rather than deleting anything.
  ASSERT_EQ(prompt.shown().size(), 1u);
  EXPECT_NE(prompt.shown()[0].text.find("\\"), std::string::npos);
  EXPECT_TRUE(FolderExists(Mail() + "example.com\\b\\"));
  // The position of the account left is still right: it deletes itself.
  Select(*frame, Users(*frame, 0), {"b@example.com"});
  frame->delete_form()->QueueAnswer(DeleteAnswer::Yes);
  frame->DeleteSelected();
  EXPECT_TRUE(UsersOnDisk(0).empty());
}

// Cut asks the delete dialog (answered Yes) and removes the account from the source domain; Paste
// adds it to the domain made current.
TEST_P(FrameAccountsTest, CutAndPasteMovesAnAccountAcrossDomains) {
  AddDomain("from.com");
  AddDomain("to.com");
  AddUser(0, "joe");
  auto frame = Frame();
  Select(*frame, Users(*frame, 0), {"joe@from.com"});
  frame->delete_form()->QueueAnswer(DeleteAnswer::Yes);
  frame->CutSelected();
  EXPECT_TRUE(UsersOnDisk(0).empty());
  frame->view()->setCurrentIndex(frame->model().DomainIndex(1));
  frame->Paste();
  EXPECT_EQ(UsersOnDisk(1), Strings{"joe"});
  // The tree row of domain 1 is looked up rather than assumed, since the tree was refreshed by the
  // paste.
  const int to = frame->tree().RowOfDomain(1);
  EXPECT_EQ(Texts(*frame, Users(*frame, to)), Strings{"joe@to.com"});
  // A second paste into the same domain: the alias is taken.
  frame->Paste();
  ASSERT_EQ(prompt.shown().size(), 1u);
  EXPECT_EQ(prompt.shown()[0].text, strings.texts().cCheckAliasDuplicity);
  EXPECT_EQ(UsersOnDisk(1), Strings{"joe"});
}

// The first attempt, with a blank administrator address, shows a second message, cPostMasterError,
// and leaves first.com as domain 0.
TEST_P(FrameAccountsTest, MakePrimaryWarnsAboutABlankAdministratorAddress) {
  AddDomain("first.com");
  AddDomain("second.com");
  auto frame = Frame();
  frame->view()->setCurrentIndex(frame->model().DomainIndex(1));
  prompt.QueueAnswer(PromptAnswer::Yes);
  frame->MakePrimary();
  ASSERT_EQ(prompt.shown().size(), 2u);
  EXPECT_EQ(prompt.shown()[1].text, strings.texts().cPostMasterError);
  EXPECT_EQ(ops().Domains().GetDomainName(0), "first.com");

  // Once domain 1 has an AdminForward address, the same steps make it domain 0 and the tree lists
  // it first.
  DomainRecord record;
  record.Set(domain::AdminForward, "admin@second.com");
  ASSERT_TRUE(ops().WriteDomainRecord(record, 1));
  frame->view()->setCurrentIndex(frame->model().DomainIndex(1));
  prompt.QueueAnswer(PromptAnswer::Yes);
  frame->MakePrimary();
  EXPECT_EQ(ops().Domains().GetDomainName(0), "second.com");
  EXPECT_EQ(Texts(*frame), (Strings{"second.com", "first.com"}));
}

// "SMITH" matches john.smith and smithers regardless of case; domains without a match drop out of
// the tree, shop.net here.
TEST_P(FrameAccountsTest, FindFiltersEveryDomainAndRemembersItsTexts) {
  AddDomain("corp.com");
  AddDomain("shop.net");
  AddDomain("misc.org");
  AddUser(0, "john.smith");
  AddUser(0, "anna");
  AddUser(1, "bob");
  AddUser(2, "smithers");
  auto frame = Frame();
  int steps = 0;
  // The callback counts its calls while always answering true; at least one call per domain is
  // expected, three here.
  frame->SetProgressOverride([&steps](int, int) { return ++steps > 0; });
  options.Set(console_option_fields::FindAccountsUser, "SMITH");
  frame->search_form()->QueueAnswer(true);
  frame->Find();
  EXPECT_EQ(Texts(*frame), (Strings{"corp.com", "misc.org"}));
  EXPECT_EQ(Texts(*frame, Users(*frame, 0)), Strings{"john.smith@corp.com"});
  EXPECT_GE(steps, 3);

  // The dialog's fields are changed before Find reopens it.
  Find<QLineEdit>(frame->search_form(), "FindUserEdit")->clear();
  Find<QLineEdit>(frame->search_form(), "FindDomainEdit")->setText(QStringLiteral("shop;misc"));
  frame->search_form()->QueueAnswer(true);
  frame->Find();  // the dialog opens with the remembered texts; these replace them
  EXPECT_EQ(ToAnsi(Find<QLineEdit>(frame->search_form(), "FindUserEdit")->text()), "SMITH");
  // Cancelled during the walk: the domains found so far.
  frame->SetProgressOverride([](int done, int) { return done < 1; });
  frame->search_form()->QueueAnswer(true);
  frame->Find();
  EXPECT_EQ(Texts(*frame), Strings{"corp.com"});
}

// Names the instances Local and Remote after the parameter.
std::string ModeName(const ::testing::TestParamInfo<bool>& mode) {
  return mode.param ? "Remote" : "Local";
}
INSTANTIATE_TEST_SUITE_P(Modes, FrameAccountsTest, ::testing::Values(false, true), ModeName);

// The Accounts menu of the window: the view claims the items and enables
// them by the selection.
class AccountsMenuTest : public ConsoleFixture {};

// Builds the whole configuration window locally with joe in domain 1, shows it and runs its first
// show so the view's menu items exist, then checks the enabled state for a domain, a category and
// an account.
TEST_F(AccountsMenuTest, ItemsFollowTheSelection) {
  ConsoleOperations local{layout, locks, prompt, strings};
  ASSERT_TRUE(local.operations.LoadSettings());
  ASSERT_TRUE(local.operations.Domains().AddDomain("first.com"));
  ASSERT_TRUE(local.operations.Domains().AddDomain("second.com"));
  ASSERT_TRUE(local.operations.SaveSettings());
  AccountRecord user = NewAccountRecord(AccountVariant::User);
  user.Set(account::common::Alias, "joe");
  ASSERT_TRUE(local.operations.SaveAccount(1, user, -1).has_value());
  ConsoleEnvironment environment = Environment(local.source);
  environment.operations = &local.operations;
  auto form = std::make_unique<TConfigForm>(environment);
  AddAccountsView(*form);
  form->ShowAsPlaced();
  QCoreApplication::processEvents();
  form->RunFirstShow();
  auto* frame = Find<TFrameAccounts>(form.get(), "AccountsPanel");
  ASSERT_NE(frame, nullptr);
  frame->Enter();
  const auto item = [&form](const char* name) { return Find<QAction>(form.get(), name); };
  const auto enabled = [&item](const char* name) { return item(name)->isEnabled(); };
  struct Case {
    QModelIndex index;
    bool del, copy, primary;
  };
  // Domain 1 and its Users category are expanded so joe's row exists before the cases take its
  // index.
  frame->view()->expand(frame->model().DomainIndex(1));
  frame->view()->expand(frame->model().CategoryIndex(1, 0));
  // Only domain 0 refuses Make Primary; only the account enables Copy and Cut; the category row
  // refuses Delete.
  const Case cases[] = {
      {frame->model().DomainIndex(0), true, false, false},
      {frame->model().DomainIndex(1), true, false, true},
      {frame->model().CategoryIndex(1, 0), false, false, true},
      {frame->model().index(0, 0, frame->model().CategoryIndex(1, 0)), true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToAnsi(c.index.data().toString()));
    frame->view()->setCurrentIndex(c.index);
    EXPECT_EQ(enabled("DeleteItem"), c.del);
    EXPECT_EQ(enabled("CopyItem"), c.copy);
    EXPECT_EQ(enabled("CutItem"), c.copy);
    EXPECT_EQ(enabled("MakePrimaryItem"), c.primary);
    EXPECT_TRUE(enabled("FindItem"));
  }
  // Paste stays disabled until something is copied; the copy takes the account that the last case
  // left current.
  EXPECT_FALSE(enabled("PasteItem"));
  item("CopyItem")->trigger();
  EXPECT_TRUE(enabled("PasteItem"));
}

}  // namespace
}  // namespace corvanta::testing
