/*
 * Builds the two modal schedule editors: a list of a ScheduleBlock's entries and a dialog for one
 * entry. TScheduleForm edits its own copy of the block. Add and Edit open a TScheduleTaskForm and
 * write its accepted entry into that copy through AddEntry or ReplaceEntry, and Fill redraws the
 * rows from the block after a change in count. The entry dialog turns the entry into a
 * records::EntryForm to fill its controls and turns the controls back on accept. EditSchedule runs
 * the list dialog and copies the block back to the caller only on acceptance.
 */
#include "accounts/ui/schedule_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

#include "shell/prompt.h"
#include "shell/ui/form_builder.h"
#include "shell/ui/language_dialogs.h"
#include "shell/ui/qt_text.h"
#include "store/records/schedule_conversions.h"
#include "store/records/value_conversions.h"

namespace corvanta {
namespace {

// The validator only limits the text to at most five digits, ':' or '.' characters; whether it is
// a time that can be stored is decided in accept by records::EntryFromForm.
QLineEdit* TimeEdit(QWidget* parent, std::string_view name) {
  auto* edit = form::Edit(parent, name);
  // Digits and ":" ("." is read as ":" too, so "7.30" means 07:30).
  edit->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9:.]{0,5}")), edit));
  return edit;
}

// Fill and Edit both build their rows here, so a redrawn row and an edited row read alike.
QString EntryLine(const ScheduleEntry& entry) {
  return FromAnsi(records::DescribeEntry(entry));
}

}  // namespace

// ---------------------------------------------------------------------------
// The entry dialog

TScheduleTaskForm::TScheduleTaskForm(const ScheduleEntry& entry, Prompt& prompt, QWidget* parent)
    : QDialog(parent), entry_(entry), prompt_(prompt) {
  setObjectName(QStringLiteral("TScheduleTaskForm"));
  setWindowTitle(tr("Schedule Task"));
  auto* group = form::GroupBox(this, "ScheduleItemGroup", tr("Schedule Item"));
  // Each pair holds the check box's object name and its caption, marked for translation and
  // translated by tr() below; the index is the same one used for shown.days and form.days.
  static constexpr std::pair<const char*, const char*> kDays[7] = {
      {"Su", QT_TR_NOOP("Su")}, {"Mo", QT_TR_NOOP("Mo")}, {"Tu", QT_TR_NOOP("Tu")},
      {"We", QT_TR_NOOP("We")}, {"Th", QT_TR_NOOP("Th")}, {"Fr", QT_TR_NOOP("Fr")},
      {"Sa", QT_TR_NOOP("Sa")}};
  auto* days = new QHBoxLayout;
  days->addWidget(new QLabel(tr("Weekdays:"), group));
  for (int i = 0; i < 7; ++i) {
    days_[i] = form::CheckBox(group, kDays[i].first, tr(kDays[i].second));
    days->addWidget(days_[i]);
  }
  once_ = form::Named(new QRadioButton(tr("&Once"), group), "Once");
  every_ = form::Named(new QRadioButton(tr("&Every"), group), "Every");
  disabled_ = form::Named(new QRadioButton(tr("&Disabled"), group), "Disabled");
  at_ = TimeEdit(group, "AtEdit");
  every_value_ = form::Named(new QSpinBox(group), "EveryValue");
  every_value_->setRange(1, 60);  // an interval of 0 would repeat without pause
  every_type_ = form::Named(new QComboBox(group), "EveryType");
  every_type_->addItems({tr("Minutes"), tr("Hours")});
  between_ = form::CheckBox(group, "Between", tr("Between:"));
  from_ = TimeEdit(group, "FFrom");
  to_ = TimeEdit(group, "FTo");

  auto* grid = new QGridLayout;
  grid->addWidget(once_, 0, 0);
  grid->addWidget(new QLabel(tr("At:"), group), 0, 1);
  grid->addWidget(at_, 0, 2);
  grid->addWidget(every_, 1, 0);
  grid->addWidget(every_value_, 1, 1);
  grid->addWidget(every_type_, 1, 2);
  grid->addWidget(between_, 2, 0);
  grid->addWidget(from_, 2, 1);
  grid->addWidget(to_, 2, 2);
  grid->addWidget(disabled_, 3, 0);
  auto* group_column = new QVBoxLayout(group);
  group_column->addLayout(days);
  group_column->addLayout(grid);

  auto* ok = form::Button(this, "OKButton", tr("&OK"));
  ok->setDefault(true);
  auto* cancel = form::Button(this, "CancelButton", tr("&Cancel"), false);
  connect(ok, &QPushButton::clicked, this, &TScheduleTaskForm::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* column = new QVBoxLayout(this);
  column->addWidget(group);
  column->addLayout(form::ButtonRow({}, {ok, cancel}));

  // Mode 0 checks Every and 2 checks Disabled; any other mode checks Once.
  const records::EntryForm shown = records::EntryToForm(entry_);
  for (int i = 0; i < 7; ++i) days_[i]->setChecked(shown.days[i]);
  (shown.mode == 0 ? every_ : shown.mode == 2 ? disabled_ : once_)->setChecked(true);
  at_->setText(FromAnsi(shown.at));
  // The spin box's 1..60 range clamps the shown value, so a stored value of 0 shows as 1.
  every_value_->setValue(static_cast<int>(shown.every.value));
  every_type_->setCurrentIndex(shown.every.unit == records::IntervalUnit::Hours ? 1 : 0);
  between_->setChecked(shown.between);
  from_->setText(FromAnsi(shown.from));
  to_->setText(FromAnsi(shown.to));
  // Kept as the raw stored seconds, apart from the value the controls can show, so accept can put
  // it back.
  stored_interval_ = entry_.Get(schedule_entry::Interval);

  // Only these four buttons change which controls are enabled. clicked is not emitted by the
  // setChecked calls above, so the explicit UpdateEnabling call below sets the initial state.
  for (QAbstractButton* button :
       {static_cast<QAbstractButton*>(once_), static_cast<QAbstractButton*>(every_),
        static_cast<QAbstractButton*>(disabled_), static_cast<QAbstractButton*>(between_)})
    connect(button, &QAbstractButton::clicked, this, &TScheduleTaskForm::UpdateEnabling);
  // These connections come after the setValue and setCurrentIndex calls above, so loading the
  // entry does not count as a change of the interval.
  connect(every_value_, &QSpinBox::valueChanged, this, [this] { interval_touched_ = true; });
  connect(every_type_, &QComboBox::currentIndexChanged, this, [this] { interval_touched_ = true; });
  UpdateEnabling();
}

// Disabled turns off every weekday box; Once enables only At; Every enables value, unit and
// Between, and From/To need Every and Between both checked. Disabled controls are still read by
// accept.
void TScheduleTaskForm::UpdateEnabling() {
  const bool once = once_->isChecked();
  const bool every = every_->isChecked();
  const bool active = !disabled_->isChecked();
  for (QCheckBox* day : days_) day->setEnabled(active);
  at_->setEnabled(once);
  every_value_->setEnabled(every);
  every_type_->setEnabled(every);
  between_->setEnabled(every);
  from_->setEnabled(every && between_->isChecked());
  to_->setEnabled(every && between_->isChecked());
}

void TScheduleTaskForm::accept() {
  records::EntryForm form;
  for (int i = 0; i < 7; ++i) form.days[i] = days_[i]->isChecked();
  // The inverse of the mapping used to fill the radio buttons: Every is 0, Disabled is 2, Once is
  // 1.
  form.mode = every_->isChecked() ? 0 : disabled_->isChecked() ? 2 : 1;
  form.at = ToAnsi(at_->text());
  form.every = {every_value_->value(), every_type_->currentIndex() == 1
                                           ? records::IntervalUnit::Hours
                                           : records::IntervalUnit::Minutes};
  form.between = between_->isChecked();
  form.from = ToAnsi(from_->text());
  form.to = ToAnsi(to_->text());
  // EntryFromForm receives the current entry together with the form; on failure its reason is
  // shown and the dialog stays open.
  auto edited = records::EntryFromForm(entry_, form);
  if (!edited.ok()) {
    prompt_.Message(PromptKind::Error, edited.reason());
    return;
  }
  // entry_ changes only after a successful conversion.
  entry_ = edited.value();
  // An interval the controls cannot show exactly (3660 seconds shows as
  // 1 "Hours") is kept unless the user changed it; one below a minute (a
  // damaged entry) takes the controls' value, at least 1 minute.
  if (!interval_touched_ && stored_interval_ >= 60)
    entry_.Set(schedule_entry::Interval, stored_interval_);
  QDialog::accept();
}

// ---------------------------------------------------------------------------
// The list

TScheduleForm::TScheduleForm(const ScheduleBlock& block, bool force_dial_allowed, Prompt& prompt,
                             QWidget* parent)
    : QDialog(parent), block_(block), prompt_(prompt) {
  setObjectName(QStringLiteral("TScheduleForm"));
  setWindowTitle(tr("Schedule"));
  list_ = form::Named(new QListWidget(this), "SchedList");
  auto* add = form::Button(this, "AddButton", tr("&Add..."), false);
  edit_ = form::Button(this, "EditButton", tr("&Edit..."), false);
  delete_ = form::Button(this, "DeleteButton", tr("&Delete"), false);
  force_dial_ = form::CheckBox(this, "ForceDial", tr("&Force dial connection"));
  auto* ok = form::Button(this, "OKButton", tr("&OK"));
  ok->setDefault(true);
  auto* cancel = form::Button(this, "CancelButton", tr("&Cancel"), false);

  auto* row = new QHBoxLayout;
  auto* list_column = new QVBoxLayout;
  list_column->addWidget(form::Label(this, tr("Scheduling:"), list_));
  list_column->addWidget(list_);
  row->addLayout(list_column, 1);
  row->addLayout(form::ButtonColumn({add, edit_, delete_}));
  auto* column = new QVBoxLayout(this);
  column->addLayout(row);
  column->addWidget(force_dial_);
  column->addLayout(form::ButtonRow({}, {ok, cancel}));

  connect(add, &QPushButton::clicked, this, &TScheduleForm::Add);
  connect(edit_, &QPushButton::clicked, this, &TScheduleForm::Edit);
  connect(delete_, &QPushButton::clicked, this, &TScheduleForm::Delete);
  connect(list_, &QListWidget::itemDoubleClicked, this, &TScheduleForm::Edit);
  // Each click writes straight into the dialog's copy of the block; Cancel still discards it,
  // because EditSchedule copies the block back only on OK.
  connect(force_dial_, &QCheckBox::clicked, this,
          [this](bool on) { block_.Set(schedule::ForceDial, on); });
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  force_dial_->setChecked(block_.Get(schedule::ForceDial));
  // When not allowed, the box still shows the stored value but cannot be changed.
  force_dial_->setEnabled(force_dial_allowed);
  // A stored count above 7 reads as 7 from here on.
  block_.Set(schedule::Count, static_cast<std::uint16_t>(EntryCount(block_)));
  Fill(0);
  list_->setFocus();
}

// Rebuilds every row from the block and clamps `select` to the last row; for example, deleting row
// 2 of 3 leaves 2 rows and Fill(2) selects row 1. An empty block selects nothing.
void TScheduleForm::Fill(int select) {
  list_->clear();
  for (const ScheduleEntry& entry : Entries(block_)) list_->addItem(EntryLine(entry));
  if (list_->count() > 0) list_->setCurrentRow(std::clamp(select, 0, list_->count() - 1));
  UpdateButtons();
}

// Add stays enabled and checks the entry limit itself.
void TScheduleForm::UpdateButtons() {
  const bool any = EntryCount(block_) > 0;
  edit_->setEnabled(any);
  delete_->setEnabled(any);
}

void TScheduleForm::Add() {
  // Checked before the entry dialog opens, so no entry is filled in that could not be stored.
  if (EntryCount(block_) >= kScheduleMaxEntries) {
    prompt_.Message(PromptKind::Error, "The maximum number of items has been reached.");
    return;
  }
  TScheduleTaskForm task(NewScheduleEntry(), prompt_, this);
  if (task.exec() != QDialog::Accepted) return;
  // If the entry cannot be added, nothing changes and no message is shown.
  if (!AddEntry(block_, task.Entry()).ok()) return;
  // Selects the appended entry, which is the last row.
  Fill(static_cast<int>(EntryCount(block_)) - 1);
}

void TScheduleForm::Edit() {
  const int row = list_->currentRow();
  // currentRow is -1 when nothing is selected; a row past the block's entries is ignored too.
  if (row < 0 || static_cast<std::size_t>(row) >= EntryCount(block_)) return;
  const auto entry = EntryAt(block_, static_cast<std::size_t>(row));
  if (!entry) return;
  TScheduleTaskForm task(*entry, prompt_, this);
  if (task.exec() != QDialog::Accepted) return;
  if (!ReplaceEntry(block_, static_cast<std::size_t>(row), task.Entry()).ok()) return;
  // The count is unchanged, so only this row's text is updated instead of refilling the list.
  list_->item(row)->setText(EntryLine(task.Entry()));
  list_->setCurrentRow(row);
}

void TScheduleForm::Delete() {
  const int row = list_->currentRow();
  if (row < 0 || static_cast<std::size_t>(row) >= EntryCount(block_)) return;
  if (prompt_.Message(PromptKind::Question, "Are you sure to remove this item?",
                      PromptButtons::YesNo) != PromptAnswer::Yes)
    return;
  if (!DeleteEntry(block_, static_cast<std::size_t>(row)).ok()) return;
  // Selects the entry that moved into the deleted row, or the new last row.
  Fill(row);
}

// On Cancel the caller's block stays as it was, including any Force dial clicks.
bool EditSchedule(QWidget* parent, Prompt& prompt, ScheduleBlock& block, bool force_dial_allowed) {
  TScheduleForm dialog(block, force_dial_allowed, prompt, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  block = dialog.Block();
  return true;
}

// The dialogs are constructed here on an empty ScheduleEntry and ScheduleBlock, with Force dial
// not allowed.
CORVANTA_LANGUAGE_DIALOG(TScheduleTaskForm, new TScheduleTaskForm(ScheduleEntry{}, prompt, parent));
CORVANTA_LANGUAGE_DIALOG(TScheduleForm, new TScheduleForm(ScheduleBlock{}, false, prompt, parent));

}  // namespace corvanta
