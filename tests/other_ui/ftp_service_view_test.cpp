// The FTP service page and its dialogs, locally and against an admind: a
// site with a user, a path permission and a synchronisation job made
// through the controls, the file compared byte by byte.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTreeWidget>

#include "accounts_ui/editor_fixture.h"
#include "other/ui/ftp_forms.h"
#include "other/ui/ftp_service_view.h"
#include "other/ui/item_list_editor.h"
#include "other_ui/dialog_steps.h"
#include "platform/file_io.h"

namespace corvanta::testing {
namespace {

// Each view gets the fixture's environment, a change callback that does nothing and no parent, and
// is owned by the returned unique_ptr.
class FTPServiceViewTest : public EditorFixture {
 protected:
  std::unique_ptr<TFTPServiceView> MakeView() {
    return std::make_unique<TFTPServiceView>(
        env, [] {}, nullptr);
  }
  static QTreeWidget* List(QWidget* view) { return Child<QTreeWidget>(view, "SitesList"); }
};

// Fills the site dialog: a user with one path, a job, an alias.
void FillSite(TFTPServiceItemForm* form) {
  Type(form, "HostEdit", QStringLiteral("main"));
  // The path is typed without a trailing backslash; the site read back from the file holds
  // "c:\ftp\".
  Type(form, "PathEdit", QStringLiteral("c:\\ftp"));
  // Two addresses joined by "; " are expected back as two separate BindIPs entries without the
  // blank.
  Type(form, "IPEdit", QStringLiteral("10.0.0.1; 10.0.0.2"));
  EXPECT_FALSE(Child(form, "LogEdit")->isEnabled());
  // The "&", "<", ">" and the bare newline must survive the XML file; the site read back holds the
  // same text with "\r\n" as its line break.
  Child<QPlainTextEdit>(form, "WelcomeMemo")->setPlainText(QStringLiteral("Hi & <bye>\nline 2"));
  // A zero start port is expected to come back from the file as 4048.
  Type(form, "PassiveFrom", QStringLiteral("0"));
  // Each step is queued before the click that opens its dialog, because the click enters the
  // dialog's modal loop and only there does the zero-time timer fire.
  OnNextDialog<TFTPUserForm>([](TFTPUserForm* user) {
    Type(user, "UserEdit", QStringLiteral("joe"));
    Type(user, "PassEdit", QStringLiteral("s#cret"));
    Child<QComboBox>(user, "TypeCombo")->setCurrentIndex(2);
    auto* paths = Child<QTreeWidget>(user, "PathsList");
    ASSERT_EQ(paths->topLevelItemCount(), 1);  // a new user starts with "/"
    paths->setCurrentItem(paths->topLevelItem(0));
    OnNextDialog<TFTPPermissionsForm>([](TFTPPermissionsForm* permissions) {
      // Typed with a backslash and capitals, the path is expected in the list in lower case with
      // "/".
      Type(permissions, "PathEdit", QStringLiteral("Pub\\In"));
      Child<QCheckBox>(permissions, "Read")->setChecked(true);
      Child<QCheckBox>(permissions, "MakeDir")->setChecked(true);
      Click(permissions, "OKButton");
    });
    Click(user, "PathsListEditButton");
    EXPECT_EQ(paths->topLevelItem(0)->text(0), QStringLiteral("pub/in"));
    Click(user, "OKButton");
  });
  Click(form, "UsersListAddButton");
  OnNextDialog<TFTPSyncForm>([](TFTPSyncForm* sync) {
    // A new job starts with every 1 and at 00:00, and its time field stays disabled until a
    // schedule that uses it, here "Once", is chosen.
    EXPECT_EQ(Child<QLineEdit>(sync, "EveryEdit")->text(), QStringLiteral("1"));
    EXPECT_EQ(Child<QLineEdit>(sync, "AtEdit")->text(), QStringLiteral("00:00"));
    EXPECT_FALSE(Child(sync, "AtEdit")->isEnabled());
    Type(sync, "DescEdit", QStringLiteral("mirror"));
    Child<QRadioButton>(sync, "Disabled")->setChecked(true);
    // "Once" is stored as ScheduleType 1, and "7:05" is split into hour 7 and minute 5.
    EXPECT_FALSE(Child(sync, "Su")->isEnabled());
    Child<QRadioButton>(sync, "Once")->setChecked(true);
    Type(sync, "AtEdit", QStringLiteral("7:05"));
    Click(sync, "OKButton");
  });
  Click(form, "SyncListAddButton");
  // The first field is the alias and the second its folder, stored as the pair {"pub", "d:\pub\"}.
  OnNextDialog<TItemInputForm>([](TItemInputForm* input) {
    Type(input, "FirstEdit", QStringLiteral("pub"));
    Type(input, "SecondEdit", QStringLiteral("d:\\pub\\"));
    Click(input, "OKButton");
  });
  Click(form, "AliasListAddButton");
  Click(form, "OKButton");
}

TEST_F(FTPServiceViewTest, AddsASiteWithUserPermissionAndJob) {
  auto view = MakeView();
  view->Enter();
  EXPECT_EQ(List(view.get())->topLevelItemCount(), 0);
  OnNextDialog<TFTPServiceItemForm>(FillSite);
  Click(view.get(), "AddButton");
  ASSERT_EQ(List(view.get())->topLevelItemCount(), 1);
  // The add saves at once, so the file's bytes must equal a fresh serialization of the view's
  // config, and parsing them must give an equal config.
  const std::string written = Bytes(ConsoleConfig() + "ftpserver.cfg");
  EXPECT_EQ(written, WriteFtpConfig(view->Config()));
  const TFTPConfig read = ReadFtpConfig(written);
  EXPECT_EQ(read, view->Config());
  ASSERT_EQ(read.Sites.size(), 1u);
  const TFTPService& site = read.Sites[0];
  EXPECT_EQ(site.Path, "c:\\ftp\\");
  EXPECT_EQ(site.Welcome, "Hi & <bye>\r\nline 2");
  EXPECT_EQ(site.PassiveFrom, 4048);
  EXPECT_EQ(site.BindIPs, (std::vector<std::string>{"10.0.0.1", "10.0.0.2"}));
  ASSERT_EQ(site.Users.size(), 1u);
  EXPECT_EQ(site.Users[0].Pass, "s#cret");
  EXPECT_EQ(site.Users[0].Type, 2);
  const TFTPPermission& permission = site.Users[0].Permissions.at(0);
  EXPECT_EQ(permission.Path, "pub/in");
  EXPECT_TRUE(permission.Flags[kFtpRead]);
  EXPECT_TRUE(permission.Flags[kFtpMakeDir]);
  EXPECT_FALSE(permission.Flags[kFtpWrite]);
  ASSERT_EQ(site.Syncs.size(), 1u);
  EXPECT_EQ(site.Syncs[0].ScheduleType, 1);
  EXPECT_EQ(site.Syncs[0].AtHour, 7);
  EXPECT_EQ(site.Syncs[0].AtMinute, 5);
  EXPECT_EQ(site.Aliases, (std::vector<TFTPAlias>{{"pub", "d:\\pub\\"}}));

  // Editing without changes gives the same bytes; Delete asks first.
  List(view.get())->setCurrentItem(List(view.get())->topLevelItem(0));
  // OK without edits must leave the file's bytes as the first write left them.
  OnNextDialog<TFTPServiceItemForm>([](TFTPServiceItemForm* form) { Click(form, "OKButton"); });
  Click(view.get(), "EditButton");
  EXPECT_EQ(Bytes(ConsoleConfig() + "ftpserver.cfg"), written);
  // Each queued answer goes to the next confirmation prompt: No keeps the site and Yes removes it.
  prompt.QueueAnswer(PromptAnswer::No);
  Click(view.get(), "DeleteButton");
  EXPECT_EQ(List(view.get())->topLevelItemCount(), 1);
  prompt.QueueAnswer(PromptAnswer::Yes);
  Click(view.get(), "DeleteButton");
  EXPECT_EQ(List(view.get())->topLevelItemCount(), 0);
  // With no site left the file holds an empty FTP element and is not deleted.
  EXPECT_EQ(Bytes(ConsoleConfig() + "ftpserver.cfg"), "<FTP/>\r\n");
}

TEST_F(FTPServiceViewTest, RemoteSitesAreEditedOnTheServer) {
  LogOnRemote();
  // The page does not edit the old site's QUOTA tag or the OTHER element after the FTP element,
  // and the write must keep both.
  const std::string original =
      "<FTP><HOST><NAME>old</NAME><QUOTA>5</QUOTA></HOST></FTP>\r\n<OTHER/>\r\n";
  ServerWrite("ftpserver.cfg", original);
  auto view = MakeView();
  view->Enter();
  ASSERT_EQ(List(view.get())->topLevelItemCount(), 1);
  OnNextDialog<TFTPServiceItemForm>(FillSite);
  Click(view.get(), "AddButton");
  const std::string server_file = Bytes(ServerConfig() + "ftpserver.cfg");
  EXPECT_EQ(server_file, WriteFtpConfig(view->Config()));
  EXPECT_NE(server_file.find("<QUOTA>5</QUOTA>"), std::string::npos);
  EXPECT_NE(server_file.find("<OTHER/>"), std::string::npos);
  EXPECT_EQ(ReadFtpConfig(server_file).Sites.size(), 2u);
  // A remote session writes only the server's copy.
  EXPECT_FALSE(FileExists(ConsoleConfig() + "ftpserver.cfg"));

  // With the server stopped, Forget and Enter make the page load again; no dialog step is queued,
  // and Add is expected to end at a single prompt and leave the server's file unchanged.
  server->Server().Stop();
  view->Forget();
  view->Enter();
  prompt.ClearShown();
  Click(view.get(), "AddButton");
  ASSERT_EQ(prompt.shown().size(), 1u);
  EXPECT_EQ(Bytes(ServerConfig() + "ftpserver.cfg"), server_file);
}

}  // namespace
}  // namespace corvanta::testing
