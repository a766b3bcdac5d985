#pragma once
// TExternalFiltersForm: the external filter modules of "staticfilters.dat"
// (columns "Title" and "Module") with Add, Edit, Delete, the move buttons,
// "Edit File..." and "B" (the list file "staticbypass.dat"). The list is
// read when the page is first entered after a reset; every change writes
// the whole file at once (an empty list deletes it) and announces a
// configuration change.
//
// TExternalFilterItemForm ("External Filter"): one filter's title, module,
// messages and Enabled box.

#include <QDialog>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "policies/bwlist/static_filters.h"
#include "policies/operations_filter_files.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace corvanta {

struct ConsoleEnvironment;
struct EditorMemory;
class Prompt;

class TExternalFilterItemForm : public QDialog {
  Q_OBJECT
 public:
  TExternalFilterItemForm(Prompt& prompt, QWidget* parent);
  // Shows `filter`; true with `filter` updated on OK.
  bool Edit(TFilterObject& filter);
  void Load(const TFilterObject& filter);
  TFilterObject Filter() const;

 private:
  Prompt& prompt_;
  QLineEdit* title_;
  QLineEdit* module_;
  QLineEdit* message_;
  QLineEdit* smtp_message_;
  QCheckBox* enabled_;
};

class TExternalFiltersForm : public QWidget {
  Q_OBJECT
 public:
  // `changed` runs after every change was written (the window's
  // configuration-change notification).
  TExternalFiltersForm(const ConsoleEnvironment& environment, QWidget* window,
                       std::function<void()> changed);
  ~TExternalFiltersForm() override;

  // Entering the page: reads the file unless it was read since the last reset.
  void Enter();
  void Reset() { loaded_ = false; }
  const std::vector<TFilterObject>& Filters() const { return filters_; }
  TExternalFilterItemForm* Editor() { return editor_; }

  void AddButtonClick();
  void ChangeButtonClick();
  void DeleteButtonClick();
  void MoveButtonClick(int by);
  void SettingsButtonClick();
  void StaticBypassClick();

 private:
  std::string Path();
  void Load();
  void Save();
  void Show(int select);
  void UpdateButtons();

  const ConsoleEnvironment& environment_;
  QWidget* window_;
  OperationsFilterFiles files_;
  std::function<void()> changed_;
  std::unique_ptr<EditorMemory> memory_;
  bool loaded_ = false;
  bool readable_ = false;
  std::vector<TFilterObject> filters_;

  QTreeWidget* list_;
  QPushButton* add_;
  QPushButton* change_;
  QPushButton* delete_;
  QPushButton* up_;
  QPushButton* down_;
  QPushButton* settings_;
  QPushButton* bypass_;
  TExternalFilterItemForm* editor_;
};

}  // namespace corvanta
