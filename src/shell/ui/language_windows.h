#pragma once
// The console's windows in language files. A window takes part when it has
// an object name and is the main window or a window below it (every dialog
// made with the main window, a view's window or another dialog as parent);
// its controls are the named objects below it that are not windows of their
// own, in creation order. Nothing needs to be registered per form: a form
// built with the form helpers (form_builder.h) is in the export and takes a
// loaded file's texts as it stands.
//
// Component kinds (the "CLASS" keys of language_file.h):
//   QLabel "tlabel", QRadioButton "tradiobutton", QCheckBox "tcheckbox",
//   other buttons "tbutton", QGroupBox "tgroupbox", a QTabWidget's page
//   "ttabsheet" (its tab text and tab tool tip), QAction and QMenu
//   "tmenuitem" (text or title; the hint is the status tip),
//   a QTreeView's or QTableView's column captions "tcustomlistview",
//   a QComboBox's entries "tcombobox", a fixed list box's entries
//   (form::FixedList) "tlistbox". An editable combo box holds the user's own
//   entries (hosts, names), so it is left out, as is any other list box.
// A window's form identifier is its class name without namespace, or its
// object name for a plain Qt class; a second window of the same class gets
// "Class.objectName".

#include <QObject>
#include <string>
#include <utility>
#include <vector>

#include "shell/language/language_file.h"

class QWidget;

namespace corvanta {

// A window's form identifier when it is the only one of its kind: its
// class name without namespace, or its object name for a plain Qt class.
std::string LanguageFormId(const QWidget* window);

class TLanguageWindows : public QObject {
  Q_OBJECT
 public:
  // Walks `main_window` and what lies below it; a child of it.
  explicit TLanguageWindows(QWidget* main_window);

  // The windows that take part, the main window first, then in creation order.
  std::vector<QWidget*> Windows() const;

  // A FORM per window, with the controls whose text or entry list is not
  // empty (the first control of each name only). Every text that
  // Windows-1252 cannot hold is written with "?" and its place
  // ("Form.Control") added to `outside_code_page`.
  std::vector<LanguageForm> Export(std::vector<std::string>* outside_code_page) const;

  // Applies `forms` to the windows there are now, and keeps them for every
  // window shown later. A FORM that names no window now waits for one.
  // Returns how many ITEMs named no control of their window or did not fit
  // it (a list with more captions than the list has columns, a caption for
  // a control without one).
  std::size_t Apply(std::vector<LanguageForm> forms);

  // Gives `windows` (made since the last Apply and not shown yet, such as
  // the dialogs built for an export) the texts of the forms kept by Apply,
  // so that an export after a load holds the loaded texts.
  void ApplyKept(const std::vector<QWidget*>& windows);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The windows with their form identifiers.
  std::vector<std::pair<QWidget*, std::string>> Identified() const;
  std::string FormId(QWidget* window) const;
  std::size_t ApplyTo(QWidget* window, const std::string& id);

  QWidget* main_window_;
  std::vector<LanguageForm> forms_;
  bool filtering_ = false;
  int generation_ = 0;  // raised by every Apply; a window shown holds the one it took
};

}  // namespace corvanta
