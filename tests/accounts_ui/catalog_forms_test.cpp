// The catalogs dialog and the catalog item dialog: the file written on OK,
// byte for byte, locally and through an admind; the duplicity rules and the
// data package's locked item list.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include "accounts/ui/account_editor.h"
#include "accounts/ui/catalog_forms.h"
#include "accounts_ui/editor_fixture.h"

namespace corvanta::testing {
namespace {

// Queues `step` for the next turn of the event loop. That turn comes once the dialog opened by the
// following call runs its modal loop, so OnNext must be called before that call. It takes the
// active modal widget as a Dialog, runs the step and rejects the dialog if it is still open, so
// the test's blocking call returns even after a failed check. A failed ASSERT only leaves the
// lambda.
template <typename Dialog>
void OnNext(std::function<void(Dialog*)> step) {
  QTimer::singleShot(0, [step] {
    auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    step(dialog);
    if (dialog->isVisible()) dialog->reject();
  });
}

// Finds the line edit by object name anywhere below `owner`. A missing one fails the test with the
// name in the message and leaves the helper without touching anything.
void Set(QObject* owner, const char* name, const QString& text) {
  auto* edit = owner->findChild<QLineEdit*>(QString::fromLatin1(name));
  ASSERT_NE(edit, nullptr) << name;
  edit->setText(text);
}

// Same lookup for a push button. click() runs its handlers before returning, so any dialog it
// opens must already have a queued OnNext waiting to answer it.
void Press(QObject* owner, const char* name) {
  auto* button = owner->findChild<QPushButton*>(QString::fromLatin1(name));
  ASSERT_NE(button, nullptr) << name;
  button->click();
}

class CatalogFormsTest : public EditorFixture {
 protected:
  // The catalog file on the console's side, in the a.com folder of its config directory. The
  // CatalogsButton test expects the editor to store the part after the config directory.
  std::string Path() { return ConsoleConfig() + "a.com\\00001.clg"; }
};

// Two catalogs are built through the item dialog, then the exact bytes OK writes are checked: CRLF
// lines, a blank line between blocks, '&' escaped as &amp; and each item as name|file on its own
// line.
TEST_F(CatalogFormsTest, AddsCatalogsWithItemsAndWritesTheLayout) {
  TCatalogForm form(env, Path(), nullptr);
  form.Open();
  // Queued before AddButton so it answers the item dialog that press opens.
  OnNext<TCatalogItemForm>([this](TCatalogItemForm* item) {
    Set(item, "NameEdit", QStringLiteral("Docs & more"));
    // With both fields still empty this press starts an entry; the press after the fields are
    // filled adds Readme, as the written ITEMS line shows.
    Press(item, "ItemAddButton");
    Set(item, "ItemEdit", QStringLiteral("Readme"));
    Set(item, "FileEdit", QStringLiteral("c:\\r.txt"));
    Press(item, "ItemAddButton");
    // The same item name in another case is refused and stays open.
    Press(item, "ItemAddButton");
    // README differs from Readme only in case, and the duplicity check refuses it with the message
    // checked next.
    Set(item, "ItemEdit", QStringLiteral("README"));
    Set(item, "FileEdit", QStringLiteral("x"));
    Press(item, "ItemAddButton");
    EXPECT_EQ(prompt.shown().back().text, "Please, check the item/catalog name for duplicity.");
    // The entry stays pending under the new name, so OK stores it as other|x after Readme.
    Set(item, "ItemEdit", QStringLiteral("other"));
    Press(item, "OKButton");  // completes the open add first
  });
  Press(&form, "AddButton");
  OnNext<TCatalogItemForm>([this](TCatalogItemForm* item) {
    // Spaces around the name and its case are ignored, so this matches the first catalog and OK is
    // refused with the dialog left open.
    Set(item, "NameEdit", QStringLiteral(" docs & MORE "));
    Press(item, "OKButton");
    EXPECT_TRUE(item->isVisible());
    // An empty name is refused with its own message before anything is stored.
    Set(item, "NameEdit", QString());
    Press(item, "OKButton");
    EXPECT_EQ(prompt.shown().back().text, "Catalog name must not be blank.");
    Set(item, "NameEdit", QStringLiteral("pkg"));
    // With the package box checked the item list is locked, so the add button is off. The written
    // pkg block has no ITEMS, only PATHENABLED, PACKAGE and PACKAGENAME.
    item->findChild<QCheckBox*>(QStringLiteral("PathBox"))->setChecked(true);
    item->findChild<QCheckBox*>(QStringLiteral("PackageBox"))->setChecked(true);
    EXPECT_FALSE(item->findChild<QPushButton*>(QStringLiteral("ItemAddButton"))->isEnabled());
    Set(item, "PackageFileName", QStringLiteral("p.dat"));
    Press(item, "OKButton");
  });
  Press(&form, "AddButton");
  Press(&form, "OKButton");
  EXPECT_EQ(Bytes(Path()),
            "<?xml version=\"1.0\"?>\r\n\r\n<CATALOGS>\r\n\r\n"
            "<CATALOG>\r\n<NAME>Docs &amp; more</NAME>\r\n"
            "<ITEMS>Readme|c:\\r.txt\r\nother|x\r\n</ITEMS>\r\n</CATALOG>\r\n\r\n"
            "<CATALOG>\r\n<NAME>pkg</NAME>\r\n<PATHENABLED>True</PATHENABLED>\r\n"
            "<PACKAGE>True</PACKAGE>\r\n<PACKAGENAME>p.dat</PACKAGENAME>\r\n</CATALOG>\r\n\r\n"
            "</CATALOGS>\r\n\r\n");
}

// A file that is read and left unedited is not rewritten. Its layout, with no declaration, no CRLF
// and the &#66; reference, differs from the layout OK writes. A delete confirmed with Yes and then
// dropped by Cancel also leaves it alone.
TEST_F(CatalogFormsTest, UneditedFileKeepsItsBytesAndCancelWritesNothing) {
  const std::string foreign = "<CATALOGS><CATALOG><NAME>a&#66;</NAME></CATALOG></CATALOGS>";
  ASSERT_TRUE(EnsureFolder(ConsoleConfig() + "a.com\\"));
  ASSERT_TRUE(WriteFileAtomic(Path(), foreign).ok());
  {
    TCatalogForm form(env, Path(), nullptr);
    form.Open();
    ASSERT_EQ(form.findChild<QListWidget*>(QStringLiteral("Catalogs"))->count(), 1);
    Press(&form, "OKButton");
  }
  EXPECT_EQ(Bytes(Path()), foreign);
  TCatalogForm form(env, Path(), nullptr);
  form.Open();
  prompt.QueueAnswer(PromptAnswer::Yes);
  Press(&form, "DeleteButton");
  Press(&form, "CancelButton");
  EXPECT_EQ(Bytes(Path()), foreign);
}

// Only Open reads the file: a form that was not opened (as the language
// export makes one) never writes over it.
TEST_F(CatalogFormsTest, AFormNotOpenedWritesNothing) {
  const std::string foreign = "<CATALOGS><CATALOG><NAME>kept</NAME></CATALOG></CATALOGS>";
  ASSERT_TRUE(EnsureFolder(ConsoleConfig() + "a.com\\"));
  ASSERT_TRUE(WriteFileAtomic(Path(), foreign).ok());
  // Built but not opened, the form is read-only and shows no catalogs. Its OK shows an error
  // prompt instead of writing an empty list over the file.
  TCatalogForm form(env, Path(), nullptr);
  EXPECT_TRUE(form.ReadOnly());
  EXPECT_EQ(form.findChild<QListWidget*>(QStringLiteral("Catalogs"))->count(), 0);
  Press(&form, "OKButton");
  ASSERT_FALSE(prompt.shown().empty());
  EXPECT_EQ(prompt.shown().back().kind, PromptKind::Error);
  EXPECT_EQ(Bytes(Path()), foreign);
}

// In remote mode the file is read from and written to the server's config folder, while the form
// is still given the console's path.
TEST_F(CatalogFormsTest, RemoteFileIsEditedOnTheServer) {
  LogOnRemote();
  const std::string server_path = ServerConfig() + "a.com\\00001.clg";
  ASSERT_TRUE(EnsureFolder(ServerConfig() + "a.com\\"));
  TCatalogItem existing;
  existing.Name = "one";
  // A non-empty password shows that the field reaches the item dialog intact.
  existing.Pass = "secret";
  ASSERT_TRUE(WriteFileAtomic(server_path, WriteCatalogs({existing})).ok());
  {
    TCatalogForm form(env, Path(), nullptr);
    form.Open();
    OnNext<TCatalogItemForm>([](TCatalogItemForm* item) {
      EXPECT_EQ(item->findChild<QLineEdit*>(QStringLiteral("PassEdit"))->text(),
                QStringLiteral("secret"));
      Set(item, "NameEdit", QStringLiteral("two"));
      Press(item, "OKButton");
    });
    // The file holds one catalog, which Edit opens.
    Press(&form, "EditButton");
    Press(&form, "OKButton");
  }
  // The expected bytes come from WriteCatalogs itself, so only the rename may differ.
  existing.Name = "two";
  EXPECT_EQ(Bytes(server_path), WriteCatalogs({existing}));
  EXPECT_FALSE(FileExists(Path()));  // no copy on the console's side

  // A failed download of the file leaves nothing to save.
  server->Server().Stop();
  TCatalogForm form(env, Path(), nullptr);
  form.Open();
  EXPECT_TRUE(form.ReadOnly());
}

// CatalogsButton of the catalog editor: a catalog without a file gets a new
// numbered name, kept only when the dialog ends with OK.
TEST_F(CatalogFormsTest, CatalogsButtonChoosesANewFileOnlyOnOK) {
  // An editor showing a new catalog account for a.com, which must be clean before the dialog runs.
  TAccountEditor editor(env);
  AccountRecord record;
  SetVariant(record, AccountVariant::Catalog);
  editor.Show(record, "a.com", false);
  ASSERT_FALSE(editor.Dirty());
  OnNext<TCatalogForm>([](TCatalogForm* form) { Press(form, "CancelButton"); });
  Press(&editor, "CatalogsButton");
  EXPECT_FALSE(editor.Dirty());
  EXPECT_FALSE(FileExists(Path()));

  // The inner OnNext is queued only while the catalog form is modal, so it answers the item dialog
  // that AddButton opens inside it.
  OnNext<TCatalogForm>([](TCatalogForm* form) {
    OnNext<TCatalogItemForm>([](TCatalogItemForm* item) {
      Set(item, "NameEdit", QStringLiteral("docs"));
      Press(item, "OKButton");
    });
    Press(form, "AddButton");
    Press(form, "OKButton");
  });
  Press(&editor, "CatalogsButton");
  EXPECT_TRUE(editor.Dirty());
  AccountRecord saved = record;
  // Apply puts the chosen name, relative to the config directory, into CatalogFile, and the file
  // it names holds the one catalog.
  ASSERT_TRUE(editor.Apply(saved, false).ok());
  EXPECT_EQ(saved.Get(account::catalog::CatalogFile), "a.com\\00001.clg");
  EXPECT_EQ(ReadCatalogs(Bytes(Path())).size(), 1u);
}

}  // namespace
}  // namespace corvanta::testing
