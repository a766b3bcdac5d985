// The shared folders page, its item dialog and the access control list
// dialog, locally and against an admind, with the files compared byte by
// byte.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QTreeWidget>

#include "accounts_ui/editor_fixture.h"
#include "other/ui/access_control_list_form.h"
#include "other/ui/shared_folders_view.h"
#include "other_ui/dialog_steps.h"
#include "platform/file_io.h"
#include "shell/ui/qt_text.h"

namespace corvanta::testing {
namespace {

class SharedFoldersViewTest : public EditorFixture {
 protected:
  // The page's change callback counts into changes.
  std::unique_ptr<TSharedFoldersForm> MakeView() {
    return std::make_unique<TSharedFoldersForm>(
        env, [this] { ++changes; }, nullptr);
  }
  static QTreeWidget* List(QWidget* view) { return Child<QTreeWidget>(view, "List"); }
  static QString Cell(QWidget* view, int row, int column) {
    return List(view)->topLevelItem(row)->text(column);
  }
  std::string MailDir() { return env.layout->Paths.MailDir; }

  int changes = 0;
};

TEST_F(SharedFoldersViewTest, AddEditAndDeleteLines) {
  const std::string file = ConsoleConfig() + "sharedimap.dat";
  ASSERT_TRUE(EnsureFolder(ConsoleConfig()));
  // The first field holds the address and, after a backslash, a folder; the blank line is not
  // listed.
  ASSERT_TRUE(WriteFileAtomic(file, "joe@a.com\\other;Team;\r\n\r\n").ok());
  auto view = MakeView();
  view->Enter();
  ASSERT_EQ(List(view.get())->topLevelItemCount(), 1);
  // Column 0 shows the name and column 1 the address without its folder.
  EXPECT_EQ(Cell(view.get(), 0, 0), QStringLiteral("Team"));
  EXPECT_EQ(Cell(view.get(), 0, 1), QStringLiteral("joe@a.com"));

  OnNextDialog<TSharedFolderItemForm>([this](TSharedFolderItemForm* form) {
    // The folder part of the first field shows in its own edit.
    EXPECT_EQ(Child<QLineEdit>(form, "FolderEdit")->text(), QStringLiteral("other"));
    EXPECT_EQ(Child<QLineEdit>(form, "DomainEdit")->text(), QString());
    Type(form, "FolderEdit", QStringLiteral("   "));  // blanks only: not written
    // A "\" in the account is refused, and the dialog stays.
    Type(form, "IMAPEdit", QStringLiteral("joe\\x"));
    Click(form, "OKButton");
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(prompt.shown().back().kind, PromptKind::Warning);
    Type(form, "IMAPEdit", QStringLiteral("joe@a.com"));
    Click(form, "OKButton");
  });
  Click(view.get(), "EditButton");
  // The rewritten line drops the all-blank folder, and the old file's blank line is gone as well.
  EXPECT_EQ(Bytes(file), "joe@a.com;Team;\r\n");

  OnNextDialog<TSharedFolderItemForm>([](TSharedFolderItemForm* form) {
    Type(form, "IMAPEdit", QStringLiteral("ann@a.com"));
    Type(form, "NameEdit", QStringLiteral("Sales"));
    Type(form, "DomainEdit", QStringLiteral("a.com"));
    Click(form, "OKButton");
  });
  Click(view.get(), "AddButton");
  // Lines are account;name;domain in list order, each ended by CRLF.
  EXPECT_EQ(Bytes(file), "joe@a.com;Team;\r\nann@a.com;Sales;a.com\r\n");
  EXPECT_EQ(List(view.get())->currentItem(), List(view.get())->topLevelItem(1));

  // Each delete takes one queued Yes; deleting the last line deletes the file, and with nothing
  // selected Edit is disabled.
  prompt.QueueAnswer(PromptAnswer::Yes);
  Click(view.get(), "DeleteButton");
  prompt.QueueAnswer(PromptAnswer::Yes);
  Click(view.get(), "DeleteButton");
  EXPECT_FALSE(FileExists(file));
  EXPECT_FALSE(Child(view.get(), "EditButton")->isEnabled());
}

TEST_F(SharedFoldersViewTest, AccessControlListOfAnAddressWithoutAccount) {
  const std::string acl = MailDir() + "a.com\\joe\\acl.dat";
  ASSERT_TRUE(EnsureFolder(MailDir() + "a.com\\joe\\"));
  // Each line is an account followed by folder=rights pairs; "Inbox/Team" must match the dialog's
  // "inbox\team", so folder names compare without regard to case or separator, and only ann is
  // listed.
  ASSERT_TRUE(WriteFileAtomic(acl, "ann@a.com,Inbox/Team=lr,x=a\r\nbob,other=l\r\n").ok());
  {
    TAccessControlListForm form(env, "joe@a.com", "inbox\\team", nullptr);
    form.Open();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Access Control List - [inbox\\team]"));
    QTreeWidget* list = Child<QTreeWidget>(&form, "List");
    ASSERT_EQ(list->topLevelItemCount(), 1);
    // ann's "lr" checks Read and leaves Write off.
    EXPECT_TRUE(Child<QCheckBox>(&form, "ReadBox")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(&form, "WriteBox")->isChecked());
    EXPECT_FALSE(Child(&form, "AddButton")->isEnabled());
    // A rights box rewrites the selected entry.
    Child<QCheckBox>(&form, "WriteBox")->click();
    EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("lrw"));
    // Replace moves the rights to another account.
    Child<QComboBox>(&form, "AccountEdit")->setCurrentText(QStringLiteral("anyone"));
    ASSERT_TRUE(Child(&form, "ReplaceButton")->isEnabled());
    Click(&form, "ReplaceButton");
    // Replace drops ann's pair for this folder but keeps her "x=a", and appends a line for
    // "anyone" with the folder as the dialog names it and the rights "lrw".
    EXPECT_EQ(form.WorkingText(), "ann@a.com,x=a\r\nbob,other=l\r\nanyone,inbox\\team=lrw\r\n");
    form.reject();  // Cancel leaves the file as it was
  }
  EXPECT_EQ(Bytes(acl), "ann@a.com,Inbox/Team=lr,x=a\r\nbob,other=l\r\n");

  TAccessControlListForm form(env, "joe@a.com", "Team", nullptr);
  // On this form bob gets a lookup-only entry, which Delete then removes; his existing "other=l"
  // line is untouched in the final file.
  form.Open();
  Child<QComboBox>(&form, "AccountEdit")->setCurrentText(QStringLiteral("bob"));
  Child<QCheckBox>(&form, "LookupBox")->setChecked(true);
  Click(&form, "AddButton");
  prompt.QueueAnswer(PromptAnswer::Yes);
  Click(&form, "DeleteButton");
  Child<QComboBox>(&form, "AccountEdit")->setCurrentText(QStringLiteral("a,b"));
  Click(&form, "AddButton");  // a separator in the name is refused
  EXPECT_EQ(prompt.shown().back().kind, PromptKind::Warning);
  Child<QComboBox>(&form, "AccountEdit")->setCurrentText(QStringLiteral("carl"));
  // carl with Administer alone is appended as "carl,Team=a" when OK saves the file.
  Child<QCheckBox>(&form, "AdministerBox")->setChecked(true);
  Click(&form, "AddButton");
  Click(&form, "OKButton");
  EXPECT_EQ(Bytes(acl), "ann@a.com,Inbox/Team=lr,x=a\r\nbob,other=l\r\ncarl,Team=a\r\n");
}

TEST_F(SharedFoldersViewTest, AnAddressOutsideTheMailFolderIsRefused) {
  // A ".." user part would lead outside the mail folder; Open reports an error and leaves the form
  // read-only, and OK must not create the domain folder.
  TAccessControlListForm form(env, "..@a.com", "Team", nullptr);
  form.Open();
  EXPECT_TRUE(form.ReadOnly());
  EXPECT_EQ(prompt.shown().back().kind, PromptKind::Error);
  Child<QComboBox>(&form, "AccountEdit")->setCurrentText(QStringLiteral("bob"));
  EXPECT_FALSE(Child(&form, "AddButton")->isEnabled());
  Click(&form, "OKButton");
  EXPECT_FALSE(FolderExists(MailDir() + "a.com\\"));
}

TEST_F(SharedFoldersViewTest, RemotePageAndAccessControlList) {
  LogOnRemote();
  const std::string mail = server->Installation().layout.Paths.MailDir;
  auto view = MakeView();
  view->Enter();
  // The item dialog opens the ACL dialog, so the ACL step is queued inside the item step, before
  // EditAccess is clicked.
  OnNextDialog<TSharedFolderItemForm>([](TSharedFolderItemForm* form) {
    Type(form, "IMAPEdit", QStringLiteral("joe@a.com"));
    Type(form, "NameEdit", QStringLiteral("Team"));
    OnNextDialog<TAccessControlListForm>([](TAccessControlListForm* acl) {
      Child<QComboBox>(acl, "AccountEdit")->setCurrentText(QStringLiteral("ann"));
      Child<QCheckBox>(acl, "LookupBox")->setChecked(true);
      Click(acl, "AddButton");
      Click(acl, "OKButton");
    });
    Click(form, "EditAccess");
    Click(form, "OKButton");
  });
  Click(view.get(), "AddButton");
  EXPECT_EQ(Bytes(ServerConfig() + "sharedimap.dat"), "joe@a.com;Team;\r\n");
  // Both files go to the server: the list to its config folder and the ACL to its mail folder,
  // with Lookup written as the right "l".
  EXPECT_EQ(Bytes(mail + "a.com\\joe\\acl.dat"), "ann,Team=l\r\n");
  EXPECT_FALSE(FileExists(ConsoleConfig() + "sharedimap.dat"));

  // A failed download of an existing file leaves the dialog read-only.
  server->Server().Stop();
  TAccessControlListForm form(env, "joe@a.com", "Team", nullptr);
  form.Open();
  EXPECT_TRUE(form.ReadOnly());
}

}  // namespace
}  // namespace corvanta::testing
