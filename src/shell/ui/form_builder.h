#pragma once
// Small helpers every form uses to build its controls in C++: each sets the
// object name (the name tests, interface files and language files find the
// control by) and the caption, so a form reads as a list of its controls.
//
//   auto* edit = form::Edit(this, "HostEdit");
//   layout->addRow(form::Label(this, tr("&Server:"), edit), edit);
//   auto* row = form::ButtonRow({quick}, {ok, cancel});
//
// Captions are QStrings (already translated with tr()); names are Latin-1;
// an empty name leaves the object unnamed.
//
// Language files (TLanguageWindows, language_windows.h) reach every named
// control of every window below the main window with no further code: a
// form built here is exported and translated as it stands.

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <string>
#include <string_view>

class QBoxLayout;
class QCheckBox;
class QFormLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QObject;
class QPushButton;
class QTreeWidget;
class QWidget;

namespace corvanta::form {

// Sets the object name and returns the object, so a control is named where
// it is made.
template <typename T>
T* Named(T* object, std::string_view name) {
  object->setObjectName(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
  return object;
}

// A push button. `auto_default` false keeps Enter from clicking it in a
// dialog whose Enter belongs to one button only.
QPushButton* Button(QWidget* parent, std::string_view name, const QString& caption,
                    bool auto_default = true);
QCheckBox* CheckBox(QWidget* parent, std::string_view name, const QString& caption);
// A one-line text edit; Password hides what is typed.
QLineEdit* Edit(QWidget* parent, std::string_view name);
QLineEdit* PasswordEdit(QWidget* parent, std::string_view name);
// A text edit that takes only up to `digits` decimal digits.
QLineEdit* NumberEdit(QWidget* parent, std::string_view name, int digits);

// A label whose mnemonic ("&Server:") moves the focus to `buddy`. With an
// empty `name` it is named after a named buddy ("HostEdit" gives
// "HostEditLabel"), so language files reach it.
QLabel* Label(QWidget* parent, const QString& caption, QWidget* buddy, std::string_view name = {});
// One row of a form layout: the label (named as given) and the field.
void LabelledRow(QFormLayout* layout, const QString& caption, QWidget* field,
                 std::string_view label_name = {});

// A group box with a caption; the caller gives it a layout.
QGroupBox* GroupBox(QWidget* parent, std::string_view name, const QString& caption);

// A row of buttons: `left` at the left edge, a stretch, `right` at the right
// edge (OK, Cancel, ...).
QHBoxLayout* ButtonRow(std::initializer_list<QWidget*> left, std::initializer_list<QWidget*> right);
// A column of buttons from the top, with a stretch below them.
QBoxLayout* ButtonColumn(std::initializer_list<QWidget*> buttons);

// The focus moves through `widgets` in this order.
void TabOrder(std::initializer_list<QWidget*> widgets);

// Places a window that is not a dialog (Qt centres those itself) over the
// middle of its parent's window; nothing without a parent.
void CentreOnParent(QWidget* window);

// A list box whose entries the form itself fills (choices, check lists), so
// language files translate them; a list of the user's own entries is made
// as a plain QListWidget and stays out of language files.
QListWidget* FixedList(QWidget* parent, std::string_view name);
// The property FixedList sets on its list box.
inline constexpr char kFixedEntriesProperty[] = "fixedEntries";

// A list view: a tree without roots, one row per entry, whole rows
// selected, the last column stretching to the list's width.
QTreeWidget* ListView(QWidget* parent, std::string_view name, const QStringList& headers);
// Column-width memory of a list view, as "160,180,120". Restoring sets every
// column but the last (which stretches) from the text; an unreadable or
// absurd width keeps the column as it is.
std::string ColumnWidths(const QTreeWidget* list);
void RestoreColumnWidths(QTreeWidget* list, std::string_view widths);

}  // namespace corvanta::form
