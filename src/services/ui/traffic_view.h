#pragma once
// The Traffic Counters panel (six panels of live counters) and the Traffic
// Charts panel (a line chart of one counter of one service over a day, a
// week or a month, from the status files).

#include <QWidget>
#include <array>

#include "platform/service_status_record.h"
#include "services/monitor_operations.h"
#include "shell/console_hooks.h"
#include "shell/console_options.h"

class QComboBox;
class QLabel;
class QLineSeries;
class QChart;
class QDateTimeAxis;
class QValueAxis;

namespace corvanta {

struct ConsoleEnvironment;
class ViewHost;

class TTrafficCountersView : public QWidget, public ServiceHooks, public AccountsViewHooks {
  Q_OBJECT
 public:
  TTrafficCountersView(const ConsoleEnvironment& environment, QWidget* parent);
  // CountersPanelEnter: active from now on, drawn with a fresh fetch.
  void PanelEnter();
  // Every fifth housekeeping tick while active.
  void RefreshServiceCounters() override;
  // A connect or disconnect makes the view inactive.
  void MarkNeedsReload() override { active_ = false; }
  void Draw();

 private:
  void Fetch();
  const ConsoleEnvironment& environment_;
  ServiceStatusRecords records_{};
  bool active_ = false;
  std::array<std::vector<QLabel*>, 6> values_;
};

class TTrafficChartView : public QWidget, public ServiceHooks, public AccountsViewHooks {
  Q_OBJECT
 public:
  TTrafficChartView(const ConsoleEnvironment& environment, ConsoleOptions& options,
                    QWidget* parent);
  // TrafficPanelEnter: the first entry draws.
  void PanelEnter();
  // DrawTrafficChart; nothing unless active.
  void DrawTrafficChart();
  // AutoRefreshMonitor while the panel is shown.
  void RefreshServerMonitor() override;
  void MarkNeedsReload() override { active_ = false; }

 private:
  void RememberChoices();
  const ConsoleEnvironment& environment_;
  ConsoleOptions& options_;
  MonitorOperations monitor_;
  bool active_ = false;
  QComboBox* service_;
  QComboBox* category_;
  QComboBox* period_;
  QLabel* legend_;
  QLabel* total_;
  QLabel* average_;
  QLabel* peak_;
  QChart* chart_;
  QLineSeries* series_;
  QDateTimeAxis* time_axis_;
  QValueAxis* value_axis_;
};

void AddTrafficViews(ViewHost& host);

}  // namespace corvanta
