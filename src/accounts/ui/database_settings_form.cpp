/*
 * Implements the database settings dialog and the storage conversion it shares with the panel's
 * two conversion buttons. Run and RunOnText fill the connection edit and choose the enabled
 * buttons before exec. The button handlers read the edited text through Connection, run the task
 * locally or on the server through RunTask, and report the result through SayOutcome.
 * RunStorageConversion may write the settings record's connection text while the dialog is open,
 * and Run compares against the record only after exec returns. AddDatabaseSettingsView creates one
 * dialog per host and claims the three panel buttons.
 */
#include "accounts/ui/database_settings_form.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

#include "link/account_db_requests.h"
#include "link/operations.h"
#include "platform/ansi_text.h"
#include "shell/ui/form_builder.h"
#include "shell/ui/language_dialogs.h"
#include "shell/ui/qt_text.h"
#include "shell/ui/view_host.h"
#include "store/settings/settings_record.h"
#include "store/storage/storage_conversion.h"
#include "store/storage/store.h"

namespace corvanta {
namespace {

namespace s = settings_fields;

// A shorthand for the message texts, which supply both the placeholder connection text and the
// prompts shown here.
const TMessageTexts& Texts(const ConsoleEnvironment& environment) {
  return environment.strings->texts();
}

}  // namespace

TDatabaseSettingsForm::TDatabaseSettingsForm(const ConsoleEnvironment& environment, QWidget* parent,
                                             std::function<void()> converted)
    : QDialog(parent), env_(environment), converted_(std::move(converted)) {
  form::Named(this, "TDatabaseSettingsForm");
  setWindowTitle(tr("Database Settings"));
  connection_ = form::Edit(this, "ConnectionEdit");
  connection_->setMinimumWidth(320);
  test_ = form::Button(this, "TestButton", tr("Test"), false);
  create_ = form::Button(this, "CreateTablesButton", tr("Create Tables"), false);
  drop_ = form::Button(this, "DropTablesButton", tr("Drop Tables"), false);
  // The note is hidden by RunOnText and shown by Run only in remote mode, where the table buttons
  // act on the server.
  remote_note_ = form::Named(
      new QLabel(tr("The server tests the connection and creates or drops the tables itself. "
                    "Its domains and accounts are converted between the files and the database "
                    "on the server (corvanta-ctl db convert-to-db, convert-to-files)."),
                 this),
      "RemoteNoteLabel");
  remote_note_->setWordWrap(true);
  auto* ok = form::Button(this, "OKButton", tr("OK"));
  auto* cancel = form::Button(this, "CancelButton", tr("Cancel"), false);
  ok->setDefault(true);

  auto* fields = new QFormLayout;
  form::LabelledRow(fields, tr("Connection (DSN;username;password):"), connection_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(form::ButtonRow({test_, create_, drop_}, {}));
  layout->addWidget(remote_note_);
  layout->addLayout(form::ButtonRow({}, {ok, cancel}));

  connect(test_, &QPushButton::clicked, this, &TDatabaseSettingsForm::TestButtonClick);
  connect(create_, &QPushButton::clicked, this, &TDatabaseSettingsForm::CreateTablesButtonClick);
  connect(drop_, &QPushButton::clicked, this, &TDatabaseSettingsForm::DropTablesButtonClick);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TDatabaseSettingsForm::Run() {
  SettingsRecord& record = env_.settings->Record();
  const std::string stored = record.Get(s::AccountDBConnection);
  // An empty stored text shows the placeholder. Connection maps the placeholder back to "", so
  // leaving it untouched keeps an empty stored value.
  connection_->setText(FromAnsi(stored.empty() ? Texts(env_).cODBCConnectionStr : stored));
  // RunOnText disables Create and Drop on this same object, so each Run enables all three buttons
  // again.
  for (QPushButton* button : {test_, create_, drop_}) button->setEnabled(true);
  remote_note_->setVisible(env_.operations->RemoteMode());
  form::CentreOnParent(this);
  // Cancel returns false without touching the record, even when a conversion during this run has
  // already stored the edited text.
  if (exec() != QDialog::Accepted) return false;
  const std::string edited = Connection();
  // A conversion started here may have stored the text already.
  if (edited == record.Get(s::AccountDBConnection)) return false;
  record.Set(s::AccountDBConnection, edited);
  return true;
}

std::optional<std::string> TDatabaseSettingsForm::RunOnText(const std::string& connection) {
  connection_->setText(FromAnsi(connection.empty() ? Texts(env_).cODBCConnectionStr : connection));
  test_->setEnabled(true);
  // Only Test remains for a list's connection; the table buttons concern the account database
  // alone.
  for (QPushButton* button : {create_, drop_}) button->setEnabled(false);
  remote_note_->setVisible(false);
  form::CentreOnParent(this);
  if (exec() != QDialog::Accepted) return std::nullopt;
  return Connection();
}

std::string TDatabaseSettingsForm::Connection() const {
  const std::string text = Trim(ToAnsi(connection_->text()));
  // The text is trimmed before the comparison, so the placeholder with surrounding spaces also
  // yields "".
  return text == Texts(env_).cODBCConnectionStr ? std::string() : text;
}

void TDatabaseSettingsForm::Say(PromptKind kind, const std::string& text) {
  env_.prompt->Message(kind, text);
}

std::optional<AccountDbOutcome> TDatabaseSettingsForm::RunTask(AccountDbTask task) {
  const AccountDbRequest request{task, Connection()};
  // Locally the outcome of RunAccountDbTask on the local store is returned as it is; only the
  // remote branch reports a failed request here.
  if (!env_.operations->RemoteMode())
    return RunAccountDbTask(env_.operations->LocalStore(), request);
  const auto outcome = RunRemoteAccountDbTask(*env_.operations, request);
  if (!outcome) Say(PromptKind::Error, ToAnsi(tr("The server did not run the database command.")));
  return outcome;
}

void TDatabaseSettingsForm::SayOutcome(const std::optional<AccountDbOutcome>& outcome,
                                       const std::string& failed, const std::string& done) {
  // Nothing to say: RunTask has already told the user that the request to the server failed.
  if (!outcome) return;
  // The in-use reason is shown alone, without the `failed` heading in front of it.
  if (outcome->reason == kDatabaseInUse) return Say(PromptKind::Error, outcome->reason);
  if (!outcome->ok()) return Say(PromptKind::Error, failed + "\n" + outcome->reason);
  Say(PromptKind::Information, done);
}

bool TDatabaseSettingsForm::EditedConnectionInUse() const {
  return !env_.operations->RemoteMode() && env_.operations->LocalStore().UsesDatabase() &&
         Connection() == env_.settings->Record().Get(s::AccountDBConnection);
}

void TDatabaseSettingsForm::TestButtonClick() {
  SayOutcome(RunTask(AccountDbTask::Test), Texts(env_).cDBError, Texts(env_).cODBCTestOk);
}

void TDatabaseSettingsForm::CreateTablesButtonClick() {
  const std::optional<AccountDbOutcome> outcome = RunTask(AccountDbTask::CreateTables);
  SayOutcome(outcome, Texts(env_).cODBCTablesErr, Texts(env_).cODBCTablesOk);
  // An installation on files is offered to move into the new tables; the
  // conversion uses (and saves) the connection shown here. On a server the
  // tables are made there; its accounts move with ctl.
  if (!outcome || !outcome->ok() || env_.operations->RemoteMode() ||
      env_.operations->LocalStore().UsesDatabase() ||
      env_.prompt->Message(PromptKind::Question, Texts(env_).cODBCDoConvert,
                           PromptButtons::YesNo) != PromptAnswer::Yes)
    return;
  // The edited text goes into the record before the conversion, because RunStorageConversion
  // receives only the environment. It is restored when the conversion fails or is cancelled. On
  // success it stays, which is why a later OK in Run finds no change.
  SettingsRecord& record = env_.settings->Record();
  const std::string before = record.Get(s::AccountDBConnection);
  record.Set(s::AccountDBConnection, Connection());
  // `ask` is false because the user has just answered Yes to the conversion question above.
  if (!RunStorageConversion(env_, this, true, false)) {
    record.Set(s::AccountDBConnection, before);
    return;
  }
  // `converted_` defaults to an empty function, so it is called only when one was given.
  if (converted_) converted_();
}

void TDatabaseSettingsForm::DropTablesButtonClick() {
  // Refused before asking; a server refuses it itself.
  if (EditedConnectionInUse()) return Say(PromptKind::Error, std::string(kDatabaseInUse));
  // Default No: pressing Enter by mistake does not drop the tables.
  if (env_.prompt->Message(PromptKind::Question, Texts(env_).cDBAction,
                           PromptButtons::YesNoDefaultNo) != PromptAnswer::Yes)
    return;
  SayOutcome(RunTask(AccountDbTask::DropTables), Texts(env_).cODBCTablesRErr,
             Texts(env_).cODBCTablesROk);
}

bool RunStorageConversion(const ConsoleEnvironment& environment, QWidget* parent, bool to_database,
                          bool ask) {
  const TMessageTexts& texts = Texts(environment);
  Prompt& prompt = *environment.prompt;
  // Remote installations convert on the server. Here the function returns false without any
  // message.
  if (environment.operations->RemoteMode()) return false;
  Store& store = environment.operations->LocalStore();
  // For example, asking to convert to the database when the store already uses it gives the
  // "already in the database" message and returns false.
  if (store.UsesDatabase() == to_database) {
    prompt.Message(
        PromptKind::Information,
        ToAnsi(to_database ? QObject::tr("The accounts are already kept in the database.")
                           : QObject::tr("The accounts are already kept in files.")));
    return false;
  }
  if (ask && prompt.Message(PromptKind::Question, texts.cDBAction, PromptButtons::YesNo) !=
                 PromptAnswer::Yes)
    return false;
  if (to_database) {
    // Connecting first makes a bad connection text fail before the progress dialog appears.
    // Converting back to files needs no connection step.
    if (Status connected = store.ConnectAccountDb(); !connected.ok()) {
      prompt.Message(PromptKind::Error, texts.cDBError + "\n" + connected.message());
      return false;
    }
  }

  // A range of 0 to 0 shows a busy bar until the first callback sets the maximum.
  QProgressDialog progress(QObject::tr("Converting domains and accounts..."), QObject::tr("Cancel"),
                           0, 0, parent);
  form::Named(&progress, "ConversionProgress");
  progress.setWindowTitle(QObject::tr("Conversion"));
  progress.setWindowModality(Qt::WindowModal);
  // A minimum duration of 0 shows the progress dialog at once instead of after Qt's usual delay.
  progress.setMinimumDuration(0);
  const ConversionProgress step = [&progress](std::int64_t done, std::int64_t total) {
    // The bar counts in thousandths, so any number of accounts fits its int.
    progress.setMaximum(1000);
    // For example, 3 of 7 accounts gives 3000 / 7 = 428. A total of 0 keeps the bar at 0 rather
    // than dividing by zero.
    progress.setValue(total > 0 ? static_cast<int>(done * 1000 / total) : 0);
    QCoreApplication::processEvents();
    // processEvents lets a click on Cancel register; returning false tells the conversion to stop.
    return !progress.wasCanceled();
  };
  const Status converted =
      to_database ? ConvertToDatabase(store, step) : ConvertToFiles(store, step);
  // The progress dialog is closed before any message box appears over it.
  progress.reset();
  // A cancel ends silently with false; the storage is left as it was.
  if (converted.code() == StatusCode::Cancelled) return false;
  if (!converted.ok()) {
    // A target database that already holds data gets its own message, recognised by exact equality
    // with kDatabaseNotEmpty.
    if (to_database && converted.message() == kDatabaseNotEmpty)
      prompt.Message(PromptKind::Error, texts.cODBCAlreadyData);
    else
      prompt.Message(PromptKind::Error, texts.cConversionError + "\n" + converted.message());
    return false;
  }
  prompt.Message(PromptKind::Information,
                 to_database ? texts.cConvertToDBOk : texts.cConvertToQuormOk);
  return true;
}

void AddDatabaseSettingsView(ViewHost& host) {
  // The storage radios follow the settings file after a conversion; the
  // user's other unapplied edits stay.
  const auto reload = [&host] { (void)host.ReloadKeepingEdits({"AccountStorage"}); };
  // One dialog per host is created here and reused by every click on the settings button. `reload`
  // runs after a conversion started from Create Tables succeeds.
  auto* form = new TDatabaseSettingsForm(host.environment(), host.window(), reload);
  host.RegisterDialog(form);
  host.ClaimButton("DBODBCSettings", [&host, form] {
    // ConfigChange is called only when Run stored a different text, so an OK that changes nothing
    // does not mark the settings as changed.
    if (form->Run()) host.ConfigChange();
  });
  // Both conversion buttons share one handler, parameterised by direction. Each reloads the
  // storage radios only when the storage really changed.
  for (const bool to_database : {true, false})
    host.ClaimButton(to_database ? "ConvertToODBCBut" : "ConvertToQuormBut",
                     [&host, reload, to_database] {
                       if (RunStorageConversion(host.environment(), host.window(), to_database))
                         reload();
                     });
}

CORVANTA_LANGUAGE_DIALOG(TDatabaseSettingsForm, new TDatabaseSettingsForm(environment, parent));

}  // namespace corvanta
