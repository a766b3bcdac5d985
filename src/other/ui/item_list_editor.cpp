/*
 * Provides two list editors with Add, Edit and Delete buttons and optional Up and Down buttons.
 * TItemListEditor owns its rows, each a vector of strings with one entry per field, and edits a
 * row through TItemInputForm. That form shows a line edit for each plain field and a combo for
 * each field with choices. It stores a combo's value as the index text and, on OK, refuses key
 * fields that are empty or contain "=". TCallbackListEditor holds no data of its own; its
 * callbacks count, describe, add, edit, remove and swap rows in the caller's storage. Every change
 * in either editor ends in Redraw, which rebuilds the list, restores the selection and sets the
 * buttons.
 */
#include "other/ui/item_list_editor.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "shell/prompt.h"
#include "shell/ui/form_builder.h"
#include "shell/ui/qt_text.h"

namespace corvanta {

namespace {

// Object names exist for three fields only. The input form's loop stops at this array's size, so a
// fourth field is never shown.
constexpr const char* kFieldNames[] = {"First", "Second", "Third"};

std::string Name(std::string_view base, std::string_view suffix) {
  return std::string(base) + std::string(suffix);
}

// A field with choices holds its index as text: "1" with choices {A, B} shows "B". An index out of
// range shows the raw text, and text that atoi cannot parse counts as 0.
QString Shown(const ItemField& field, const std::string& text) {
  if (field.choices.isEmpty()) return FromAnsi(text);
  const int index = std::atoi(text.c_str());
  return index >= 0 && index < field.choices.size() ? field.choices[index] : FromAnsi(text);
}

}  // namespace

TItemInputForm::TItemInputForm(const QString& caption, const std::vector<ItemField>& fields,
                               const ItemRow& row, Prompt& prompt, QWidget* parent)
    : QDialog(parent), fields_(fields), prompt_(prompt) {
  setObjectName(QStringLiteral("TItemInputForm"));
  setWindowTitle(caption);
  auto* layout = new QFormLayout;
  for (std::size_t i = 0; i < fields_.size() && i < std::size(kFieldNames); ++i) {
    const ItemField& field = fields_[i];
    // The row may be shorter than the field list; missing values start empty.
    const std::string text = i < row.size() ? row[i] : std::string();
    if (field.choices.isEmpty()) {
      auto* edit = field.masked ? form::PasswordEdit(this, Name(kFieldNames[i], "Edit"))
                                : form::Edit(this, Name(kFieldNames[i], "Edit"));
      edit->setMaxLength(field.max_length);
      edit->setText(FromAnsi(text));
      layout->addRow(form::Label(this, field.caption + ':', edit), edit);
      edits_.push_back(edit);
      // edits_ and combos_ stay parallel, with exactly one of each pair null, so Row and accept
      // can both index them by field.
      combos_.push_back(nullptr);
    } else {
      auto* combo = form::Named(new QComboBox(this), Name(kFieldNames[i], "Combo"));
      combo->addItems(field.choices);
      // The stored index is clamped into range: "5" with three choices selects index 2, and a
      // negative or unparsable value selects 0.
      combo->setCurrentIndex(std::max(
          0, std::min(std::atoi(text.c_str()), static_cast<int>(field.choices.size()) - 1)));
      layout->addRow(form::Label(this, field.caption + ':', combo), combo);
      edits_.push_back(nullptr);
      combos_.push_back(combo);
    }
  }
  auto* ok = form::Button(this, "OKButton", tr("OK"));
  auto* cancel = form::Button(this, "CancelButton", tr("Cancel"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* column = new QVBoxLayout(this);
  column->addLayout(layout);
  column->addLayout(form::ButtonRow({}, {ok, cancel}));
}

ItemRow TItemInputForm::Row() const {
  ItemRow row;
  for (std::size_t i = 0; i < edits_.size(); ++i)
    row.push_back(edits_[i] ? ToAnsi(edits_[i]->text().trimmed())
                            : std::to_string(combos_[i]->currentIndex()));
  return row;
}

void TItemInputForm::accept() {
  const ItemRow row = Row();
  for (std::size_t i = 0; i < fields_.size() && i < row.size(); ++i) {
    // Only key fields are checked. The first bad one shows an error and keeps the dialog open.
    // Focus moves only when the field is a line edit; a combo's digit text always passes this
    // check.
    if (!fields_[i].key) continue;
    if (row[i].empty() || row[i].find('=') != std::string::npos) {
      prompt_.Message(PromptKind::Error,
                      FormatMessage("\"%s\" must not be empty and must not contain \"=\".",
                                    {ToAnsi(fields_[i].caption)}));
      if (edits_[i]) edits_[i]->setFocus();
      return;
    }
  }
  QDialog::accept();
}

TItemListEditor::TItemListEditor(QWidget* parent, std::string_view name, const QString& caption,
                                 std::vector<ItemField> fields, Prompt& prompt, bool reorder)
    : QWidget(parent), caption_(caption), fields_(std::move(fields)), prompt_(prompt) {
  QStringList headers;
  for (const ItemField& field : fields_) headers << field.caption;
  list_ = form::ListView(this, name, headers);
  auto* add = form::Button(this, Name(name, "AddButton"), tr("Add..."), false);
  edit_ = form::Button(this, Name(name, "EditButton"), tr("Edit..."), false);
  delete_ = form::Button(this, Name(name, "DeleteButton"), tr("Delete"), false);
  connect(add, &QPushButton::clicked, this, &TItemListEditor::AddClick);
  connect(edit_, &QPushButton::clicked, this, &TItemListEditor::EditClick);
  connect(delete_, &QPushButton::clicked, this, &TItemListEditor::DeleteClick);
  connect(list_, &QTreeWidget::itemDoubleClicked, this, &TItemListEditor::EditClick);
  connect(list_, &QTreeWidget::currentItemChanged, this, &TItemListEditor::UpdateButtons);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(list_, 1);
  if (reorder) {
    up_ = form::Button(this, Name(name, "UpButton"), tr("Up"), false);
    down_ = form::Button(this, Name(name, "DownButton"), tr("Down"), false);
    connect(up_, &QPushButton::clicked, this, [this] { Move(-1); });
    connect(down_, &QPushButton::clicked, this, [this] { Move(1); });
    row->addLayout(form::ButtonColumn({add, edit_, delete_, up_, down_}));
  } else {
    row->addLayout(form::ButtonColumn({add, edit_, delete_}));
  }
  UpdateButtons();
}

void TItemListEditor::SetRows(std::vector<ItemRow> rows) {
  rows_ = std::move(rows);
  // Every row is resized to the field count so Redraw can read each column. Extra values are
  // dropped and missing ones become empty.
  for (ItemRow& row : rows_) row.resize(fields_.size());
  // The first row is selected unless there are no rows.
  Redraw(rows_.empty() ? -1 : 0);
}

void TItemListEditor::Redraw(int current) {
  list_->clear();
  for (const ItemRow& row : rows_) {
    auto* item = new QTreeWidgetItem(list_);
    for (std::size_t i = 0; i < fields_.size(); ++i)
      item->setText(static_cast<int>(i), Shown(fields_[i], row[i]));
  }
  // A current index out of range, such as -1 after the last row is deleted, leaves nothing
  // selected.
  if (current >= 0 && current < list_->topLevelItemCount())
    list_->setCurrentItem(list_->topLevelItem(current));
  UpdateButtons();
}

int TItemListEditor::Current() const {
  return list_->currentItem() ? list_->indexOfTopLevelItem(list_->currentItem()) : -1;
}

void TItemListEditor::AddClick() {
  // A new row starts empty, so every combo starts at index 0.
  ItemRow empty(fields_.size());
  TItemInputForm form(caption_, fields_, empty, prompt_, this);
  if (form.exec() != QDialog::Accepted) return;
  rows_.push_back(form.Row());
  Redraw(static_cast<int>(rows_.size()) - 1);
}

void TItemListEditor::EditClick() {
  const int current = Current();
  if (current < 0) return;
  // The form starts from the selected row's values; rows_ is replaced only after OK.
  TItemInputForm form(caption_, fields_, rows_[static_cast<std::size_t>(current)], prompt_, this);
  if (form.exec() != QDialog::Accepted) return;
  rows_[static_cast<std::size_t>(current)] = form.Row();
  Redraw(current);
}

void TItemListEditor::DeleteClick() {
  const int current = Current();
  if (current < 0) return;
  if (prompt_.Message(PromptKind::Question, "Are you sure to remove this item?",
                      PromptButtons::YesNo) != PromptAnswer::Yes)
    return;
  rows_.erase(rows_.begin() + current);
  // Selects the row now at the deleted index, or the new last one; gives -1 when the list becomes
  // empty.
  Redraw(std::min(current, static_cast<int>(rows_.size()) - 1));
}

void TItemListEditor::Move(int by) {
  const int current = Current();
  const int target = current + by;
  // Up on the first row or Down on the last does nothing.
  if (current < 0 || target < 0 || target >= static_cast<int>(rows_.size())) return;
  std::swap(rows_[static_cast<std::size_t>(current)], rows_[static_cast<std::size_t>(target)]);
  Redraw(target);
}

void TItemListEditor::UpdateButtons() {
  const int current = Current();
  edit_->setEnabled(current >= 0);
  delete_->setEnabled(current >= 0);
  if (up_) up_->setEnabled(current > 0);
  // Down is enabled only when a row follows the selected one.
  if (down_) down_->setEnabled(current >= 0 && current + 1 < static_cast<int>(rows_.size()));
}

TCallbackListEditor::TCallbackListEditor(QWidget* parent, std::string_view name,
                                         const QStringList& headers, RowCallbacks callbacks,
                                         Prompt& prompt, bool reorder)
    : QWidget(parent), callbacks_(std::move(callbacks)), prompt_(prompt) {
  list_ = form::ListView(this, name, headers);
  auto* add = form::Button(this, Name(name, "AddButton"), tr("Add..."), false);
  edit_ = form::Button(this, Name(name, "EditButton"), tr("Edit..."), false);
  delete_ = form::Button(this, Name(name, "DeleteButton"), tr("Delete"), false);
  connect(add, &QPushButton::clicked, this, [this] {
    // add returns true when it added an entry; the new entry is taken to be last (count-1) and is
    // selected.
    if (callbacks_.add()) Redraw(callbacks_.count() - 1);
  });
  // The Edit button and a double-click share this handler; the list is redrawn only when edit
  // returns true.
  const auto edit = [this] {
    const int current = Current();
    if (current >= 0 && callbacks_.edit(current)) Redraw(current);
  };
  connect(edit_, &QPushButton::clicked, this, edit);
  connect(list_, &QTreeWidget::itemDoubleClicked, this, edit);
  connect(delete_, &QPushButton::clicked, this, [this] {
    const int current = Current();
    if (current < 0) return;
    if (prompt_.Message(PromptKind::Question, "Are you sure to remove this item?",
                        PromptButtons::YesNo) != PromptAnswer::Yes)
      return;
    callbacks_.remove(current);
    // remove runs after the user confirms, and its result is not checked. Selection then follows
    // the same rule as in TItemListEditor.
    Redraw(std::min(current, callbacks_.count() - 1));
  });
  connect(list_, &QTreeWidget::currentItemChanged, this, &TCallbackListEditor::UpdateButtons);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(list_, 1);
  if (reorder) {
    up_ = form::Button(this, Name(name, "UpButton"), tr("Up"), false);
    down_ = form::Button(this, Name(name, "DownButton"), tr("Down"), false);
    connect(up_, &QPushButton::clicked, this, [this] { Move(-1); });
    connect(down_, &QPushButton::clicked, this, [this] { Move(1); });
    row->addLayout(form::ButtonColumn({add, edit_, delete_, up_, down_}));
  } else {
    row->addLayout(form::ButtonColumn({add, edit_, delete_}));
  }
  // Shows whatever the callbacks already report, selecting the first entry when there is one.
  Redraw(0);
}

void TCallbackListEditor::Redraw(int current) {
  list_->clear();
  for (int i = 0; i < callbacks_.count(); ++i) {
    auto* item = new QTreeWidgetItem(list_);
    const QStringList texts = callbacks_.texts(i);
    // Columns beyond the returned texts stay empty.
    for (int column = 0; column < texts.size(); ++column) item->setText(column, texts[column]);
  }
  if (current >= 0 && current < list_->topLevelItemCount())
    list_->setCurrentItem(list_->topLevelItem(current));
  UpdateButtons();
}

int TCallbackListEditor::Current() const {
  return list_->currentItem() ? list_->indexOfTopLevelItem(list_->currentItem()) : -1;
}

void TCallbackListEditor::Move(int by) {
  const int current = Current();
  const int target = current + by;
  // Without a swap callback, Up and Down do nothing even when the buttons are shown.
  if (current < 0 || target < 0 || target >= callbacks_.count() || !callbacks_.swap) return;
  callbacks_.swap(current, target);
  Redraw(target);
}

void TCallbackListEditor::UpdateButtons() {
  const int current = Current();
  edit_->setEnabled(current >= 0);
  delete_->setEnabled(current >= 0);
  if (up_) up_->setEnabled(current > 0);
  if (down_) down_->setEnabled(current >= 0 && current + 1 < callbacks_.count());
}

}  // namespace corvanta
