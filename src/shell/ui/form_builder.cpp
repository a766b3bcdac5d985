/*
 * Implements the form helpers. Each one creates a Qt control under its parent, names it through
 * Named and sets its caption, or builds a layout for the caller to place. The list-view helpers
 * save column widths as comma-separated text and read them back, ignoring widths that are out of
 * range.
 */
#include "shell/ui/form_builder.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <vector>

#include "platform/ansi_text.h"

namespace corvanta::form {

namespace {
// Wider than any screen: a stored width beyond it is not a width.
constexpr long long kMaxColumnWidth = 4000;
}  // namespace

QPushButton* Button(QWidget* parent, std::string_view name, const QString& caption,
                    bool auto_default) {
  auto* button = Named(new QPushButton(caption, parent), name);
  // Push buttons in a dialog are auto-default unless told otherwise, so only false needs a call.
  if (!auto_default) button->setAutoDefault(false);
  return button;
}

QCheckBox* CheckBox(QWidget* parent, std::string_view name, const QString& caption) {
  return Named(new QCheckBox(caption, parent), name);
}

QListWidget* FixedList(QWidget* parent, std::string_view name) {
  auto* list = Named(new QListWidget(parent), name);
  // The language code looks for this property to treat the list's entries as translatable.
  list->setProperty(kFixedEntriesProperty, true);
  return list;
}

QLineEdit* Edit(QWidget* parent, std::string_view name) {
  return Named(new QLineEdit(parent), name);
}

QLineEdit* PasswordEdit(QWidget* parent, std::string_view name) {
  QLineEdit* edit = Edit(parent, name);
  edit->setEchoMode(QLineEdit::Password);
  return edit;
}

QLineEdit* NumberEdit(QWidget* parent, std::string_view name, int digits) {
  QLineEdit* edit = Edit(parent, name);
  // "[0-9]{0,N}" also accepts an empty text. With digits 5, for example, a sixth digit is refused,
  // as is any sign or decimal point.
  const QString pattern = QStringLiteral("[0-9]{0,%1}").arg(digits);
  // The validator's parent is the edit, so it is deleted with the edit.
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
  return edit;
}

QLabel* Label(QWidget* parent, const QString& caption, QWidget* buddy, std::string_view name) {
  auto* label = Named(new QLabel(caption, parent), name);
  // An unnamed label of a named field is named after it, so language files
  // reach its caption.
  if (name.empty() && buddy && !buddy->objectName().isEmpty())
    label->setObjectName(buddy->objectName() + QStringLiteral("Label"));
  // With a null buddy, the label's mnemonic moves the focus nowhere.
  label->setBuddy(buddy);
  return label;
}

void LabelledRow(QFormLayout* layout, const QString& caption, QWidget* field,
                 std::string_view label_name) {
  layout->addRow(Label(layout->parentWidget(), caption, field, label_name), field);
}

QGroupBox* GroupBox(QWidget* parent, std::string_view name, const QString& caption) {
  return Named(new QGroupBox(caption, parent), name);
}

QHBoxLayout* ButtonRow(std::initializer_list<QWidget*> left,
                       std::initializer_list<QWidget*> right) {
  auto* row = new QHBoxLayout;
  for (QWidget* widget : left) row->addWidget(widget);
  // The stretch between the two groups pushes `right` to the right edge. With both groups empty,
  // the row holds only the stretch.
  row->addStretch();
  for (QWidget* widget : right) row->addWidget(widget);
  return row;
}

QBoxLayout* ButtonColumn(std::initializer_list<QWidget*> buttons) {
  auto* column = new QVBoxLayout;
  for (QWidget* button : buttons) column->addWidget(button);
  column->addStretch();
  return column;
}

// Links each neighbouring pair, so A, B, C gives A to B and B to C. Fewer than two widgets set
// nothing.
void TabOrder(std::initializer_list<QWidget*> widgets) {
  QWidget* previous = nullptr;
  for (QWidget* widget : widgets) {
    if (previous) QWidget::setTabOrder(previous, widget);
    previous = widget;
  }
}

QTreeWidget* ListView(QWidget* parent, std::string_view name, const QStringList& headers) {
  auto* list = Named(new QTreeWidget(parent), name);
  list->setHeaderLabels(headers);
  list->setRootIsDecorated(false);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setAllColumnsShowFocus(true);
  list->header()->setStretchLastSection(true);
  return list;
}

// Three columns of 160, 180 and 120 pixels give "160,180,120". The last, stretching column is
// written too, although restoring skips it.
std::string ColumnWidths(const QTreeWidget* list) {
  std::string widths;
  for (int i = 0; i < list->columnCount(); ++i) {
    if (i > 0) widths += ',';
    widths += std::to_string(list->columnWidth(i));
  }
  return widths;
}

void RestoreColumnWidths(QTreeWidget* list, std::string_view widths) {
  const std::vector<std::string> parts = SplitAll(widths, ',');
  // Only the first columnCount minus one columns are set, so the last keeps stretching. With no
  // columns, nothing is set.
  const std::size_t sized = list->columnCount() > 0 ? list->columnCount() - 1 : 0;
  for (std::size_t i = 0; i < parts.size() && i < sized; ++i) {
    // A piece whose value is not between 1 and 3999 leaves its column as it is. Pieces beyond the
    // columns, and columns beyond the pieces, are left alone.
    const long long width = LeadingInteger(parts[i]);
    if (width > 0 && width < kMaxColumnWidth)
      list->setColumnWidth(static_cast<int>(i), static_cast<int>(width));
  }
}

void CentreOnParent(QWidget* window) {
  if (window == nullptr || window->parentWidget() == nullptr) return;
  // The area is the frame geometry of the parent's top-level window, so the window is centred on
  // that whole window, not on the parent widget alone.
  const QRect area = window->parentWidget()->window()->frameGeometry();
  // Makes both centres match. For example, a parent centre of (500,400) and a 200x100 window,
  // whose rect centre is (99,49), give a top-left of (401,351).
  window->move(area.center() - window->rect().center());
}

}  // namespace corvanta::form
