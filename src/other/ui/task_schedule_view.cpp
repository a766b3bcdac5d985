/*
 * Edits the scheduled tasks kept one per line in taskschedule.dat under the configuration
 * directory. TTaskScheduleForm holds the lines in tasks_ and reads them when first shown. After
 * each add, edit or delete it redraws the list, writes the whole text back and then tells the
 * services. TTaskScheduleItemForm turns one line into widgets and back, keeping the schedule and
 * the encoded message as values rather than widgets; TTaskMessageForm edits the decoded message. A
 * failed read sets unread_, which blocks every change until the file is read again.
 */
#include "other/ui/task_schedule_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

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

// ---------------------------------------------------------------------------
// The message dialog

TTaskMessageForm::TTaskMessageForm(const TaskMessage& message, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TTaskMessageForm"));
  setWindowTitle(tr("Message"));
  from_ = form::Edit(this, "FromEdit");
  to_ = form::Edit(this, "ToEdit");
  subject_ = form::Edit(this, "SubjectEdit");
  text_choice_ = form::Named(new QRadioButton(tr("Text:"), this), "TextButton");
  file_choice_ = form::Named(new QRadioButton(tr("Message file:"), this), "FileButton");
  text_ = form::Named(new QPlainTextEdit(this), "TextMemo");
  file_ = form::Edit(this, "FileEdit");
  auto* ok = form::Button(this, "OKButton", tr("&OK"));
  auto* cancel = form::Button(this, "CancelButton", tr("&Cancel"), false);
  auto* rows = new QFormLayout;
  form::LabelledRow(rows, tr("From:"), from_);
  form::LabelledRow(rows, tr("To:"), to_);
  form::LabelledRow(rows, tr("Subject:"), subject_);
  rows->addRow(file_choice_, file_);
  rows->addRow(text_choice_, text_);
  auto* column = new QVBoxLayout(this);
  column->addLayout(rows);
  column->addLayout(form::ButtonRow({}, {ok, cancel}));
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(file_choice_, &QRadioButton::toggled, this, &TTaskMessageForm::Rule);

  from_->setText(FromAnsi(message.Sender));
  to_->setText(FromAnsi(message.Recipient));
  subject_->setText(FromAnsi(message.Subject));
  (message.FromFile ? file_choice_ : text_choice_)->setChecked(true);
  // The stored Body is the file name when FromFile is set and the message text otherwise, so it
  // fills only the matching widget.
  if (message.FromFile)
    file_->setText(FromAnsi(message.Body));
  else
    text_->setPlainText(FromAnsi(message.Body));
  // Called directly because toggled fires only when file_choice_ changes state; checking the text
  // button leaves file_choice_ unchecked, so no signal runs.
  Rule();
}

void TTaskMessageForm::Rule() {
  file_->setEnabled(file_choice_->isChecked());
  text_->setEnabled(!file_choice_->isChecked());
}

// The body comes only from the widget the radio buttons select; whatever the other widget holds is
// not returned.
TaskMessage TTaskMessageForm::Message() const {
  const bool from_file = file_choice_->isChecked();
  return {ToAnsi(from_->text()), ToAnsi(to_->text()), ToAnsi(subject_->text()), from_file,
          from_file ? ToAnsi(file_->text()) : ToAnsi(text_->toPlainText())};
}

// ---------------------------------------------------------------------------
// The item dialog

TTaskScheduleItemForm::TTaskScheduleItemForm(const ConsoleEnvironment& environment,
                                             std::string_view line, QWidget* parent)
    : QDialog(parent), environment_(environment) {
  setObjectName(QStringLiteral("TTaskScheduleItemForm"));
  setWindowTitle(tr("Task Schedule Item"));
  description_ = form::Edit(this, "DescEdit");
  app_ = form::Edit(this, "AppEdit");
  auto* browse = form::Button(this, "AppButton", tr("..."), false);
  params_ = form::Edit(this, "ParamEdit");
  exec_type_ = form::Named(new QComboBox(this), "ExecType");
  // The combo index is stored as ExecType and restored with setCurrentIndex, so these entries must
  // stay in the order the task format uses.
  exec_type_->addItems({tr("Executable"), tr("StdCall DLL"), tr("Cdecl DLL")});
  send_email_ = form::CheckBox(this, "SendEmail", tr("Send email message"));
  message_button_ = form::Button(this, "MessageButton", tr("Message..."), false);
  auto* schedule = form::Button(this, "ScheduleButton", tr("&Schedule..."), false);
  auto* ok = form::Button(this, "OKButton", tr("&OK"));
  auto* cancel = form::Button(this, "CancelButton", tr("&Cancel"), false);
  auto* app_row = new QHBoxLayout;
  app_row->addWidget(app_, 1);
  app_row->addWidget(browse);
  auto* rows = new QFormLayout;
  form::LabelledRow(rows, tr("Description:"), description_);
  form::LabelledRow(rows, tr("Type:"), exec_type_);
  rows->addRow(form::Label(this, tr("Executable:"), app_), app_row);
  form::LabelledRow(rows, tr("Parameters:"), params_);
  rows->addRow(send_email_, message_button_);
  auto* column = new QVBoxLayout(this);
  column->addLayout(rows);
  column->addLayout(form::ButtonRow({schedule}, {ok, cancel}));
  connect(browse, &QPushButton::clicked, this, &TTaskScheduleItemForm::BrowseClick);
  connect(schedule, &QPushButton::clicked, this, &TTaskScheduleItemForm::ScheduleClick);
  connect(message_button_, &QPushButton::clicked, this, &TTaskScheduleItemForm::MessageClick);
  connect(ok, &QPushButton::clicked, this, &TTaskScheduleItemForm::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // clicked is emitted only by the user, not by the setChecked below, so the explicit Rules call
  // at the end covers the loaded state.
  connect(send_email_, &QCheckBox::clicked, this, &TTaskScheduleItemForm::Rules);
  connect(exec_type_, &QComboBox::currentIndexChanged, this, &TTaskScheduleItemForm::Rules);

  // An empty line, as AddClick passes, yields the defaults of ParseScheduledTask.
  const ScheduledTask task = ParseScheduledTask(line);
  app_->setText(FromAnsi(task.Program));
  params_->setText(FromAnsi(task.Parameters));
  // The schedule and the message have no widgets here; they change only through their own dialogs.
  schedule_ = task.Schedule;
  send_email_->setChecked(task.SendEmail);
  message_ = task.Message;
  description_->setText(FromAnsi(task.Description));
  exec_type_->setCurrentIndex(task.ExecType);
  description_->setFocus();
  description_->selectAll();
  Rules();
}

// The message button needs the email option, and parameters are editable only for the Executable
// type (index 0); disabled parameter text is still put into the line.
void TTaskScheduleItemForm::Rules() {
  message_button_->setEnabled(send_email_->isChecked());
  params_->setEnabled(exec_type_->currentIndex() == 0);
}

// Field order follows ScheduledTask's members; schedule_ and message_ go in as held.
ScheduledTask TTaskScheduleItemForm::Fields() const {
  return {ToAnsi(app_->text()),
          ToAnsi(params_->text()),
          schedule_,
          send_email_->isChecked(),
          message_,
          ToAnsi(description_->text()),
          exec_type_->currentIndex()};
}

std::string TTaskScheduleItemForm::Line() const {
  return BuildScheduledTask(Fields());
}

void TTaskScheduleItemForm::BrowseClick() {
  if (auto name = environment_.prompt->OpenFileName("Executable", "All files (*.*)|*.*",
                                                    ToAnsi(app_->text())))
    app_->setText(FromAnsi(*name));
}

void TTaskScheduleItemForm::ScheduleClick() {
  TScheduleForm dialog(schedule_, false, *environment_.prompt, this);
  if (dialog.exec() == QDialog::Accepted) schedule_ = dialog.Block();
}

// message_ stays in its stored encoding; it is decoded only to fill the dialog and encoded again
// on OK, so Cancel leaves it untouched.
void TTaskScheduleItemForm::MessageClick() {
  TTaskMessageForm dialog(DecodeTaskMessage(message_), this);
  if (dialog.exec() == QDialog::Accepted) message_ = EncodeTaskMessage(dialog.Message());
}

// A refusal text from CheckScheduledTask shows a warning and keeps the dialog open, so only a line
// that passes the check reaches the page.
void TTaskScheduleItemForm::accept() {
  if (const auto refusal = CheckScheduledTask(Fields())) {
    environment_.prompt->Message(PromptKind::Warning, *refusal);
    return;
  }
  QDialog::accept();
}

// ---------------------------------------------------------------------------
// The page

TTaskScheduleForm::TTaskScheduleForm(const ConsoleEnvironment& environment, PageCallbacks callbacks,
                                     QWidget* parent)
    : QWidget(parent), environment_(environment), callbacks_(std::move(callbacks)) {
  setObjectName(QStringLiteral("TaskPanel"));
  list_ =
      form::ListView(this, "TaskList", {tr("Description"), tr("Application"), tr("Parameters")});
  auto* add = form::Button(this, "AddButton", tr("Add..."));
  edit_ = form::Button(this, "EditButton", tr("Edit..."));
  delete_ = form::Button(this, "DeleteButton", tr("Delete"));
  run_now_ = form::Button(this, "CheckNow", tr("Run Now"));
  connect(add, &QPushButton::clicked, this, &TTaskScheduleForm::AddClick);
  connect(edit_, &QPushButton::clicked, this, &TTaskScheduleForm::EditClick);
  connect(delete_, &QPushButton::clicked, this, &TTaskScheduleForm::DeleteClick);
  connect(run_now_, &QPushButton::clicked, this, &TTaskScheduleForm::RunNowClick);
  connect(list_, &QTreeWidget::itemDoubleClicked, this, &TTaskScheduleForm::EditClick);
  auto* row = new QHBoxLayout(this);
  row->addWidget(list_, 1);
  row->addLayout(form::ButtonColumn({add, edit_, delete_, run_now_}));
  // The list is still empty here, so Edit, Delete and Run Now start disabled.
  UpdateButtons();
}

std::string TTaskScheduleForm::FilePath() const {
  // ConfigDir is joined without a separator, so it must already end with one.
  return environment_.layout->Paths.ConfigDir + "taskschedule.dat";
}

// Reads only once; clearing loaded_ (Forget, or a failed write) makes the next showing read the
// file again.
void TTaskScheduleForm::Enter() {
  if (!loaded_) Load();
}

void TTaskScheduleForm::Load() {
  if (!environment_.operations) return;
  const auto text = ReadPageFile(*environment_.operations, FilePath());
  // A failed read (no value) leaves an empty list and sets unread_, so that empty list can never
  // be written over the file.
  unread_ = !text;
  tasks_ = TItemLines(text.value_or(std::string()));
  loaded_ = true;
  Fill(-1);
  UpdateButtons();
}

// Rebuilds every row from tasks_ and selects row select, clamped to the last row: deleting row 2
// of 3 passes 2, which becomes 1; with no rows left it becomes -1 and nothing is selected.
void TTaskScheduleForm::Fill(int select) {
  list_->clear();
  for (const std::string& line : tasks_.Items()) {
    const ScheduledTask task = ParseScheduledTask(line);
    auto* item = new QTreeWidgetItem(list_);
    item->setText(0, FromAnsi(task.Description));
    item->setText(1, FromAnsi(task.Program));
    item->setText(2, FromAnsi(task.Parameters));
  }
  if (select >= list_->topLevelItemCount()) select = list_->topLevelItemCount() - 1;
  if (select >= 0) list_->setCurrentItem(list_->topLevelItem(select));
}

void TTaskScheduleForm::UpdateButtons() {
  const bool any = list_->topLevelItemCount() > 0;
  for (QWidget* button : {edit_, delete_, run_now_}) button->setEnabled(any);
}

bool TTaskScheduleForm::RefuseWhenUnread() {
  if (!unread_) return false;
  environment_.prompt->Message(
      PromptKind::Error,
      FormatMessage("\"%s\" could not be read. Nothing is saved until it has been read again.",
                    {FilePath()}));
  return true;
}

// Every change goes through here: redraw, then write the full text at once. If the write fails,
// loaded_ is cleared so the next showing replaces the unsaved lines with what the file holds; the
// services are told only after a successful write.
void TTaskScheduleForm::Changed(int select) {
  Fill(select);
  UpdateButtons();
  if (!StorePageFile(*environment_.operations, FilePath(), tasks_.Text())) {
    loaded_ = false;  // the next showing reads what the file holds
    return;
  }
  if (callbacks_.notify_services) callbacks_.notify_services();
}

void TTaskScheduleForm::AddClick() {
  // Add can be clicked before the page was loaded or after a failed write cleared loaded_; loading
  // first keeps the new line from joining a stale or empty list.
  if (!loaded_) Load();
  if (!environment_.operations || RefuseWhenUnread()) return;
  TTaskScheduleItemForm dialog(environment_, {}, window());
  if (dialog.exec() != QDialog::Accepted) return;
  tasks_.Append(dialog.Line());
  Changed(static_cast<int>(tasks_.Count()) - 1);
}

void TTaskScheduleForm::EditClick() {
  const int current = Current();
  // Row indexes equal indexes in tasks_ because Fill adds one row per line in order; -1 means no
  // row is selected.
  if (current < 0 || RefuseWhenUnread()) return;
  TTaskScheduleItemForm dialog(environment_, tasks_.Item(current), window());
  if (dialog.exec() != QDialog::Accepted) return;
  tasks_.Replace(static_cast<std::size_t>(current), dialog.Line());
  Changed(current);
}

void TTaskScheduleForm::DeleteClick() {
  const int current = Current();
  if (current < 0 || RefuseWhenUnread()) return;
  if (!ConfirmDelete(environment_)) return;
  tasks_.Remove(static_cast<std::size_t>(current));
  // Passing the removed index selects the row that moved up into its place, or the new last row.
  Changed(current);
}

void TTaskScheduleForm::RunNowClick() {
  if (!environment_.operations) return;
  // The selected row index is sent as the task to run; only a failed request yields text, which is
  // shown as a warning.
  if (const auto failure = RequestFailureText(RequestTaskRun(*environment_.operations, Current())))
    environment_.prompt->Message(PromptKind::Warning, *failure);
}

int TTaskScheduleForm::Current() const {
  return list_->currentItem() ? list_->indexOfTopLevelItem(list_->currentItem()) : -1;
}

void AddTaskScheduleView(ViewHost& host) {
  if (!host.environment().operations) return;
  auto* panel = form::Named(new QWidget(host.window()), "TaskSchedulePanel");
  // The callbacks capture host by reference, so the host must outlive the view.
  auto* view = new TTaskScheduleForm(
      host.environment(), {[&host] { host.ConfigChange(); }, [&host] { host.NotifyServices(); }},
      panel);
  (new QVBoxLayout(panel))->addWidget(view);
  host.RegisterPanel(panel, [view] { view->Enter(); });
  // The Apply callback always reports success because Changed already wrote every change; the
  // second callback makes the next showing reread the file.
  host.RegisterEmbeddedView(EmbeddedView::TaskSchedule,
                            {[] { return true; }, [view] { view->Forget(); }});
}

// Both dialogs are registered built from empty data: a default message and an empty line.
CORVANTA_LANGUAGE_DIALOG(TTaskMessageForm, new TTaskMessageForm(TaskMessage{}, parent));
CORVANTA_LANGUAGE_DIALOG(TTaskScheduleItemForm, new TTaskScheduleItemForm(environment, "", parent));

}  // namespace corvanta
