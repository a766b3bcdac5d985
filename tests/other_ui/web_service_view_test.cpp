// The web service page and the web site dialog, locally and against an
// admind: sites added, edited and deleted through the controls, the file
// compared byte by byte, files that could not be read never overwritten.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QCheckBox>
#include <QPointer>
#include <QRadioButton>
#include <QTreeWidget>

#include "accounts_ui/editor_fixture.h"
#include "other/ui/item_list_editor.h"
#include "other/ui/web_host_form.h"
#include "other/ui/web_service_view.h"
#include "other_ui/dialog_steps.h"
#include "platform/file_io.h"
#include "shell/ui/qt_text.h"

namespace corvanta::testing {
namespace {

// Each test builds a TWebServiceView from the fixture's env and counts the change notifications it
// sends in changes.
class WebServiceViewTest : public EditorFixture {
 protected:
  // The callback passed to the view bumps changes each time it fires; the third argument is null.
  std::unique_ptr<TWebServiceView> MakeView() {
    return std::make_unique<TWebServiceView>(
        env, [this] { ++changes; }, nullptr);
  }
  // Finds the hosts tree by its object name; Cell and Select index its top-level items by row, so
  // row 0 is the first site listed.
  static QTreeWidget* List(QWidget* view) { return Child<QTreeWidget>(view, "HostsList"); }
  static QString Cell(QWidget* view, int row, int column) {
    return List(view)->topLevelItem(row)->text(column);
  }
  static void Select(QWidget* view, int row) {
    List(view)->setCurrentItem(List(view)->topLevelItem(row));
  }
  // Plain concatenation, so this names a file inside the console config folder only if
  // ConsoleConfig() ends in a separator.
  std::string LocalFile() { return ConsoleConfig() + "webserver.cfg"; }

  int changes = 0;
};

// With no file at all, Enter lists a single fresh site shown as "[Default]" with "N" in column 3.
TEST_F(WebServiceViewTest, AddEditAndDeleteSitesOnAMissingFile) {
  auto view = MakeView();
  view->Enter();
  // A missing file starts with a fresh default site.
  ASSERT_EQ(List(view.get())->topLevelItemCount(), 1);
  EXPECT_EQ(Cell(view.get(), 0, 0), QStringLiteral("[Default]"));
  EXPECT_EQ(Cell(view.get(), 0, 3), QStringLiteral("N"));

  // The handler must be registered before the AddButton click further down, which opens the form
  // it drives.
  OnNextDialog<TWebHostForm>([](TWebHostForm* form) {
    EXPECT_TRUE(Child<QRadioButton>(form, "DefaultSettings")->isChecked());
    // Logging stays disabled while DefaultSettings is checked; UniqueSettings enables it, and
    // LogEdit in turn follows the Logging box, as UsersList follows AuthLogin.
    EXPECT_FALSE(Child(form, "Logging")->isEnabled());
    Type(form, "HostEdit", QStringLiteral("shop.example.com"));
    Type(form, "DescEdit", QStringLiteral("Shop"));
    Type(form, "PathEdit", QStringLiteral("c:\\shop\\"));
    Child<QRadioButton>(form, "UniqueSettings")->setChecked(true);
    EXPECT_TRUE(Child(form, "Logging")->isEnabled());
    EXPECT_FALSE(Child(form, "LogEdit")->isEnabled());
    Child<QCheckBox>(form, "Logging")->setChecked(true);
    EXPECT_TRUE(Child(form, "LogEdit")->isEnabled());
    Type(form, "LogEdit", QStringLiteral("c:\\logs\\shop.log"));
    EXPECT_FALSE(Child(form, "UsersList")->isEnabled());
    Child<QRadioButton>(form, "AuthLogin")->setChecked(true);
    EXPECT_TRUE(Child(form, "UsersList")->isEnabled());
    // A user whose name holds "=" is refused; then a proper one.
    OnNextDialog<TItemInputForm>([](TItemInputForm* input) {
      Type(input, "FirstEdit", QStringLiteral("a=b"));
      Type(input, "SecondEdit", QStringLiteral("pw # 1"));
      Click(input, "OKButton");
      EXPECT_TRUE(input->isVisible());
      Type(input, "FirstEdit", QStringLiteral("Ann"));
      Click(input, "OKButton");
    });
    Click(form, "UsersListAddButton");
    // The redirect target holds "=" and "?", and unlike a user name it is accepted.
    OnNextDialog<TItemInputForm>([](TItemInputForm* input) {
      Type(input, "FirstEdit", QStringLiteral("/old"));
      Type(input, "SecondEdit", QStringLiteral("http://x/?a=1"));
      Click(input, "OKButton");
    });
    Click(form, "RedirectListAddButton");
    Click(form, "OKButton");
  });
  Click(view.get(), "AddButton");
  // The new site is appended after the default one, as row 1.
  ASSERT_EQ(List(view.get())->topLevelItemCount(), 2);
  EXPECT_EQ(Cell(view.get(), 1, 0), QStringLiteral("shop.example.com"));
  EXPECT_EQ(Cell(view.get(), 1, 3), QStringLiteral("N"));
  // The only prompt is the refused user name; adding the site asks nothing.
  ASSERT_EQ(prompt.shown().size(), 1u);  // the refused user name

  // Written at once, and read back to the same sites.
  const std::string written = Bytes(LocalFile());
  // OK writes the file at once, with no separate save, and its bytes are exactly what
  // WriteWebConfig makes of the view's config.
  EXPECT_EQ(written, WriteWebConfig(view->Config()));
  const TWebConfig read = ReadWebConfig(written);
  ASSERT_EQ(read.Hosts().size(), 2u);
  const TWebHost& shop = read.Host(1);
  EXPECT_EQ(shop.Description, "Shop");
  EXPECT_TRUE(shop.Logging);
  // The user typed as "Ann" is stored as "ann".
  EXPECT_EQ(shop.AuthUsers, (std::vector<TWebPair>{{"ann", "pw # 1"}}));
  EXPECT_EQ(shop.Redirects, (std::vector<TWebPair>{{"/old", "http://x/?a=1"}}));
  EXPECT_EQ(shop, view->Config().Host(1));

  // Deleting the default site is refused without a question.
  prompt.ClearShown();
  // Row 0 is the default site, which cannot be removed, so both rows stay and no prompt is shown.
  Select(view.get(), 0);
  Click(view.get(), "DeleteButton");
  EXPECT_TRUE(prompt.shown().empty());
  EXPECT_EQ(List(view.get())->topLevelItemCount(), 2);
  // Another site goes after Yes.
  Select(view.get(), 1);
  // The answer is queued before the click, since the delete asks its question during the click.
  prompt.QueueAnswer(PromptAnswer::Yes);
  Click(view.get(), "DeleteButton");
  ASSERT_EQ(prompt.shown().size(), 1u);
  EXPECT_EQ(prompt.shown()[0].text, "Are you sure to remove this item?");
  EXPECT_EQ(List(view.get())->topLevelItemCount(), 1);
  // A deletion also rewrites the file immediately.
  EXPECT_EQ(ReadWebConfig(Bytes(LocalFile())).Hosts().size(), 1u);
}

// A file with two sites and an unknown [Custom] section; confirming each site's form unchanged
// must keep that section and the virtual dirs, and leave the file in the exact form WriteWebConfig
// gives for what ReadWebConfig reads from it.
TEST_F(WebServiceViewTest, AnEditWithoutChangesKeepsTheFile) {
  TWebConfig config;
  TWebHost site = TWebHost::Fresh();
  site.DefaultPath = "c:\\www\\";
  site.VirtualDirs = {{"docs", "d:\\docs\\"}};
  config.Add(site);
  TWebHost shop = TWebHost::Fresh();
  shop.Name = "shop";
  shop.VirtualDirs = {{"cgi", "c:\\cgi\\"}};
  config.Add(shop);
  // The extra section follows the generated text, with the same CRLF line ends.
  const std::string console_written = WriteWebConfig(config) + "[Custom]\r\nkept=1\r\n";
  ASSERT_TRUE(EnsureFolder(ConsoleConfig()));
  ASSERT_TRUE(WriteFileAtomic(LocalFile(), console_written).ok());
  auto view = MakeView();
  view->Enter();
  for (int row : {0, 1}) {
    Select(view.get(), row);
    OnNextDialog<TWebHostForm>([](TWebHostForm* form) { Click(form, "OKButton"); });
    Click(view.get(), "EditButton");
  }
  const std::string after = Bytes(LocalFile());
  EXPECT_NE(after.find("[Custom]\r\nkept=1\r\n"), std::string::npos);
  EXPECT_EQ(ReadWebConfig(after).Host(1).VirtualDirs, shop.VirtualDirs);
  // Reading and writing again reproduces the file byte for byte.
  EXPECT_EQ(WriteWebConfig(ReadWebConfig(after)), after);
}

// A folder sits at the file's path, so Enter lists no sites and Add is refused with a "could not
// be read" prompt before any form opens; the folder is left in place.
TEST_F(WebServiceViewTest, AnUnreadableFileIsNeverOverwritten) {
  // A folder where the file should be cannot be read as one.
  ASSERT_TRUE(EnsureFolder(LocalFile()));
  auto view = MakeView();
  view->Enter();
  EXPECT_EQ(List(view.get())->topLevelItemCount(), 0);
  prompt.ClearShown();
  Click(view.get(), "AddButton");  // refused before any dialog opens
  ASSERT_EQ(prompt.shown().size(), 1u);
  EXPECT_NE(prompt.shown()[0].text.find("could not be read"), std::string::npos);
  EXPECT_TRUE(FolderExists(LocalFile()));
}

TEST_F(WebServiceViewTest, SettingsFileReloadsAfterTheEditorAndFullReloadRereads) {
  auto view = MakeView();
  view->Enter();
  Click(view.get(), "SettingsFileButton");
  // The editor is found among the top-level widgets, keeping the last TEditForm seen; QPointer
  // turns null once the form is deleted instead of dangling.
  QPointer<TEditForm> editor;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* form = qobject_cast<TEditForm*>(widget)) editor = form;
  ASSERT_FALSE(editor.isNull());
  TWebConfig edited = view->Config();
  TWebHost extra = TWebHost::Fresh();
  extra.Name = "typed.example";
  edited.Add(extra);
  // The text typed is the loaded config plus one site; after Save and close the view shows it as
  // row 1.
  Text(editor)->setPlainText(FromAnsi(WriteWebConfig(edited)));
  ASSERT_TRUE(editor->Save());
  EXPECT_TRUE(CloseAndDelete(editor));
  ASSERT_EQ(List(view.get())->topLevelItemCount(), 2);
  EXPECT_EQ(Cell(view.get(), 1, 0), QStringLiteral("typed.example"));

  // Another file in place: Enter keeps what is loaded until the full reload.
  ASSERT_TRUE(WriteFileAtomic(LocalFile(), "[Settings]\r\nDefaultPath=e:\\\r\n").ok());
  // Forget drops what is loaded so that Enter rereads the file; column 2 then shows the new file's
  // DefaultPath.
  view->Forget();
  view->Enter();
  EXPECT_EQ(List(view.get())->topLevelItemCount(), 1);
  EXPECT_EQ(Cell(view.get(), 0, 2), QStringLiteral("e:\\"));
}

// After LogOnRemote the file is read from and written to the server's config folder; the added
// site lands there and no local copy is made.
TEST_F(WebServiceViewTest, RemoteSitesAreEditedOnTheServer) {
  LogOnRemote();
  TWebConfig config;
  config.Add(TWebHost::Fresh());
  ServerWrite("webserver.cfg", WriteWebConfig(config));
  auto view = MakeView();
  view->Enter();
  ASSERT_EQ(List(view.get())->topLevelItemCount(), 1);
  OnNextDialog<TWebHostForm>([](TWebHostForm* form) {
    Type(form, "HostEdit", QStringLiteral("remote.example"));
    Click(form, "OKButton");
  });
  Click(view.get(), "AddButton");
  const std::string server_file = Bytes(ServerConfig() + "webserver.cfg");
  EXPECT_EQ(server_file, WriteWebConfig(view->Config()));
  // Index 1, because the fresh default site holds index 0.
  EXPECT_EQ(ReadWebConfig(server_file).FindHost("remote.example"), 1);
  EXPECT_FALSE(FileExists(ConsoleConfig() + "webserver.cfg"));  // no copy left behind

  // A failed download leaves nothing to save over the server's file.
  server->Server().Stop();
  // With the server stopped, Forget and Enter leave no sites loaded, and Add must not write that
  // empty list over the server's file.
  view->Forget();
  prompt.ClearShown();
  view->Enter();
  EXPECT_EQ(List(view.get())->topLevelItemCount(), 0);
  Click(view.get(), "AddButton");
  EXPECT_EQ(Bytes(ServerConfig() + "webserver.cfg"), server_file);
}

}  // namespace
}  // namespace corvanta::testing
