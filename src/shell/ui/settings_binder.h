#pragma once
// TSettingsBinder: the one piece of code that builds the main window's
// settings panels from the binding table (shell/settings_binding), copies
// the settings record into their controls and back, and evaluates the
// enabling rules.
//
// Copying back writes only the fields whose control shows something other
// than what the last load put there, so bytes no control changed (values a
// control cannot show exactly, booleans stored as other non-zero bytes,
// reserved ranges) keep their stored form.

#include <QObject>
#include <QVariant>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "shell/settings_binding/enabling_rules.h"
#include "shell/settings_binding/settings_binding.h"

class QAction;
class QListWidget;
class QPushButton;
class QWidget;

namespace corvanta {

// A control that shows something other than what the last load put there,
// and what it shows.
struct PendingEdit {
  const ControlBinding* row = nullptr;
  QVariant value;
};

class TSettingsBinder : public QObject {
  Q_OBJECT

 public:
  explicit TSettingsBinder(QObject* parent = nullptr);

  // Builds the panels of the table (object name = panel name, each a
  // scroll area with group boxes), parented to `parent`.
  std::vector<QWidget*> BuildPanels(QWidget* parent);
  // Binds a checkable menu item of the window to its row (by object name).
  void BindAction(QAction* action);

  // Copies the record into every bound control and remembers what each
  // shows. Emits no change.
  void Load(const SettingsRecord& record);
  // Copies every control whose state differs from the last load into
  // `record`.
  void Save(SettingsRecord& record) const;
  // Every control whose state differs from the last load, in table order.
  std::vector<PendingEdit> PendingEdits() const;
  // Shows `edits` in their controls again, as if typed (each emits
  // `changed`); rows without a control are skipped.
  void Restore(const std::vector<PendingEdit>& edits);
  // Evaluates the enabling rules; followers of the accounts view go to
  // `accounts`.
  void EvaluateRules(bool remote_mode,
                     const std::function<void(std::string_view, bool)>& accounts) const;

  // The control (widget or menu item) of a name; nullptr when not bound.
  QObject* Control(std::string_view name) const;
  QPushButton* Button(std::string_view name) const;

 signals:
  // A control was changed (by the user or by code other than Load).
  void changed(const QString& control);
  // A button of the table was pressed.
  void buttonClicked(const QString& button);

 private:
  class Inputs;
  QWidget* BuildPanel(const std::vector<const ControlBinding*>& rows, QWidget* parent);
  QWidget* MakeControl(const ControlBinding& row, QWidget* parent);
  QListWidget* CheckList(const ControlBinding& row, QWidget* parent);
  // What the control of `row` shows now: bool, int or text.
  QVariant Current(const ControlBinding& row) const;
  QVariant Loaded(const ControlBinding& row) const;

  std::map<std::string, QObject*, std::less<>> controls_;
  // Check list rows, by list name, in table order.
  std::map<std::string, std::vector<const ControlBinding*>, std::less<>> list_rows_;
  std::map<const ControlBinding*, QVariant> loaded_;
  bool loading_ = false;
};

}  // namespace corvanta
