#pragma once
// The account database: the dialog behind "Database Settings..."
// (DBODBCSettings) and the two conversions of the storage panel, "Convert to
// ODBC..." (ConvertToODBCBut) and "Convert to File System..."
// (ConvertToQuormBut).
//
// The dialog edits the connection text "DSN;username;password"
// (AccountDBConnection; OK puts it into the settings record and Apply saves
// it), tests it, and creates or drops the tables through the account
// database library of the local installation, or against a server through
// the server's own (link/account_db_requests.h). The conversions run on a
// local installation only.

#include <QDialog>
#include <functional>
#include <optional>
#include <string>

#include "link/account_db_requests.h"
#include "shell/console_environment.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace corvanta {

class AccountDbLibrary;
class Store;
class ViewHost;

class TDatabaseSettingsForm : public QDialog {
  Q_OBJECT
 public:
  // `converted` runs after a conversion offered by "Create Tables" moved
  // the accounts into the database (the window reloads).
  TDatabaseSettingsForm(const ConsoleEnvironment& environment, QWidget* parent,
                        std::function<void()> converted = {});

  // Shows the dialog on the settings' connection text; true when OK stored
  // a changed text in the record.
  bool Run();
  // A mailing list's ODBC connection ("ODBC Settings..." of the list
  // editor): shows `connection` with the table buttons disabled (Test tries
  // it where the list server runs); the edited text on OK, nothing on Cancel.
  std::optional<std::string> RunOnText(const std::string& connection);

  void TestButtonClick();
  void CreateTablesButtonClick();
  void DropTablesButtonClick();

 private:
  // The edited connection text ("" for the shown placeholder).
  std::string Connection() const;
  void Say(PromptKind kind, const std::string& text);
  // Runs `task` with the edited text on the local installation or has the
  // server run it; nothing (and the failure told) when the request to the
  // server failed.
  std::optional<AccountDbOutcome> RunTask(AccountDbTask task);
  // Says `failed` and the reason of a failed outcome, or `done`.
  void SayOutcome(const std::optional<AccountDbOutcome>& outcome, const std::string& failed,
                  const std::string& done);
  // True when the installation keeps its accounts in the database the
  // edited text names (its tables must not be dropped).
  bool EditedConnectionInUse() const;

  ConsoleEnvironment env_;
  std::function<void()> converted_;
  QLineEdit* connection_;
  QPushButton* test_;
  QPushButton* create_;
  QPushButton* drop_;
  QLabel* remote_note_;
};

// Moves the local installation's domains and accounts into the account
// database (`to_database`) or back to the files, after "Are you sure?", with
// a progress dialog whose Cancel leaves everything as it was (`ask` false:
// the caller has asked already). True when the storage changed (the
// settings file now says so; the window must reload).
bool RunStorageConversion(const ConsoleEnvironment& environment, QWidget* parent, bool to_database,
                          bool ask = true);

void AddDatabaseSettingsView(ViewHost& host);

}  // namespace corvanta
