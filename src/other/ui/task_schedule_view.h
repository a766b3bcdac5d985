#pragma once
// The task schedule page (TTaskScheduleForm, panel TaskPanel inside
// TaskSchedulePanel): the tasks of "taskschedule.dat" in TaskList
// ("Description", "Application", "Parameters") with AddButton, EditButton,
// DeleteButton and CheckNow ("Run Now"). Its item dialog
// TTaskScheduleItemForm edits one line, with the schedule dialog and the
// message dialog TTaskMessageForm. Format in src/other/task_schedule.h.
//
// The file is read when the page is shown and not loaded, and written at
// once after every change (deleted when no task is left); the services are
// then told. Apply does not save this page. A file that exists but could
// not be read blocks every change until it has been read.

#include <QDialog>
#include <QWidget>

#include "other/item_lines.h"
#include "other/task_schedule.h"
#include "other/ui/watchdog_view.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace corvanta {

// "Message": sender, recipient, subject and a typed text or a message file.
class TTaskMessageForm : public QDialog {
  Q_OBJECT
 public:
  TTaskMessageForm(const TaskMessage& message, QWidget* parent);
  TaskMessage Message() const;

 private:
  void Rule();

  QLineEdit* from_;
  QLineEdit* to_;
  QLineEdit* subject_;
  QRadioButton* text_choice_;
  QRadioButton* file_choice_;
  QPlainTextEdit* text_;
  QLineEdit* file_;
};

class TTaskScheduleItemForm : public QDialog {
  Q_OBJECT
 public:
  TTaskScheduleItemForm(const ConsoleEnvironment& environment, std::string_view line,
                        QWidget* parent);
  std::string Line() const;
  void BrowseClick();
  void ScheduleClick();
  void MessageClick();
  void accept() override;

 private:
  ScheduledTask Fields() const;
  void Rules();

  const ConsoleEnvironment& environment_;
  ScheduleBlock schedule_;
  std::string message_;  // field 4 as stored
  QLineEdit* app_;
  QLineEdit* params_;
  QCheckBox* send_email_;
  QPushButton* message_button_;
  QLineEdit* description_;
  QComboBox* exec_type_;
};

class TTaskScheduleForm : public QWidget {
  Q_OBJECT
 public:
  TTaskScheduleForm(const ConsoleEnvironment& environment, PageCallbacks callbacks,
                    QWidget* parent);

  void Enter();
  void Forget() { loaded_ = false; }

  void AddClick();
  void EditClick();
  void DeleteClick();
  void RunNowClick();

  const TItemLines& Tasks() const { return tasks_; }

 private:
  void Load();
  void Fill(int select);
  void UpdateButtons();
  void Changed(int select);
  bool RefuseWhenUnread();
  int Current() const;
  std::string FilePath() const;

  const ConsoleEnvironment& environment_;
  PageCallbacks callbacks_;
  TItemLines tasks_;
  bool loaded_ = false;
  bool unread_ = false;
  QTreeWidget* list_;
  QPushButton* edit_;
  QPushButton* delete_;
  QPushButton* run_now_;
};

void AddTaskScheduleView(ViewHost& host);

}  // namespace corvanta
