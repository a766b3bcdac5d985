/*
 * Provides the ETRN/ATRN settings page and its item dialog. TETRNForm lists the entries of the
 * settings record's ETRN slots and opens TETRNClientForm to add or edit one. After each successful
 * slot change, it refreshes the list and calls the apply callback to store the record. The
 * schedule button reads and writes a schedule file through Operations, and Download Now sends a
 * service request. AddEtrnView builds the page only when the environment has operations and
 * settings, embeds it in the host panel, and registers Forget so that the next Enter reloads the
 * list.
 */
#include "other/ui/etrn_view.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "accounts/ui/schedule_form.h"
#include "link/operations.h"
#include "other/page_files.h"
#include "other/service_requests.h"
#include "shell/console_environment.h"
#include "shell/delete_question.h"
#include "shell/prompt.h"
#include "shell/ui/form_builder.h"
#include "shell/ui/language_dialogs.h"
#include "shell/ui/qt_text.h"
#include "shell/ui/view_host.h"

namespace corvanta {

// ---------------------------------------------------------------------------
// The item dialog

TETRNClientForm::TETRNClientForm(const EtrnEntry& entry, Prompt& prompt, QWidget* parent)
    : QDialog(parent), prompt_(prompt) {
  setObjectName(QStringLiteral("TETRNClientForm"));
  setWindowTitle(tr("ETRN / ATRN Item"));
  description_ = form::Edit(this, "DescEdit");
  host_ = form::Edit(this, "HostnameEdit");
  params_ = form::Edit(this, "ParamEdit");
  // All three texts are capped at 63 characters.
  for (QLineEdit* edit : {description_, host_, params_}) edit->setMaxLength(63);
  atrn_ = form::CheckBox(this, "ATRNBox", tr("ATRN"));
  auto* ok = form::Button(this, "OKButton", tr("&OK"));
  auto* cancel = form::Button(this, "CancelButton", tr("&Cancel"), false);
  auto* rows = new QFormLayout;
  form::LabelledRow(rows, tr("Description:"), description_);
  form::LabelledRow(rows, tr("Hostname:"), host_);
  form::LabelledRow(rows, tr("Parameters:"), params_);
  rows->addRow(atrn_);
  auto* column = new QVBoxLayout(this);
  column->addLayout(rows);
  column->addLayout(form::ButtonRow({}, {ok, cancel}));
  connect(ok, &QPushButton::clicked, this, &TETRNClientForm::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  description_->setText(FromAnsi(entry.Description));
  host_->setText(FromAnsi(entry.Host));
  params_->setText(FromAnsi(entry.Parameters));
  atrn_->setChecked(entry.UseATRN);
  // The description gets focus with its text selected, so typing replaces it.
  description_->setFocus();
  description_->selectAll();
}

// The values go in EtrnEntry's member order: host, description, parameters, then the ATRN flag.
EtrnEntry TETRNClientForm::Entry() const {
  return {ToAnsi(host_->text()), ToAnsi(description_->text()), ToAnsi(params_->text()),
          atrn_->isChecked()};
}

void TETRNClientForm::accept() {
  // A refusal from CheckEtrnEntry is shown as a warning, and the dialog stays open with the typed
  // values.
  if (const auto refusal = CheckEtrnEntry(Entry())) {
    prompt_.Message(PromptKind::Warning, *refusal);
    return;
  }
  QDialog::accept();
}

// ---------------------------------------------------------------------------
// The page

TETRNForm::TETRNForm(const ConsoleEnvironment& environment, std::function<bool()> apply,
                     QWidget* parent)
    : QWidget(parent), environment_(environment), apply_(std::move(apply)) {
  setObjectName(QStringLiteral("ETRNPanel"));
  list_ = form::ListView(this, "ETRNList",
                         {tr("Description"), tr("Hostname"), tr("Parameters"), tr("ATRN")});
  auto* add = form::Button(this, "AddButton", tr("Add..."));
  change_ = form::Button(this, "ChangeButton", tr("Edit..."));
  delete_ = form::Button(this, "DeleteButton", tr("Delete"));
  auto* schedule = form::Button(this, "ScheduleButton", tr("Schedule..."));
  download_ = form::Button(this, "DownloadButton", tr("Download Now"));
  connect(add, &QPushButton::clicked, this, &TETRNForm::AddClick);
  connect(change_, &QPushButton::clicked, this, &TETRNForm::ChangeClick);
  connect(delete_, &QPushButton::clicked, this, &TETRNForm::DeleteClick);
  connect(schedule, &QPushButton::clicked, this, &TETRNForm::ScheduleClick);
  connect(download_, &QPushButton::clicked, this, &TETRNForm::DownloadClick);
  connect(list_, &QTreeWidget::itemDoubleClicked, this, &TETRNForm::ChangeClick);
  auto* row = new QHBoxLayout(this);
  row->addWidget(list_, 1);
  row->addLayout(form::ButtonColumn({add, change_, delete_, schedule, download_}));
  UpdateButtons();
}

// Dereferences environment_.settings, so each caller checks it first.
SettingsRecord& TETRNForm::Record() const {
  return environment_.settings->Record();
}

// Fills the list only on the first Enter after construction or Forget, so re-entering the page
// keeps the current rows and selection. Fill(-1) selects no row.
void TETRNForm::Enter() {
  if (shown_ || !environment_.settings) return;
  shown_ = true;
  Fill(-1);
}

// Rebuilds the rows from the record's entries. Without settings, the list is left empty.
void TETRNForm::Fill(int select) {
  list_->clear();
  if (environment_.settings) {
    for (const EtrnEntry& entry : EtrnEntries(Record())) {
      auto* item = new QTreeWidgetItem(list_);
      item->setText(0, FromAnsi(entry.Description));
      item->setText(1, FromAnsi(entry.Host));
      item->setText(2, FromAnsi(entry.Parameters));
      // The ATRN flag is shown as "Y" or "N".
      item->setText(3, entry.UseATRN ? QStringLiteral("Y") : QStringLiteral("N"));
    }
  }
  // For example, select 3 with three rows becomes 2. A negative value, or an empty list, leaves no
  // row current.
  if (select >= list_->topLevelItemCount()) select = list_->topLevelItemCount() - 1;
  if (select >= 0) list_->setCurrentItem(list_->topLevelItem(select));
  UpdateButtons();
}

// Add is not a member and stays enabled. Edit, Delete and Download Now need at least one row.
void TETRNForm::UpdateButtons() {
  const bool any = list_->topLevelItemCount() > 0;
  for (QWidget* button : {change_, delete_, download_}) button->setEnabled(any);
}

// The list is refreshed before apply_ runs, so the rows show the changed record whatever apply_
// returns, and its result is not used.
void TETRNForm::Stored(int select) {
  Fill(select);
  if (apply_) apply_();
}

void TETRNForm::AddClick() {
  if (!environment_.settings) return;
  // When every one of the kEtrnSlotCount slots is used, the request is refused before the dialog
  // opens.
  if (EtrnCount(Record()) >= kEtrnSlotCount) {
    environment_.prompt->Message(PromptKind::Error,
                                 "The maximum number of items has been reached.");
    return;
  }
  TETRNClientForm dialog({}, *environment_.prompt, window());
  if (dialog.exec() != QDialog::Accepted) return;
  // A failed add leaves the list and the stored record as they are.
  if (!AddEtrnEntry(Record(), dialog.Entry()).ok()) return;
  // Selects the last row, whose index is the count after the add minus one.
  Stored(EtrnCount(Record()) - 1);
}

void TETRNForm::ChangeClick() {
  const int current = Current();
  if (current < 0 || !environment_.settings) return;
  // The dialog starts from the slot at the current row's index.
  TETRNClientForm dialog(ReadEtrnSlot(Record(), current), *environment_.prompt, window());
  if (dialog.exec() != QDialog::Accepted) return;
  if (!ReplaceEtrnEntry(Record(), current, dialog.Entry()).ok()) return;
  Stored(current);
}

void TETRNForm::DeleteClick() {
  const int current = Current();
  if (current < 0 || !environment_.settings) return;
  if (!ConfirmDelete(environment_)) return;
  if (!DeleteEtrnEntry(Record(), current).ok()) return;
  // Stored(current) selects the row that took the deleted one's place, or the last row.
  Stored(current);
}

void TETRNForm::ScheduleClick() {
  if (!environment_.operations) return;
  Operations& operations = *environment_.operations;
  // The schedule file lies in ConfigDir under the name kEtrnScheduleFile.
  const std::string path = environment_.layout->Paths.ConfigDir + std::string(kEtrnScheduleFile);
  // A file that cannot be read shows an empty schedule.
  const ScheduleBlock block =
      ScheduleBlock::FromBytes(ReadPageFile(operations, path).value_or(std::string()));
  TScheduleForm dialog(block, false, *environment_.prompt, window());
  if (dialog.exec() != QDialog::Accepted) return;
  (void)operations.WriteServerFile(path, dialog.Block().View());  // the operation reports
}

void TETRNForm::DownloadClick() {
  if (!environment_.operations) return;
  // Only a request that was not delivered produces a warning; a delivered one shows nothing.
  if (const auto failure = RequestFailureText(RequestEtrnDownload(*environment_.operations)))
    environment_.prompt->Message(PromptKind::Warning, *failure);
}

int TETRNForm::Current() const {
  return list_->currentItem() ? list_->indexOfTopLevelItem(list_->currentItem()) : -1;
}

void AddEtrnView(ViewHost& host) {
  if (!host.environment().operations || !host.environment().settings) return;
  // The panel holds the UseETRN switch of the settings; the page goes below it.
  auto* view = new TETRNForm(
      host.environment(), [&host] { return host.ApplySettings(true); }, host.window());
  // If the host cannot embed the page, the unused view is scheduled for deletion and nothing is
  // registered.
  if (!host.EmbedInPanel("ETRNATRNPanel", view, [view] { view->Enter(); })) {
    view->deleteLater();
    return;
  }
  // The first callback always answers true. The second clears shown_, so the next Enter refills
  // the list from the record.
  host.RegisterEmbeddedView(EmbeddedView::ETRNATRN,
                            {[] { return true; }, [view] { view->Forget(); }});
}

// Registers a factory that builds the item dialog from an empty entry.
CORVANTA_LANGUAGE_DIALOG(TETRNClientForm, new TETRNClientForm(EtrnEntry{}, prompt, parent));

}  // namespace corvanta
