#pragma once
// The Logs panel: one day of one service log, limited to a window of
// hours, with or without the date columns; "Refresh" appends only the
// lines written since; the text can be searched and saved.

#include <QWidget>

#include "services/monitor_operations.h"
#include "shell/console_options.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace corvanta {

struct ConsoleEnvironment;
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
  // Finds the next occurrence of the search text; false (and a message)
  // when there is none.
  bool FindNext();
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
  QPlainTextEdit* view_;
  QLineEdit* find_;
  QLabel* status_[4];
};

void AddLogsView(ViewHost& host);

}  // namespace corvanta
