// "Test SQL Query..." of a mailing list whose members come from ODBC, on a
// real SQLite data source through the built library: the rows open in the
// text editor from a temporary file that goes when the editor closes; a
// failing query shows the driver's message.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "accountdb/accountdb_test_support.h"
#include "accountdb/odbc_session.h"
#include "accounts/ui/account_editor.h"
#include "accounts/ui/text_buffer_edit.h"
#include "accounts/ui/text_editor.h"
#include "link/link_session.h"
#include "link/operations.h"
#include "platform/file_io.h"
#include "platform/win_path.h"
#include "shell/prompt_operation_messages.h"
#include "store/records/account_conversions.h"
#include "store/storage/store.h"
#include "store/storage_test_support.h"
#include "support/recording_directory_mirror.h"
#include "support/recording_service_channel.h"
#include "support/scripted_prompt.h"

namespace corvanta {
namespace {

namespace list = account::mailing_list;
using testing::TestDatabase;

// Searches the owner's children recursively by object name, as findChild does by default, and
// gives nullptr when none matches.
template <typename T>
T* Find(QObject* owner, const char* name) {
  return owner->findChild<T*>(QString::fromLatin1(name));
}

// A local installation in a temporary folder, a SQLite source with a two-row members table, and an
// account editor over that installation.
class ListQueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(database.Start("sqlite")) << database.Error();
    const std::string& connection = database.Connection();
    accountdb::OdbcSession raw;
    // Only the part of the connection text before the first ';' is passed as the data source, with
    // an empty user and password, to create the table directly.
    ASSERT_TRUE(raw.Connect(connection.substr(0, connection.find(';')), "", "")) << raw.Error();
    for (const char* sql : {"CREATE TABLE members (email VARCHAR(80), name VARCHAR(80))",
                            "INSERT INTO members VALUES ('ann@example.com', 'Ann')",
                            "INSERT INTO members VALUES ('bob@example.com', 'Bob')"})
      ASSERT_TRUE(raw.Run(sql, {})) << raw.Error();
    layout.ResolveStartupPaths(dir.Folder(), shares);
    // Settings must load with no messages before the editor is built on them.
    ASSERT_TRUE(settings.LoadSettings(false, false).messages.empty());
    env.layout = &layout;
    env.settings = &source;
    env.prompt = &prompt;
    env.strings = &strings;
    env.operations = &operations;
    editor = std::make_unique<TAccountEditor>(env);
  }

  // Shows a list with its members from ODBC: `sql` on the test's source.
  void ShowList(const std::string& sql) {
    // Builds a mailing list named "staff" whose list file joins the test source's connection and
    // the given SQL; the same value 5 goes to JoinListFile and to MembersSource.
    AccountRecord record = NewAccountRecord(AccountVariant::MailingList);
    record.Set(account::common::Alias, "staff");
    records::MailingListFile parts;
    parts.connection = database.Connection();
    parts.sql = sql;
    const auto joined = records::JoinListFile(parts, 5);
    ASSERT_TRUE(joined.ok()) << joined.reason();
    record.Set(list::MembersSource, 5);
    record.Set(list::ListFile, joined.value());
    editor->Show(record, "example.com", false);
  }
  // The first TEditForm below the account editor, or nullptr while no text editor is open.
  TEditForm* OpenedEditor() { return editor->findChild<TEditForm*>(); }

  TestDatabase database;
  testing::TempDir dir;
  StoreLocks locks;
  ServerLayout layout{locks};
  testing::NoShareConnections shares;
  std::unique_ptr<LoadedAccountDbLibrary> db = testing::BuiltAccountDbLibrary();
  SettingsStore settings{layout, locks, SettingsServices{db.get(), nullptr, {}}};
  testing::RecordingServiceChannel channel;
  testing::RecordingDirectoryMirror mirror;
  Store store{settings, locks, *db, channel, mirror};
  LinkSession link{locks};
  ScriptedPrompt prompt;
  TConsoleStrings strings;
  PromptOperationMessages messages{prompt, strings};
  Operations operations{link, store, channel, messages};
  OperationsSettingsSource source{operations, settings};
  ConsoleEnvironment env;
  std::unique_ptr<TAccountEditor> editor;
};

TEST_F(ListQueryTest, TheRowsOpenInTheEditorFromATemporaryFileDeletedOnClose) {
  ShowList("SELECT email, name FROM members ORDER BY email");
  auto* test = Find<QPushButton>(editor.get(), "TestSQL");
  ASSERT_NE(test, nullptr);
  EXPECT_TRUE(test->isEnabled());
  test->click();
  // Expects no prompt at all; on failure, the first shown text is printed.
  EXPECT_TRUE(prompt.shown().empty()) << prompt.shown().front().text;
  QPointer<TEditForm> opened = OpenedEditor();
  ASSERT_FALSE(opened.isNull());
  const std::string file = NativePath(opened->WorkingPath());
  // The temporary file holds the rows as column values joined by ';', each ending in CRLF, while
  // the memo shows them with LF and no final line break.
  EXPECT_EQ(ReadFileBytes(file).data, "ann@example.com;Ann\r\nbob@example.com;Bob\r\n");
  EXPECT_EQ(Find<TextBufferEdit>(opened.data(), "TextMemo")->Text(),
            "ann@example.com;Ann\nbob@example.com;Bob");
  // The working file must lie under the layout's temporary folder.
  EXPECT_EQ(NativePath(opened->WorkingPath()).rfind(NativePath(layout.Paths.TempDir), 0), 0u)
      << opened->WorkingPath();
  EXPECT_TRUE(FileExists(file));
  opened->close();
  // Runs the deletions deferred by close, so the form is destroyed here; the QPointer then turns
  // null and the temporary file must be gone.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(opened.isNull());
  EXPECT_FALSE(FileExists(file));
  // Trying the query is no change to the list.
  EXPECT_FALSE(editor->Dirty());
}

TEST_F(ListQueryTest, AFailingQueryShowsTheDriversMessageAndOpensNothing) {
  ShowList("SELECT email FROM no_such_table");
  Find<QPushButton>(editor.get(), "TestSQL")->click();
  // Expects exactly one prompt: an error whose text carries the driver's message naming the
  // missing table.
  ASSERT_EQ(prompt.shown().size(), 1u);
  EXPECT_EQ(prompt.shown()[0].kind, PromptKind::Error);
  EXPECT_NE(prompt.shown()[0].text.find("no_such_table"), std::string::npos)
      << prompt.shown()[0].text;
  EXPECT_EQ(OpenedEditor(), nullptr);
  // The query edited but not saved is the one tried.
  prompt.ClearShown();
  // Changes the SQL field without saving; the next try runs this text and yields only Bob's row.
  Find<QLineEdit>(editor.get(), "SQLQuery")->setText("SELECT name FROM members WHERE name = 'Bob'");
  Find<QPushButton>(editor.get(), "TestSQL")->click();
  EXPECT_TRUE(prompt.shown().empty());
  ASSERT_NE(OpenedEditor(), nullptr);
  EXPECT_EQ(ReadFileBytes(NativePath(OpenedEditor()->WorkingPath())).data, "Bob\r\n");
  OpenedEditor()->close();
  // Flushes the deferred delete so the editor is gone before the fixture is torn down.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(ListQueryTest, OnlyAListWithMembersFromOdbcCanTryItsQuery) {
  ShowList("SELECT email FROM members");
  auto* test = Find<QPushButton>(editor.get(), "TestSQL");
  auto* source_combo = Find<QComboBox>(editor.get(), "SendAllMail");
  EXPECT_TRUE(test->isEnabled());
  source_combo->setCurrentIndex(0);  // members from a text file
  EXPECT_FALSE(test->isEnabled());
  // Switching back to ODBC members at index 1 enables the button again.
  source_combo->setCurrentIndex(1);
  EXPECT_TRUE(test->isEnabled());
  // In remote mode the same list shows with the button disabled; this is the operations object the
  // editor's environment points to.
  operations.SetRemoteMode(true);
  ShowList("SELECT email FROM members");
  EXPECT_FALSE(test->isEnabled());
  // Restores local mode on the shared operations object.
  operations.SetRemoteMode(false);
}

}  // namespace
}  // namespace corvanta
