// The members dialog of a mailing list and the member dialog: the member
// file written on OK byte for byte, locally and through an admind; rights
// and separators the file cannot hold refused; a long list dialog_shown as a
// model; the mailing-list editor's Members... opening it.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

#include "accounts/ui/account_editor.h"
#include "accounts/ui/members_form.h"
#include "accounts_ui/editor_fixture.h"
#include "store/records/account_record.h"

namespace corvanta::testing {
namespace {

template <typename Dialog>
void OnNext(std::function<void(Dialog*)> step) {
  QTimer::singleShot(0, [step] {
    auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    step(dialog);
    if (dialog->isVisible()) dialog->reject();
  });
}

void Set(QObject* owner, const char* name, const QString& text) {
  auto* edit = owner->findChild<QLineEdit*>(QString::fromLatin1(name));
  ASSERT_NE(edit, nullptr) << name;
  edit->setText(text);
}

void Check(QObject* owner, const char* name, bool on) {
  auto* box = owner->findChild<QCheckBox*>(QString::fromLatin1(name));
  ASSERT_NE(box, nullptr) << name;
  box->setChecked(on);
}

bool Checked(QObject* owner, const char* name) {
  auto* box = owner->findChild<QCheckBox*>(QString::fromLatin1(name));
  return box && box->isChecked();
}

void Press(QObject* owner, const char* name) {
  auto* button = owner->findChild<QPushButton*>(QString::fromLatin1(name));
  ASSERT_NE(button, nullptr) << name;
  button->click();
}

QTreeView* List(QObject* form) {
  return form->findChild<QTreeView*>(QStringLiteral("MemberList"));
}

QString Cell(QObject* form, int row, int column) {
  QTreeView* list = List(form);
  return list->model()->data(list->model()->index(row, column)).toString();
}

void Select(QObject* form, int row) {
  QTreeView* list = List(form);
  list->setCurrentIndex(list->model()->index(row, 0));
}

class MembersFormTest : public EditorFixture {
 protected:
  std::string Path() { return ConsoleConfig() + "a.com\\news.txt"; }
  void WriteLocal(std::string_view text) {
    ASSERT_TRUE(EnsureFolder(ConsoleConfig() + "a.com\\"));
    ASSERT_TRUE(WriteFileAtomic(Path(), text).ok());
  }
};

const std::string kFile =
    "# news list\r\n"
    "john@example.com\r\n"
    "x@example.com;1\r\n"
    "\r\n"
    "ann@example.com;6;name=Ann%20Lee&lang=en\r\n"
    "odd@example.com;x;\r\n";

TEST_F(MembersFormTest, ShowsEditsAndWritesTheFile) {
  WriteLocal(kFile);
  TListMembersForm form(env, Path(), nullptr);
  form.Open();
  ASSERT_EQ(List(&form)->model()->rowCount(), 3);
  EXPECT_EQ(Cell(&form, 0, 0), QStringLiteral("john@example.com"));
  EXPECT_EQ(Cell(&form, 0, 1), QStringLiteral("RECEIVE POST "));
  EXPECT_EQ(Cell(&form, 1, 1), QStringLiteral("RECEIVE "));
  EXPECT_EQ(Cell(&form, 2, 1), QStringLiteral("POST DIGEST "));
  EXPECT_EQ(Cell(&form, 2, 2), QStringLiteral("name=Ann Lee; lang=en"));

  // x;1 (receive only) given Post too is written as the address alone.
  Select(&form, 1);
  OnNext<TMemberItemForm>([](TMemberItemForm* item) {
    EXPECT_TRUE(Checked(item, "ReadCheckbox"));
    EXPECT_FALSE(Checked(item, "PostCheckbox"));
    EXPECT_FALSE(Checked(item, "DigestCheckbox"));
    Check(item, "PostCheckbox", true);
    Press(item, "OKButton");
  });
  Press(&form, "EditButton");
  EXPECT_EQ(Cell(&form, 1, 1), QStringLiteral("RECEIVE POST "));

  // A new member starts as for an empty rights text; its value is encoded.
  OnNext<TMemberItemForm>([](TMemberItemForm* item) {
    EXPECT_TRUE(Checked(item, "ReadCheckbox"));
    EXPECT_TRUE(Checked(item, "PostCheckbox"));
    EXPECT_FALSE(Checked(item, "DigestCheckbox"));
    Set(item, "MemberEdit", QStringLiteral(" new@example.com "));
    Check(item, "DigestCheckbox", true);
    item->findChild<QPlainTextEdit*>(QStringLiteral("ParametersMemo"))
        ->setPlainText(QStringLiteral("\nnote=a b&c\n"));
    Press(item, "OKButton");
  });
  Press(&form, "AddButton");
  ASSERT_EQ(List(&form)->model()->rowCount(), 4);

  // Deleting asks first; the comment in front of john stays.
  Select(&form, 0);
  prompt.QueueAnswer(PromptAnswer::Yes);
  Press(&form, "DeleteButton");
  EXPECT_EQ(prompt.shown().back().text, "Are you sure to remove this item?");
  ASSERT_EQ(List(&form)->model()->rowCount(), 3);

  Press(&form, "OKButton");
  EXPECT_EQ(Bytes(Path()),
            "# news list\r\n"
            "x@example.com\r\n"
            "\r\n"
            "ann@example.com;6;name=Ann%20Lee&lang=en\r\n"
            "odd@example.com;x;\r\n"
            "new@example.com;7;note=a%20b%26c\r\n");
}

TEST_F(MembersFormTest, RefusesWhatTheFileCannotHold) {
  TListMembersForm form(env, Path(), nullptr);  // no file yet: an empty list
  form.Open();
  EXPECT_FALSE(form.ReadOnly());
  OnNext<TMemberItemForm>([this](TMemberItemForm* item) {
    struct Case {
      const char* address;
      bool receive, post, digest;
      const char* parameters;
    };
    const Case refused[] = {
        {"a;b@example.com", true, true, false, ""},  // the field separator
        {"", true, true, false, ""},
        {"c@example.com", false, false, true, ""},  // Digest alone reads as all three
        {"c@example.com", false, false, false, ""},
        {"c@example.com", true, true, false, "a&b=1"},
    };
    for (const Case& c : refused) {
      SCOPED_TRACE(c.address);
      prompt.ClearShown();
      Set(item, "MemberEdit", QString::fromLatin1(c.address));
      Check(item, "ReadCheckbox", c.receive);
      Check(item, "PostCheckbox", c.post);
      Check(item, "DigestCheckbox", c.digest);
      item->findChild<QPlainTextEdit*>(QStringLiteral("ParametersMemo"))
          ->setPlainText(QString::fromLatin1(c.parameters));
      Press(item, "OKButton");
      EXPECT_TRUE(item->isVisible());
      ASSERT_EQ(prompt.shown().size(), 1u);
      EXPECT_EQ(prompt.shown()[0].kind, PromptKind::Error);
    }
    Check(item, "ReadCheckbox", true);
    Check(item, "PostCheckbox", false);
    Check(item, "DigestCheckbox", true);
    item->findChild<QPlainTextEdit*>(QStringLiteral("ParametersMemo"))->clear();
    Press(item, "OKButton");
    EXPECT_FALSE(item->isVisible());
  });
  Press(&form, "AddButton");
  Press(&form, "OKButton");
  EXPECT_EQ(Bytes(Path()), "c@example.com;5;\r\n");
}

TEST_F(MembersFormTest, RemoteFileIsEditedOnTheServer) {
  LogOnRemote();
  const std::string server_path = ServerConfig() + "a.com\\news.txt";
  ASSERT_TRUE(EnsureFolder(ServerConfig() + "a.com\\"));
  ASSERT_TRUE(WriteFileAtomic(server_path, kFile).ok());
  {
    TListMembersForm form(env, Path(), nullptr);
    form.Open();
    ASSERT_EQ(List(&form)->model()->rowCount(), 3);
    Select(&form, 2);
    OnNext<TMemberItemForm>([](TMemberItemForm* item) {
      EXPECT_EQ(item->findChild<QPlainTextEdit*>(QStringLiteral("ParametersMemo"))->toPlainText(),
                QStringLiteral("name=Ann Lee\nlang=en"));
      Check(item, "DigestCheckbox", false);
      Press(item, "OKButton");
    });
    Press(&form, "EditButton");
    Press(&form, "OKButton");
  }
  std::string expected = kFile;
  expected.replace(expected.find("ann@example.com;6;"), 18, "ann@example.com;2;");
  EXPECT_EQ(Bytes(server_path), expected);
  EXPECT_FALSE(FileExists(Path()));  // no copy on the console's side

  // A failed download is an error, never an empty list saved over the file.
  server->Server().Stop();
  TListMembersForm form(env, Path(), nullptr);
  form.Open();
  EXPECT_TRUE(form.ReadOnly());
  EXPECT_EQ(List(&form)->model()->rowCount(), 0);
  Press(&form, "OKButton");
  EXPECT_TRUE(form.result() != QDialog::Accepted);
  EXPECT_EQ(Bytes(server_path), expected);
}

// Only Open reads the file: a dialog that was not opened (as the language
// export makes one) never saves an empty list over it.
TEST_F(MembersFormTest, ADialogNotOpenedWritesNothing) {
  WriteLocal(kFile);
  TListMembersForm form(env, Path(), nullptr);
  EXPECT_TRUE(form.ReadOnly());
  EXPECT_EQ(List(&form)->model()->rowCount(), 0);
  Press(&form, "OKButton");
  ASSERT_FALSE(prompt.shown().empty());
  EXPECT_EQ(prompt.shown().back().kind, PromptKind::Error);
  EXPECT_EQ(Bytes(Path()), kFile);
}

// A long list is a model over the file: every member there, the last one
// editable, the file unchanged when nothing was.
TEST_F(MembersFormTest, LongListOpensAsAModel) {
  std::string text;
  for (int i = 0; i < 100000; ++i) text += "member" + std::to_string(i) + "@example.com;1\r\n";
  WriteLocal(text);
  TListMembersForm form(env, Path(), nullptr);
  form.Open();
  ASSERT_EQ(List(&form)->model()->rowCount(), 100000);
  EXPECT_EQ(Cell(&form, 99999, 0), QStringLiteral("member99999@example.com"));
  Press(&form, "OKButton");
  EXPECT_EQ(Bytes(Path()), text);
}

// "List File..." writes the list first, and what the text editor saved is
// read back into the list.
TEST_F(MembersFormTest, ListFileWritesFirstAndReadsTheEditorsSave) {
  WriteLocal("a@example.com\r\n");
  TListMembersForm form(env, Path(), nullptr);
  form.Open();
  OnNext<TMemberItemForm>([](TMemberItemForm* item) {
    Set(item, "MemberEdit", QStringLiteral("b@example.com"));
    Press(item, "OKButton");
  });
  Press(&form, "AddButton");
  std::string written_first;
  QTimer::singleShot(0, [this, &written_first] {
    auto* editor = qobject_cast<TEditForm*>(QApplication::activeModalWidget());
    ASSERT_NE(editor, nullptr);
    written_first = Bytes(Path());
    Text(editor)->setPlainText(QStringLiteral("c@example.com;2;\nd@example.com"));
    Find<QAction>(editor, "SaveItem")->trigger();
    editor->close();
  });
  Press(&form, "ListFileButton");
  EXPECT_EQ(written_first, "a@example.com\r\nb@example.com\r\n");
  ASSERT_EQ(List(&form)->model()->rowCount(), 2);
  EXPECT_EQ(Cell(&form, 0, 0), QStringLiteral("c@example.com"));
  EXPECT_EQ(Cell(&form, 0, 1), QStringLiteral("POST "));
}

// Members... of the mailing-list editor: a list without a member file gets
// the usual name, and the members dialog opens on it.
TEST_F(MembersFormTest, MembersButtonOpensTheDialog) {
  TAccountEditor editor(env);
  AccountRecord record = NewAccountRecord(AccountVariant::MailingList);
  record.Set(account::common::Alias, "news");
  editor.Show(record, "a.com", false);
  bool dialog_shown = false;
  OnNext<TListMembersForm>([&dialog_shown](TListMembersForm* form) {
    dialog_shown = true;
    OnNext<TMemberItemForm>([](TMemberItemForm* item) {
      Set(item, "MemberEdit", QStringLiteral("joe@example.com"));
      Press(item, "OKButton");
    });
    Press(form, "AddButton");
    Press(form, "OKButton");
  });
  Press(&editor, "MembersButton");
  EXPECT_TRUE(dialog_shown);
  EXPECT_EQ(editor.binder()->Text("ListFileEdit"), "a.com\\news.txt");
  EXPECT_EQ(Bytes(Path()), "joe@example.com\r\n");
}

}  // namespace
}  // namespace corvanta::testing
