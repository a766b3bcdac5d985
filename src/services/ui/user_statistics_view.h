#pragma once
// The user statistics page (UserStatisticsPanel): the report over the
// statistics files of the mailboxes for a date range, its export, and a bar
// chart of one category per day with the summary of the totals line.

#include <QWidget>
#include <memory>
#include <string>

#include "services/session_operations.h"
#include "shell/console_options.h"

class QBarCategoryAxis;
class QBarSeries;
class QChart;
class QComboBox;
class QLabel;
class QLineEdit;
class QValueAxis;

namespace corvanta {

class ViewHost;
struct ConsoleEnvironment;
struct EditorMemory;

// The chart's title: nine blanks, the filter, " / ", the category, " - ",
// the period.
std::string UserStatChartTitle(std::string_view filter, std::string_view category,
                               std::string_view period);
// The value axis maximum: max(ceil(largest * 10 / 9), 4).
std::int64_t UserStatAxisMax(std::int64_t largest);

class TUserStatisticsView : public QWidget {
  Q_OBJECT
 public:
  TUserStatisticsView(const ConsoleEnvironment& environment, ConsoleOptions& options,
                      QWidget* parent);
  ~TUserStatisticsView() override;

  void PanelEnter();
  // DisplayUserStat / Refresh: draws the chart of the chosen range.
  void DisplayUserStat();
  // "View Log File...": the report in the text editor.
  void ViewFile();
  // "Export To File...": the report into a chosen file.
  void ExportToFile();

  // The bars last drawn (tests).
  const std::vector<std::int64_t>& Bars() const { return bars_; }

 private:
  std::optional<std::string> Report(bool per_day, std::string_view from, std::string_view to);
  void Remember();
  void PickDate(QLineEdit* edit, int tag);

  const ConsoleEnvironment& environment_;
  ConsoleOptions& options_;
  std::unique_ptr<SessionOperations> operations_;
  std::unique_ptr<EditorMemory> memory_;
  bool shown_ = false;
  std::vector<std::int64_t> bars_;

  QLineEdit* filter_;
  QComboBox* category_;
  QComboBox* period_;
  QLineEdit* from_;
  QLineEdit* to_;
  QChart* chart_;
  QBarSeries* series_;
  QBarCategoryAxis* day_axis_;
  QValueAxis* value_axis_;
  std::vector<QLabel*> summary_;
};

void AddUserStatisticsView(ViewHost& host);

}  // namespace corvanta
