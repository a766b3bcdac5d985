// The account database dialog and the storage conversions of the console,
// on a real SQLite database through its ODBC driver and the project's
// library: the connection test, the tables, conversions both ways with
// their progress dialog, a cancelled conversion, and refusals; against a
// server, the test and the tables through the server's own library.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include "accountdb/accountdb_test_support.h"
#include "accounts/ui/database_settings_form.h"
#include "admind/admind_test_support.h"
#include "link/link_session.h"
#include "link/operations.h"
#include "link/server/account_db_engine.h"
#include "shell/prompt_operation_messages.h"
#include "store/storage/store.h"
#include "store/storage_test_support.h"
#include "support/recording_directory_mirror.h"
#include "support/recording_service_channel.h"
#include "support/scripted_prompt.h"

namespace corvanta {
namespace {

namespace f = settings_fields;
using testing::TestDatabase;

template <typename T>
T* Find(QObject* owner, const char* name) {
  return owner->findChild<T*>(QString::fromLatin1(name));
}

// Runs `step` on the next modal dialog once it shows.
void OnNextDialog(std::function<void(QWidget*)> step) {
  QTimer::singleShot(0, [step] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    step(dialog);
  });
}

// A console on a local installation whose accounts are in files, with the
// built account database library.
class DatabaseSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(database.Start("sqlite")) << database.Error();
    layout.ResolveStartupPaths(dir.Folder(), shares);
    settings.Record().Set(f::AccountStorage, kStorageFiles);
    settings.Record().Set(f::AccountDBConnection, database.Connection());
    ASSERT_TRUE(settings.LoadSettings(false, false).messages.empty());
    settings.Domains().AddDomain("example.com");
    for (int i = 0; i < 5; ++i)
      ASSERT_TRUE(store.SaveAccount(0, testing::UserAccount("user" + std::to_string(i)), -1).ok());
    ASSERT_TRUE(settings.SaveSettings().ok());
    users = dir.Read("config/example.com/users.cfg");
    env.layout = &layout;
    env.settings = &source;
    env.prompt = &prompt;
    env.strings = &strings;
    env.operations = &operations;
    form = std::make_unique<TDatabaseSettingsForm>(env, nullptr, [this] { ++reloads; });
  }
  const TMessageTexts& Texts() { return strings.texts(); }
  std::string LastShown() {
    return prompt.shown().empty() ? std::string() : prompt.shown().back().text;
  }
  // Opens the dialog and runs `step` in it; `ok` closes it with OK.
  bool RunDialog(std::function<void(QWidget*)> step, bool ok = true) {
    OnNextDialog([step, ok](QWidget* dialog) {
      step(dialog);
      Find<QPushButton>(dialog, ok ? "OKButton" : "CancelButton")->click();
    });
    return form->Run();
  }
  static void SetConnection(QWidget* dialog, const std::string& text) {
    Find<QLineEdit>(dialog, "ConnectionEdit")->setText(QString::fromStdString(text));
  }
  std::int64_t DatabaseRecords() {
    std::int64_t count = -1;
    if (!store.LoadAccountDb().ok()) return count;
    store.WithAccountDb([&](AccountDbLibrary& library) {
      if (library.Connect(database.Connection())) count = library.CountRecords();
    });
    return count;
  }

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
  std::unique_ptr<TDatabaseSettingsForm> form;
  std::string users;
  int reloads = 0;
};

TEST_F(DatabaseSettingsTest, TheConnectionIsTestedAndStoredByOk) {
  settings.Record().Set(f::AccountDBConnection, "");
  // An empty text shows the pattern; OK on the pattern stores nothing.
  EXPECT_FALSE(RunDialog([this](QWidget* dialog) {
    EXPECT_EQ(Find<QLineEdit>(dialog, "ConnectionEdit")->text().toStdString(),
              Texts().cODBCConnectionStr);
  }));
  EXPECT_TRUE(RunDialog([this](QWidget* dialog) {
    SetConnection(dialog, "missing_dsn;;");
    Find<QPushButton>(dialog, "TestButton")->click();
    EXPECT_EQ(LastShown().rfind(Texts().cDBError, 0), 0u) << LastShown();
    EXPECT_EQ(prompt.shown().back().kind, PromptKind::Error);
    SetConnection(dialog, database.Connection());
    Find<QPushButton>(dialog, "TestButton")->click();
    EXPECT_EQ(LastShown(), Texts().cODBCTestOk);
  }));
  EXPECT_EQ(settings.Record().Get(f::AccountDBConnection), database.Connection());
  // Cancel keeps the stored text.
  EXPECT_FALSE(RunDialog([](QWidget* dialog) { SetConnection(dialog, "other;;"); }, false));
  EXPECT_EQ(settings.Record().Get(f::AccountDBConnection), database.Connection());
}

TEST_F(DatabaseSettingsTest, CreatingTablesOffersTheConversionAndBackToFilesKeepsBytes) {
  prompt.QueueAnswer(PromptAnswer::Ok);   // "Table creation successful."
  prompt.QueueAnswer(PromptAnswer::Yes);  // convert now?
  prompt.QueueAnswer(PromptAnswer::Ok);   // "Conversion successful."
  RunDialog([](QWidget* dialog) { Find<QPushButton>(dialog, "CreateTablesButton")->click(); });
  ASSERT_GE(prompt.shown().size(), 3u) << LastShown();
  EXPECT_EQ(prompt.shown()[0].text, Texts().cODBCTablesOk);
  EXPECT_EQ(prompt.shown()[1].text, Texts().cODBCDoConvert);
  EXPECT_EQ(prompt.shown()[2].text, Texts().cConvertToDBOk);
  EXPECT_TRUE(store.UsesDatabase());
  EXPECT_EQ(reloads, 1);
  EXPECT_EQ(DatabaseRecords(), 6);  // the domain and its five accounts

  // The tables in use are not dropped.
  RunDialog([](QWidget* dialog) { Find<QPushButton>(dialog, "DropTablesButton")->click(); });
  EXPECT_EQ(prompt.shown().back().kind, PromptKind::Error);
  EXPECT_TRUE(store.UsesDatabase());

  // A second conversion into the database says it is there already.
  EXPECT_FALSE(RunStorageConversion(env, nullptr, true));
  prompt.QueueAnswer(PromptAnswer::Yes);
  ASSERT_TRUE(RunStorageConversion(env, nullptr, false)) << LastShown();
  EXPECT_EQ(LastShown(), Texts().cConvertToQuormOk);
  EXPECT_FALSE(store.UsesDatabase());
  EXPECT_EQ(dir.Read("config/example.com/users.cfg"), users);

  // Now the tables may go, after a question whose default is No.
  prompt.QueueAnswer(PromptAnswer::Yes);
  RunDialog([](QWidget* dialog) { Find<QPushButton>(dialog, "DropTablesButton")->click(); });
  EXPECT_EQ(prompt.shown()[prompt.shown().size() - 2].buttons, PromptButtons::YesNoDefaultNo);
  EXPECT_EQ(LastShown(), Texts().cODBCTablesROk);
  EXPECT_EQ(prompt.unexpected(), 0);
}

TEST_F(DatabaseSettingsTest, ACancelledConversionLeavesFilesAndSettingsAsTheyWere) {
  ASSERT_TRUE(store.LoadAccountDb().ok());
  store.WithAccountDb([&](AccountDbLibrary& library) {
    ASSERT_TRUE(library.Connect(database.Connection()) && library.CreateTables())
        << library.LastError();
  });
  prompt.QueueAnswer(PromptAnswer::Yes);  // "Are you sure?"
  // The first step of the conversion lets events run: Cancel is pressed then.
  bool cancelled = false;
  QTimer::singleShot(0, [&cancelled] {
    for (QWidget* window : QApplication::topLevelWidgets())
      if (auto* progress = qobject_cast<QProgressDialog*>(window);
          progress && progress->objectName() == "ConversionProgress") {
        progress->cancel();
        cancelled = true;
      }
  });
  EXPECT_FALSE(RunStorageConversion(env, nullptr, true)) << LastShown();
  EXPECT_TRUE(cancelled);
  EXPECT_FALSE(store.UsesDatabase());
  EXPECT_EQ(DatabaseRecords(), 0);
  EXPECT_EQ(dir.Read("config/example.com/users.cfg"), users);
  // A "No" to the question converts nothing.
  prompt.QueueAnswer(PromptAnswer::No);
  EXPECT_FALSE(RunStorageConversion(env, nullptr, true));
  EXPECT_EQ(DatabaseRecords(), 0);
}

// An admind serving the fixture's installation in-process, with the
// account database tasks as the admind program has them; the console logs
// on from an installation of its own.
TEST_F(DatabaseSettingsTest, AgainstAServerTheServerTestsAndMakesTheTables) {
  testing::FakeAddressChecks checks;
  checks.admins[std::string(testing::kAdminName)] = {std::string(testing::kAdminPassword)};
  ServedInstallation served(store, locks, checks, channel);
  AccountDbEngine tasks(
      store, [&served] { (void)served.Reload(); }, nullptr);
  served.SetMonitor(&tasks);
  AdminServer server(served, testing::TestServerOptions());
  ASSERT_TRUE(server.Start().ok());
  testing::ConsoleSide console;
  ASSERT_TRUE(console.LogOn(server.Port()));
  testing::RecordingServiceChannel console_channel;
  Operations remote{console.link, console.installation->store, console_channel, messages};
  remote.SetRemoteMode(true);
  OperationsSettingsSource remote_source{remote, console.installation->settings};
  ConsoleEnvironment remote_env = env;
  remote_env.operations = &remote;
  remote_env.settings = &remote_source;
  form = std::make_unique<TDatabaseSettingsForm>(remote_env, nullptr, [this] { ++reloads; });

  const std::string password = "Hidd3nPassw0rd";
  for (const PromptAnswer answer :
       {PromptAnswer::Ok, PromptAnswer::Ok,    // the two failures
        PromptAnswer::Ok, PromptAnswer::Ok,    // tested, created
        PromptAnswer::Yes, PromptAnswer::Ok})  // drop the tables?, dropped
    prompt.QueueAnswer(answer);
  RunDialog([&](QWidget* dialog) {
    for (const char* name : {"TestButton", "CreateTablesButton", "DropTablesButton"})
      EXPECT_TRUE(Find<QPushButton>(dialog, name)->isEnabled()) << name;
    EXPECT_TRUE(Find<QWidget>(dialog, "RemoteNoteLabel")->isVisibleTo(dialog));
    // The server's driver reason, never the password.
    SetConnection(dialog, "missing_dsn;bob;" + password);
    Find<QPushButton>(dialog, "TestButton")->click();
    EXPECT_EQ(prompt.shown().back().kind, PromptKind::Error);
    EXPECT_EQ(LastShown().rfind(Texts().cDBError, 0), 0u) << LastShown();
    EXPECT_NE(LastShown().find("missing_dsn"), std::string::npos) << LastShown();
    EXPECT_EQ(LastShown().find(password), std::string::npos) << LastShown();
    Find<QPushButton>(dialog, "CreateTablesButton")->click();
    EXPECT_EQ(LastShown().rfind(Texts().cODBCTablesErr, 0), 0u) << LastShown();
    EXPECT_EQ(LastShown().find(password), std::string::npos) << LastShown();

    SetConnection(dialog, database.Connection());
    Find<QPushButton>(dialog, "TestButton")->click();
    EXPECT_EQ(LastShown(), Texts().cODBCTestOk);
    Find<QPushButton>(dialog, "CreateTablesButton")->click();
    EXPECT_EQ(LastShown(), Texts().cODBCTablesOk);  // no conversion is offered
    EXPECT_EQ(DatabaseRecords(), 0);
    Find<QPushButton>(dialog, "DropTablesButton")->click();
    EXPECT_EQ(LastShown(), Texts().cODBCTablesROk);
  });
  EXPECT_FALSE(store.UsesDatabase());
  EXPECT_EQ(dir.Read("config/example.com/users.cfg"), users);
  // The conversions stay with a local installation.
  EXPECT_FALSE(RunStorageConversion(remote_env, nullptr, true));
  EXPECT_FALSE(store.UsesDatabase());
  EXPECT_EQ(reloads, 0);
  EXPECT_EQ(prompt.unexpected(), 0);
  server.Stop();
}

}  // namespace
}  // namespace corvanta
