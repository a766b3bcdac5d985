/*
 * Binds named Qt widgets to the fields of one record type: account, remote account or domain. Each
 * constructor keeps the rows for its own type and lists their control names, and Attach looks up a
 * widget for each row, keeping null where none exists. Attach also connects each widget's change
 * signal to mark its row touched and emit changed. Load shows every row with loading_ set, so
 * those signals are ignored, then clears touched_. Save writes back only the touched rows.
 */
#include "accounts/ui/account_binder.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

#include "shell/ui/qt_text.h"

namespace corvanta {

TAccountBinder::TAccountBinder(QWidget* root, std::vector<AccountBinding> rows, QObject* parent)
    : QObject(parent), rows_(std::move(rows)) {
  for (const AccountBinding& row : rows_) controls_.push_back({row.control, row.item});
  Attach(root);
}

TAccountBinder::TAccountBinder(QWidget* root, std::vector<RemoteAccountBinding> rows,
                               QObject* parent)
    : QObject(parent), remote_rows_(std::move(rows)) {
  for (const RemoteAccountBinding& row : remote_rows_) controls_.push_back({row.control, row.item});
  Attach(root);
}

TAccountBinder::TAccountBinder(QWidget* root, std::vector<DomainBinding> rows, QObject* parent)
    : QObject(parent), domain_rows_(std::move(rows)) {
  for (const DomainBinding& row : domain_rows_) controls_.push_back({row.control, row.item});
  Attach(root);
}

void TAccountBinder::Attach(QWidget* root) {
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    const Control& row = controls_[i];
    // widgets_ stays parallel to controls_, and it holds null for names the form lacks, so a row's
    // index addresses both vectors.
    auto* widget = root->findChild<QWidget*>(QString::fromStdString(row.name));
    widgets_.push_back(widget);
    if (!widget) {
      missing_.push_back(row.name);
      continue;
    }
    const QString name = QString::fromStdString(row.name);
    const auto touched = [this, i, name] {
      if (loading_) return;
      Touch(i);
      emit changed(name);
    };
    // A check list's items share one widget; connect it once.
    bool first_of_widget = true;
    for (std::size_t j = 0; j < i; ++j) first_of_widget = first_of_widget && widgets_[j] != widget;
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
      connect(edit, &QLineEdit::textChanged, this, touched);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) {
      connect(memo, &QPlainTextEdit::textChanged, this, touched);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      connect(button, &QAbstractButton::toggled, this, touched);
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
      connect(combo, &QComboBox::currentIndexChanged, this, touched);
    } else if (auto* list = qobject_cast<QListWidget*>(widget); list && first_of_widget) {
      // One connection serves every row bound to this list. The changed item's row number selects
      // which bound rows become touched.
      connect(list, &QListWidget::itemChanged, this, [this, list, name](QListWidgetItem* item) {
        if (loading_) return;
        const int index = list->row(item);
        for (std::size_t k = 0; k < controls_.size(); ++k)
          if (widgets_[k] == list && controls_[k].item == index) Touch(k);
        emit changed(name);
      });
    }
  }
}

void TAccountBinder::Touch(std::size_t row) {
  touched_.insert(row);
}

int TAccountBinder::Row(std::string_view control, int item) const {
  for (std::size_t i = 0; i < controls_.size(); ++i)
    if (controls_[i].name == control && controls_[i].item == item) return static_cast<int>(i);
  return -1;
}

// The value must hold the alternative this widget kind reads (string, bool or int), or std::get
// throws std::bad_variant_access.
void TAccountBinder::Show(std::size_t row, const BoundValue& value) const {
  QWidget* widget = widgets_[row];
  if (!widget) return;
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    edit->setText(FromAnsi(std::get<std::string>(value)));
  } else if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) {
    memo->setPlainText(FromAnsi(std::get<std::string>(value)));
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    button->setChecked(std::get<bool>(value));
  } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    combo->setCurrentIndex(std::get<int>(value));
  } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
    if (QListWidgetItem* item = list->item(controls_[row].item))
      item->setCheckState(std::get<bool>(value) ? Qt::Checked : Qt::Unchecked);
  }
}

template <class Record>
void TAccountBinder::LoadRows(const std::vector<RecordBinding<Record>>& rows,
                              const Record& record) {
  loading_ = true;
  // Row i of `rows` is shown in widget i, which relies on `rows` being the vector this binder was
  // built from.
  for (std::size_t i = 0; i < rows.size(); ++i) Show(i, rows[i].read(record));
  loading_ = false;
  // A load counts as unedited, so a Save right after it writes nothing.
  touched_.clear();
}

template <class Record>
Status TAccountBinder::SaveRows(const std::vector<RecordBinding<Record>>& rows,
                                Record& record) const {
  // A binder built for another record type keeps no rows of this type, and saving into such a
  // record writes nothing.
  if (rows.size() != controls_.size()) return Status::Ok();  // a table of the other record type
  for (std::size_t i : touched_) {
    const RecordBinding<Record>& row = rows[i];
    // The first write that fails stops the loop, leaving any fields already written changed in
    // `record`.
    if (Status status = row.write(record, Value(row.control, row.item)); !status.ok())
      return status;
  }
  return Status::Ok();
}

void TAccountBinder::Load(const AccountRecord& record) {
  LoadRows(rows_, record);
}

void TAccountBinder::Load(const RemoteAccountRecord& record) {
  LoadRows(remote_rows_, record);
}

void TAccountBinder::Load(const DomainRecord& record) {
  LoadRows(domain_rows_, record);
}

Status TAccountBinder::Save(AccountRecord& record) const {
  return SaveRows(rows_, record);
}

Status TAccountBinder::Save(RemoteAccountRecord& record) const {
  return SaveRows(remote_rows_, record);
}

Status TAccountBinder::Save(DomainRecord& record) const {
  return SaveRows(domain_rows_, record);
}

BoundValue TAccountBinder::Value(std::string_view control, int item) const {
  const int row = Row(control, item);
  // An unknown name or a missing widget gives null, which matches none of the casts, so the result
  // is an empty string.
  QWidget* widget = row < 0 ? nullptr : widgets_[static_cast<std::size_t>(row)];
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return ToAnsi(edit->text());
  if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) return ToAnsi(memo->toPlainText());
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->isChecked();
  if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->currentIndex();
  if (auto* list = qobject_cast<QListWidget*>(widget)) {
    const QListWidgetItem* entry = list->item(item);
    return entry && entry->checkState() == Qt::Checked;
  }
  return std::string();
}

bool TAccountBinder::Checked(std::string_view control, int item) const {
  const BoundValue value = Value(control, item);
  // Checked, Index and Text give false, -1 or an empty string when the control holds another kind
  // of value.
  return std::holds_alternative<bool>(value) && std::get<bool>(value);
}

int TAccountBinder::Index(std::string_view control) const {
  const BoundValue value = Value(control);
  return std::holds_alternative<int>(value) ? std::get<int>(value) : -1;
}

std::string TAccountBinder::Text(std::string_view control) const {
  const BoundValue value = Value(control);
  return std::holds_alternative<std::string>(value) ? std::get<std::string>(value) : std::string();
}

void TAccountBinder::SetValue(std::string_view control, const BoundValue& value) {
  // Only the row with item -1 is matched. loading_ is not set, so a change signal the widget sends
  // counts as an edit.
  if (const int row = Row(control, -1); row >= 0) Show(static_cast<std::size_t>(row), value);
}

void TAccountBinder::ShowFixed(std::string_view control, int item, const BoundValue& value) {
  const int row = Row(control, item);
  if (row < 0) return;
  // The previous loading_ state is restored, so this can run inside a load.
  const bool was_loading = loading_;
  loading_ = true;
  Show(static_cast<std::size_t>(row), value);
  loading_ = was_loading;
  // The row is dropped from touched_, so Save does not write the shown value back.
  touched_.erase(static_cast<std::size_t>(row));
}

template <class Record>
void TAccountBinder::ShowStoredRow(const std::vector<RecordBinding<Record>>& rows,
                                   std::string_view control, int item, const Record& record) {
  const int row = Row(control, item);
  // A record of another type than this binder's rows shows nothing.
  if (row < 0 || rows.size() != controls_.size()) return;
  ShowFixed(control, item, rows[static_cast<std::size_t>(row)].read(record));
}

void TAccountBinder::ShowStored(std::string_view control, int item, const AccountRecord& record) {
  ShowStoredRow(rows_, control, item, record);
}

void TAccountBinder::ShowStored(std::string_view control, int item, const DomainRecord& record) {
  ShowStoredRow(domain_rows_, control, item, record);
}

}  // namespace corvanta
