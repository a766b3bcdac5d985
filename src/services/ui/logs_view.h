#pragma once
// The Logs panel: one day of one service log, limited to a window of
// hours, with or without the date columns; "Refresh" appends only the
// lines written since; the text can be searched (the text editor's find
// dialog, "Find...") and saved. The view is the text editor's text area,
// so a day of many megabytes shows and scrolls at once.

#include <QWidget>

#include "services/monitor_operations.h"
#include "shell/console_options.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace corvanta {

struct ConsoleEnvironment;
class TFindDialog;
class TextBufferEdit;
class ViewHost;

class TLogsView : public QWidget {
  Q_OBJECT
 public:
  TLogsView(const ConsoleEnvironment& environment, ConsoleOptions& options, QWidget* parent);

  // LoadLogsButtonClick ("Load" and "Refresh").
  void LoadLogs();
  // SaveLogsButtonClick.
  void SaveLogs();
  // DateLogsButtonClick.
  void PickDate();
  // FindDialogFind: the find dialog on the log text (LogsFindButton).
  void Find();
  TFindDialog* FindDialog() const { return find_dialog_; }
  // ServiceLogsChange: the next load starts afresh.
  void ChoicesChanged();

 private:
  void StoreOptions();
  const ConsoleEnvironment& environment_;
  ConsoleOptions& options_;
  MonitorOperations monitor_;
  bool loaded_ = false;
  std::int64_t lines_shown_ = 0;
  std::int64_t characters_ = 0;
  QComboBox* service_;
  QComboBox* date_;
  QLineEdit* from_;
  QLineEdit* to_;
  QComboBox* display_;
  TextBufferEdit* view_;
  TFindDialog* find_dialog_ = nullptr;
  QLabel* status_[4];
};

void AddLogsView(ViewHost& host);

}  // namespace corvanta
