/*
 * Edits the remote server watchdog: a general record in remoteservers.cfg (active flag, down
 * minutes, report address, notify-again flag and a global schedule) and one server per line in
 * remoteservers.dat. TRemoteServerForm reads both files when first shown. Edits to the general
 * fields only set changed_ and tell the host, and SaveWatchdog(false) writes them on Apply. Each
 * add, edit or delete in the list writes both files at once and then tells the services.
 * TRemoteServerWatchdogItemForm converts one server line to widgets and back; if either file
 * failed to read, unread_ blocks list changes and saving.
 */
#include "other/ui/watchdog_view.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

#include "accounts/ui/schedule_form.h"
#include "link/operations.h"
#include "other/page_files.h"
#include "other/service_requests.h"
#include "platform/ansi_text.h"
#include "shell/console_environment.h"
#include "shell/delete_question.h"
#include "shell/prompt.h"
#include "shell/ui/form_builder.h"
#include "shell/ui/language_dialogs.h"
#include "shell/ui/qt_text.h"
#include "shell/ui/view_host.h"

namespace corvanta {

namespace w = watchdog;

// ---------------------------------------------------------------------------
// The item dialog

TRemoteServerWatchdogItemForm::TRemoteServerWatchdogItemForm(const ConsoleEnvironment& environment,
                                                             std::string_view line, QWidget* parent)
    : QDialog(parent), environment_(environment) {
  setObjectName(QStringLiteral("TRemoteServerWatchdogItemForm"));
  setWindowTitle(tr("Remote Server Watchdog Item"));
  host_ = form::Edit(this, "HostEdit");
  port_ = form::Edit(this, "PortEdit");
  down_ = form::Edit(this, "DownItem");
  report_ = form::Edit(this, "ReportItem");
  send_ = form::Edit(this, "SendEdit");
  regex_ = form::Edit(this, "RegExEdit");
  download_ = form::Edit(this, "DownloadFile");
  description_ = form::Edit(this, "DescEdit");
  auto* schedule = form::Button(this, "ScheduleItemButton", tr("Schedule..."), false);
  auto* ok = form::Button(this, "OKButton", tr("&OK"));
  auto* cancel = form::Button(this, "CancelButton", tr("&Cancel"), false);
  auto* rows = new QFormLayout;
  form::LabelledRow(rows, tr("Description:"), description_);
  form::LabelledRow(rows, tr("Server / URL:"), host_);
  form::LabelledRow(rows, tr("Server port:"), port_);
  form::LabelledRow(rows, tr("Server down if unreachable for more than (Min):"), down_);
  form::LabelledRow(rows, tr("Report email address:"), report_);
  form::LabelledRow(rows, tr("Server send string:"), send_);
  form::LabelledRow(rows, tr("Server result regex:"), regex_);
  form::LabelledRow(rows, tr("URL save to file:"), download_);
  form::LabelledRow(rows, tr("Schedule (Leave empty to use the global schedule):"), schedule);
  auto* column = new QVBoxLayout(this);
  column->addLayout(rows);
  column->addLayout(form::ButtonRow({}, {ok, cancel}));
  connect(schedule, &QPushButton::clicked, this, &TRemoteServerWatchdogItemForm::ScheduleClick);
  connect(ok, &QPushButton::clicked, this, &TRemoteServerWatchdogItemForm::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // textChanged also fires for the setText below, so the enabled state follows the loaded host as
  // well as typing.
  connect(host_, &QLineEdit::textChanged, this, &TRemoteServerWatchdogItemForm::UrlRule);

  const WatchedServer server = ParseWatchedServer(line);
  host_->setText(FromAnsi(server.Host));
  port_->setText(FromAnsi(server.Port));
  down_->setText(FromAnsi(server.DownMinutes));
  report_->setText(FromAnsi(server.ReportEmail));
  send_->setText(FromAnsi(server.SendText));
  regex_->setText(FromAnsi(server.RegEx));
  download_->setText(FromAnsi(server.DownloadFile));
  description_->setText(FromAnsi(server.Description));
  schedule_ = server.Schedule;
  // Still needed when the host is empty, because setting empty text on an empty edit emits no
  // change.
  UrlRule();
  description_->setFocus();
  description_->selectAll();
}

// A URL host uses only the download file, while port, down time, send text and regex apply only to
// a plain server; disabled fields are still saved as typed.
void TRemoteServerWatchdogItemForm::UrlRule() {
  const bool url = IsWatchedUrl(ToAnsi(host_->text()));
  for (QLineEdit* edit : {port_, down_, send_, regex_}) edit->setEnabled(!url);
  download_->setEnabled(url);
}

// Follows the member order of WatchedServer; schedule_ is the value the schedule dialog last
// returned.
WatchedServer TRemoteServerWatchdogItemForm::Fields() const {
  return {ToAnsi(host_->text()),       ToAnsi(port_->text()),
          ToAnsi(down_->text()),       ToAnsi(report_->text()),
          ToAnsi(send_->text()),       ToAnsi(regex_->text()),
          ToAnsi(download_->text()),   schedule_,
          ToAnsi(description_->text())};
}

std::string TRemoteServerWatchdogItemForm::Line() const {
  return BuildWatchedServer(Fields());
}

// Cancelling keeps schedule_ as it was.
void TRemoteServerWatchdogItemForm::ScheduleClick() {
  TScheduleForm dialog(schedule_, false, *environment_.prompt, this);
  if (dialog.exec() == QDialog::Accepted) schedule_ = dialog.Block();
}

// A refusal text from CheckWatchedServer shows a warning and keeps the dialog open.
void TRemoteServerWatchdogItemForm::accept() {
  if (const auto refusal = CheckWatchedServer(Fields())) {
    environment_.prompt->Message(PromptKind::Warning, *refusal);
    return;
  }
  QDialog::accept();
}

// ---------------------------------------------------------------------------
// The page

TRemoteServerForm::TRemoteServerForm(const ConsoleEnvironment& environment, PageCallbacks callbacks,
                                     QWidget* parent)
    : QWidget(parent), environment_(environment), callbacks_(std::move(callbacks)) {
  setObjectName(QStringLiteral("ServerPanel"));
  active_ = form::CheckBox(this, "Active", tr("Active"));
  down_ = form::NumberEdit(this, "DownEdit", 9);
  report_ = form::Edit(this, "ReportEmail");
  notify_again_ = form::CheckBox(this, "NotifyAgain", tr("Notify when server is back online"));
  list_ = form::ListView(this, "ServerList",
                         {tr("Description"), tr("Server"), tr("Port"), tr("Email")});
  add_ = form::Button(this, "AddButton", tr("Add..."));
  edit_ = form::Button(this, "EditButton", tr("Edit..."));
  delete_ = form::Button(this, "DeleteButton", tr("Delete"));
  schedule_ = form::Button(this, "ScheduleButton", tr("Schedule..."));
  check_now_ = form::Button(this, "CheckNow", tr("Check Now"));
  auto* rows = new QFormLayout;
  rows->addRow(active_);
  form::LabelledRow(rows, tr("Server is down if unreachable for more than (Min):"), down_);
  form::LabelledRow(rows, tr("Report email address:"), report_);
  rows->addRow(notify_again_);
  auto* list_row = new QHBoxLayout;
  list_row->addWidget(list_, 1);
  list_row->addLayout(form::ButtonColumn({add_, edit_, delete_, schedule_, check_now_}));
  auto* column = new QVBoxLayout(this);
  column->addLayout(rows);
  column->addLayout(list_row, 1);

  // clicked and textEdited come only from the user, not from the setChecked and setText calls in
  // Load; loading_ also stops GeneralChanged during Load.
  connect(active_, &QCheckBox::clicked, this, &TRemoteServerForm::GeneralChanged);
  connect(notify_again_, &QCheckBox::clicked, this, &TRemoteServerForm::GeneralChanged);
  connect(report_, &QLineEdit::textEdited, this, &TRemoteServerForm::GeneralChanged);
  connect(down_, &QLineEdit::textEdited, this, &TRemoteServerForm::GeneralChanged);
  connect(add_, &QPushButton::clicked, this, &TRemoteServerForm::AddClick);
  connect(edit_, &QPushButton::clicked, this, &TRemoteServerForm::EditClick);
  connect(delete_, &QPushButton::clicked, this, &TRemoteServerForm::DeleteClick);
  connect(schedule_, &QPushButton::clicked, this, &TRemoteServerForm::ScheduleClick);
  connect(check_now_, &QPushButton::clicked, this, &TRemoteServerForm::CheckNowClick);
  connect(list_, &QTreeWidget::itemDoubleClicked, this, &TRemoteServerForm::EditClick);
  // Active is still unchecked here, so every control but Active starts disabled.
  UpdateControls();
}

std::string TRemoteServerForm::FilePath(std::string_view name) const {
  return environment_.layout->Paths.ConfigDir + std::string(name);
}

void TRemoteServerForm::Enter() {
  if (!loaded_) Load();
}

void TRemoteServerForm::Load() {
  if (!environment_.operations) return;
  // loaded_ and read_ are set before reading, so a failed read still counts as loaded and is not
  // retried until loaded_ is cleared.
  loaded_ = true;
  read_ = true;
  loading_ = true;
  Operations& operations = *environment_.operations;
  const auto record = ReadPageFile(operations, FilePath("remoteservers.cfg"));
  const auto servers = ReadPageFile(operations, FilePath("remoteservers.dat"));
  // Either file failing marks the page unread; both are then built from empty text.
  unread_ = !record || !servers;
  record_ = WatchdogRecord::FromBytes(record.value_or(std::string()));
  servers_ = TItemLines(servers.value_or(std::string()));
  Fill(-1);
  active_->setChecked(record_.Get(w::Active));
  report_->setText(FromAnsi(record_.Get(w::ReportEmail)));
  down_->setText(QString::number(record_.Get(w::DownMinutes)));
  notify_again_->setChecked(record_.Get(w::NotifyAgain));
  UpdateControls();
  // The widget updates above are not edits, so changed_ is reset last.
  changed_ = false;
  loading_ = false;
}

void TRemoteServerForm::Fill(int select) {
  list_->clear();
  for (const std::string& line : servers_.Items()) {
    const WatchedServer server = ParseWatchedServer(line);
    auto* item = new QTreeWidgetItem(list_);
    item->setText(0, FromAnsi(server.Description));
    item->setText(1, FromAnsi(server.Host));
    item->setText(2, FromAnsi(server.Port));
    item->setText(3, FromAnsi(server.ReportEmail));
  }
  // A selection past the end moves to the last row; -1, or an empty list, selects nothing.
  if (select >= list_->topLevelItemCount()) select = list_->topLevelItemCount() - 1;
  if (select >= 0) list_->setCurrentItem(list_->topLevelItem(select));
}

// Active gates every control; Edit, Delete and Check Now also need at least one row.
void TRemoteServerForm::UpdateControls() {
  const bool active = active_->isChecked();
  const bool any = list_->topLevelItemCount() > 0;
  // The list mixes QLineEdit, QCheckBox and QPushButton pointers, so the element type must be
  // named; the next list holds one type and deduces on its own.
  for (QWidget* control :
       std::initializer_list<QWidget*>{report_, down_, notify_again_, add_, schedule_})
    control->setEnabled(active);
  for (QWidget* control : {edit_, delete_, check_now_}) control->setEnabled(active && any);
}

// Marks the general settings unsaved and tells the host; nothing is written until SaveWatchdog
// runs.
void TRemoteServerForm::GeneralChanged() {
  if (loading_) return;
  UpdateControls();
  changed_ = true;
  if (callbacks_.config_change) callbacks_.config_change();
}

bool TRemoteServerForm::RefuseWhenUnread() {
  if (!unread_) return false;
  environment_.prompt->Message(
      PromptKind::Error,
      "The watchdog's files could not be read. Nothing is saved until they have been read again.");
  return true;
}

// With force false (the Apply path) it returns true at once when nothing changed. If the files
// were never read, failed to read, or there are no operations, nothing is written, and the result
// is false only when changes are pending. Otherwise the widgets are copied into record_ and both
// files are written.
bool TRemoteServerForm::SaveWatchdog(bool force) {
  if (!force && !changed_) return true;
  if (!read_ || unread_ || !environment_.operations) return !changed_;
  record_.Set(w::Active, active_->isChecked());
  // The clamp keeps any value LeadingInteger returns within int32, e.g. 99999999999 is stored as
  // 2147483647.
  const long long minutes = LeadingInteger(ToAnsi(down_->text()));
  record_.Set(w::DownMinutes, static_cast<std::int32_t>(std::clamp<long long>(
                                  minutes, std::numeric_limits<std::int32_t>::min(),
                                  std::numeric_limits<std::int32_t>::max())));
  record_.Set(w::ReportEmail, ToAnsi(report_->text()));
  record_.Set(w::NotifyAgain, notify_again_->isChecked());
  Operations& operations = *environment_.operations;
  // && skips the server file when the cfg write fails.
  const bool stored =
      StorePageFile(operations, FilePath("remoteservers.cfg"), WatchdogFileContent(record_)) &&
      StorePageFile(operations, FilePath("remoteservers.dat"), servers_.Text());
  // changed_ stays set on failure, so the next Apply tries to write again.
  if (!stored) return false;
  changed_ = false;
  // Clearing loaded_ makes the next showing reread both files as written.
  loaded_ = false;
  return true;
}

// List edits always write (force), taking any pending general edits with them; the services are
// told only when the write succeeded.
void TRemoteServerForm::ListChanged(int select) {
  Fill(select);
  UpdateControls();
  if (SaveWatchdog(true) && callbacks_.notify_services) callbacks_.notify_services();
}

void TRemoteServerForm::AddClick() {
  // A failed read blocks adding, so an empty list is never written over the server file.
  if (RefuseWhenUnread()) return;
  TRemoteServerWatchdogItemForm dialog(environment_, {}, window());
  if (dialog.exec() != QDialog::Accepted) return;
  servers_.Append(dialog.Line());
  // Selects the appended line, which is last.
  ListChanged(static_cast<int>(servers_.Count()) - 1);
}

void TRemoteServerForm::EditClick() {
  const int current = Current();
  if (current < 0 || RefuseWhenUnread()) return;
  // Row index equals index in servers_ because Fill adds one row per line in order.
  TRemoteServerWatchdogItemForm dialog(environment_, servers_.Item(current), window());
  if (dialog.exec() != QDialog::Accepted) return;
  servers_.Replace(static_cast<std::size_t>(current), dialog.Line());
  ListChanged(current);
}

void TRemoteServerForm::DeleteClick() {
  const int current = Current();
  if (current < 0 || RefuseWhenUnread()) return;
  if (!ConfirmDelete(environment_)) return;
  servers_.Remove(static_cast<std::size_t>(current));
  // The removed index selects the row that moved up, or the new last row.
  ListChanged(current);
}

// The global schedule lives in record_ and is saved with the other general fields, not at once.
void TRemoteServerForm::ScheduleClick() {
  TScheduleForm dialog(GetGlobalSchedule(record_), false, *environment_.prompt, window());
  if (dialog.exec() != QDialog::Accepted) return;
  SetGlobalSchedule(record_, dialog.Block());
  // Counts as a general edit: sets changed_ and tells the host.
  GeneralChanged();
}

void TRemoteServerForm::CheckNowClick() {
  if (!environment_.operations) return;
  // Only a failed request yields text, which is shown as a warning.
  if (const auto failure = RequestFailureText(RequestWatchdogCheck(*environment_.operations)))
    environment_.prompt->Message(PromptKind::Warning, *failure);
}

int TRemoteServerForm::Current() const {
  return list_->currentItem() ? list_->indexOfTopLevelItem(list_->currentItem()) : -1;
}

void AddRemoteServerWatchdogView(ViewHost& host) {
  // Without operations the page is not added.
  if (!host.environment().operations) return;
  auto* panel = form::Named(new QWidget(host.window()), "RemoteServerWatchdogPanel");
  // The callbacks capture host by reference, so the host must outlive the view.
  auto* view = new TRemoteServerForm(
      host.environment(), {[&host] { host.ConfigChange(); }, [&host] { host.NotifyServices(); }},
      panel);
  (new QVBoxLayout(panel))->addWidget(view);
  host.RegisterPanel(panel, [view] { view->Enter(); });
  // Apply writes only pending general edits through SaveWatchdog(false), because list changes were
  // already written.
  host.RegisterEmbeddedView(
      EmbeddedView::RemoteServerWatchdog,
      {[view] { return view->SaveWatchdog(false); }, [view] { view->Forget(); }});
}

CORVANTA_LANGUAGE_DIALOG(TRemoteServerWatchdogItemForm,
                         new TRemoteServerWatchdogItemForm(environment, "", parent));

}  // namespace corvanta
