/*
 * Builds two monitor panels for the view host. TTrafficCountersView lays out one group box of
 * labelled values per entry of kCounterPanels. It fetches service status records through the
 * environment's operations and writes each panel's rows into its labels. TTrafficChartView draws
 * one traffic statistic of one service over a chosen period as a line chart, with total, average
 * and peak figures below it. Both stay idle until the host calls PanelEnter, and MarkNeedsReload
 * makes them idle again until the next entry. The chart's combo choices are restored from the
 * console options and written back to them.
 */
#include "services/ui/traffic_view.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValueAxis>

#include "platform/day_date.h"
#include "services/traffic_counters.h"
#include "services/ui/monitor_widgets.h"
#include "shell/console_environment.h"
#include "shell/ui/form_builder.h"
#include "shell/ui/view_host.h"

namespace corvanta {
namespace {

namespace f = console_option_fields;
// Bytes of MonitorListSelections: ChartCategory, ChartView (ServerQueueType follows).
constexpr std::size_t kCategoryByte = 420;
constexpr std::size_t kPeriodByte = 421;

// Turns a day-date number into a QDateTime; a value DecodeDayDate cannot decode gives a null
// QDateTime rather than a made-up date.
QDateTime DateTimeOf(double days) {
  const auto parts = DecodeDayDate(days);
  if (!parts) return {};
  return QDateTime(QDate(parts->year, parts->month, parts->day),
                   QTime(parts->hour, parts->minute, parts->second));
}

// The environment's clock is used when it is set, so the current time can be supplied from
// outside; otherwise the local clock is read.
double Now(const ConsoleEnvironment& environment) {
  return environment.now ? environment.now() : LocalNowDayDate();
}

}  // namespace

// Inserts a comma every three digits, walking from the right so each insert leaves the positions
// still to visit unchanged. Example: 1234567 has 7 digits, so commas go in at 4 and then at 1,
// giving 1,234,567; with 3 digits or fewer the loop never runs and no leading comma appears.
QString GroupedNumber(unsigned long long value) {
  QString digits = QString::number(value);
  for (int at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, QLatin1Char(','));
  return digits;
}

TTrafficCountersView::TTrafficCountersView(const ConsoleEnvironment& environment, QWidget* parent)
    : QWidget(parent), environment_(environment) {
  setObjectName(QStringLiteral("CountersPanel"));
  auto* grid = new QGridLayout;
  // A blank record with time 0 only supplies each panel's row labels and row count; the values are
  // filled in later by Draw.
  ServiceStatusRecord blank;
  for (std::size_t i = 0; i < kCounterPanels.size(); ++i) {
    const CounterPanel& panel = kCounterPanels[i];
    auto* box = new QGroupBox(QString::fromLatin1(panel.caption), this);
    box->setObjectName(QStringLiteral("Counters%1Group").arg(i));
    auto* form = new QFormLayout(box);
    int row = 0;
    for (const CounterRow& r : CounterRows(panel, blank, 0)) {
      auto* value = new QLabel(box);
      value->setObjectName(QStringLiteral("Counter%1Value%2").arg(i).arg(row++));
      value->setTextInteractionFlags(Qt::TextSelectableByMouse);
      form->addRow(QString::fromLatin1(r.label.c_str()), value);
      // values_[i] keeps the labels in row order, which Draw relies on when it matches rows to
      // labels by index.
      values_[i].push_back(value);
    }
    // Two columns: panel i goes to row i/2, column i%2, so panels 0 and 1 share the first row.
    grid->addWidget(box, static_cast<int>(i / 2), static_cast<int>(i % 2));
  }
  auto* refresh = form::Button(this, "RefreshCountersButton", tr("Refresh"));
  connect(refresh, &QPushButton::clicked, this, [this] {
    Fetch();
    Draw();
  });
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(form::ButtonRow({refresh}, {}));
  layout->addStretch();
}

// Every entry sets active_ again, so an entry after a connect or disconnect brings back the
// periodic refresh.
void TTrafficCountersView::PanelEnter() {
  active_ = true;
  Fetch();
  Draw();
}

void TTrafficCountersView::RefreshServiceCounters() {
  // Ticks while inactive or hidden do nothing, so no fetch runs for a panel nobody sees.
  if (!active_ || !isVisible()) return;
  Fetch();
  Draw();
}

void TTrafficCountersView::Fetch() {
  // The call fills records_ in place and its result is discarded; Draw shows whatever records_
  // holds afterwards. Without operations nothing is fetched.
  if (environment_.operations) (void)environment_.operations->RefreshServiceCounters(records_);
}

void TTrafficCountersView::Draw() {
  const double now = Now(environment_);
  for (std::size_t i = 0; i < kCounterPanels.size(); ++i) {
    // Each panel reads the record at its own slot, so different panels show different records from
    // the same fetch.
    const auto slot = static_cast<std::size_t>(kCounterPanels[i].slot);
    const auto rows = CounterRows(kCounterPanels[i], records_[slot], now);
    // The loop is bounded by both counts: rows beyond the number of labels are dropped, and labels
    // beyond the number of rows keep their old text.
    for (std::size_t r = 0; r < rows.size() && r < values_[i].size(); ++r)
      values_[i][r]->setText(QString::fromLatin1(rows[r].value.c_str()));
  }
}

TTrafficChartView::TTrafficChartView(const ConsoleEnvironment& environment, ConsoleOptions& options,
                                     QWidget* parent)
    : QWidget(parent),
      environment_(environment),
      options_(options),
      monitor_(*environment.operations) {
  setObjectName(QStringLiteral("TrafficPanel"));
  service_ = form::Named(new QComboBox(this), "ChartService");
  for (const TrafficService& s : kTrafficServices)
    service_->addItem(QString::fromLatin1(s.caption));
  category_ = form::Named(new QComboBox(this), "ChartCategory");
  for (const char* c : kChartCategories) category_->addItem(QString::fromLatin1(c));
  period_ = form::Named(new QComboBox(this), "ChartView");
  for (const ChartPeriod& p : kChartPeriods) period_->addItem(QString::fromLatin1(p.caption));
  // The service choice is an int32 option, restored only when it is a valid index; otherwise the
  // first service is selected.
  const std::int32_t service_index = options_.Get(f::MonitorViewState);
  service_->setCurrentIndex(service_index >= 0 && service_index < service_->count() ? service_index
                                                                                    : 0);
  // Category and period each live in a single byte of the option block; a byte at or past the item
  // count falls back to the first item.
  const auto byte_index = [this](std::size_t offset, QComboBox* box) {
    const int index = options_.Span()[offset];
    box->setCurrentIndex(index < box->count() ? index : 0);
  };
  byte_index(kCategoryByte, category_);
  byte_index(kPeriodByte, period_);
  auto* refresh = form::Button(this, "ChartRefreshButton", tr("Refresh"));
  legend_ = form::Named(new QLabel(this), "LegendLabel");
  total_ = form::Named(new QLabel(QStringLiteral("0"), this), "TotalStat");
  average_ = form::Named(new QLabel(QStringLiteral("0"), this), "AvgStat");
  peak_ = form::Named(new QLabel(QStringLiteral("0"), this), "PeakStat");

  chart_ = new QChart;
  chart_->legend()->hide();
  series_ = new QLineSeries(chart_);
  series_->setObjectName(QStringLiteral("TrafficSeries"));
  chart_->addSeries(series_);
  time_axis_ = new QDateTimeAxis(chart_);
  value_axis_ = new QValueAxis(chart_);
  value_axis_->setLabelFormat(QStringLiteral("%d"));
  chart_->addAxis(time_axis_, Qt::AlignBottom);
  chart_->addAxis(value_axis_, Qt::AlignLeft);
  series_->attachAxis(time_axis_);
  series_->attachAxis(value_axis_);
  auto* chart_view = form::Named(new QChartView(chart_, this), "TrafficChart");
  chart_view->setRenderHint(QPainter::Antialiasing);

  auto* choices = new QHBoxLayout;
  choices->addWidget(form::Label(this, tr("Service:"), service_));
  choices->addWidget(service_);
  choices->addWidget(form::Label(this, tr("Category:"), category_));
  choices->addWidget(category_);
  choices->addWidget(form::Label(this, tr("View:"), period_));
  choices->addWidget(period_);
  choices->addWidget(refresh);
  choices->addStretch();
  auto* totals = new QHBoxLayout;
  totals->addWidget(legend_);
  totals->addStretch();
  totals->addWidget(new QLabel(tr("Total:"), this));
  totals->addWidget(total_);
  totals->addWidget(new QLabel(tr("Average:"), this));
  totals->addWidget(average_);
  totals->addWidget(new QLabel(tr("Peak:"), this));
  totals->addWidget(peak_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(choices);
  layout->addWidget(chart_view, 1);
  layout->addLayout(totals);

  // The combo signals are connected only after the saved choices are set above, so restoring them
  // neither writes the options back nor draws.
  connect(refresh, &QPushButton::clicked, this, &TTrafficChartView::DrawTrafficChart);
  for (QComboBox* box : {service_, category_, period_})
    connect(box, &QComboBox::currentIndexChanged, this, [this] {
      RememberChoices();
      DrawTrafficChart();
    });
}

void TTrafficChartView::RememberChoices() {
  // currentIndex is -1 for an empty combo, hence the clamp to 0 before the values are stored.
  options_.Set(f::MonitorViewState, static_cast<std::int32_t>(service_->currentIndex()));
  options_.Span()[kCategoryByte] =
      static_cast<std::uint8_t>(std::max(0, category_->currentIndex()));
  options_.Span()[kPeriodByte] = static_cast<std::uint8_t>(std::max(0, period_->currentIndex()));
}

void TTrafficChartView::PanelEnter() {
  // Only the first entry while active draws; once MarkNeedsReload clears active_, the next entry
  // draws again.
  if (active_) return;
  active_ = true;
  DrawTrafficChart();
}

void TTrafficChartView::RefreshServerMonitor() {
  // Auto-refresh draws only when the panel is active, visible, has operations and the
  // AutoRefreshStatistics option is on.
  if (active_ && isVisible() && environment_.operations &&
      options_.Get(console_option_fields::AutoRefreshStatistics))
    DrawTrafficChart();
}

void TTrafficChartView::DrawTrafficChart() {
  // An inactive view skips the draw, so combo changes or a Refresh click before the first entry
  // fetch nothing.
  if (!active_) return;
  const TrafficService& service =
      kTrafficServices[std::max(0, service_->currentIndex()) % kTrafficServices.size()];
  const ChartPeriod& period = ChartPeriodAt(period_->currentIndex());
  chart_->setTitle(QString::fromStdString(
      TrafficChartTitle(service.caption, ToAnsi(category_->currentText()), period.caption)));
  legend_->setText(QString::fromLatin1(period.legend));
  const double to = Now(environment_);
  // Day-date values count days, so a period of 7 days puts from one week before now; the query and
  // the time axis both use this window.
  const double from = to - period.days;
  TTrafficData samples;
  {
    // The busy cursor covers only the fetch and is restored before the chart is rebuilt.
    const MonitorBusyCursor busy;
    samples = monitor_.TrafficSeries(service.code, TrafficStatOfCategory(category_->currentIndex()),
                                     period.step_minutes, from, to);
  }
  // Always the new series, empty or not: never the previous one under a new title.
  QList<QPointF> points;
  points.reserve(static_cast<qsizetype>(samples.size()));
  for (const TrafficSample& sample : samples)
    points.append(
        QPointF(static_cast<qreal>(DateTimeOf(sample.start).toMSecsSinceEpoch()), sample.value));
  series_->replace(points);
  time_axis_->setFormat(QString::fromLatin1(period.axis_format));
  // The axis spans the whole requested window even when the samples cover only part of it.
  time_axis_->setRange(DateTimeOf(from), DateTimeOf(to));
  const ChartTotals totals = ComputeChartTotals(samples);
  // ComputeChartTotals supplies the axis top along with the three figures shown below the chart.
  value_axis_->setRange(0, totals.axis_max);
  total_->setText(GroupedNumber(totals.total));
  average_->setText(GroupedNumber(totals.average));
  peak_->setText(GroupedNumber(totals.peak));
}

void AddTrafficViews(ViewHost& host) {
  // Both views need operations, and the chart view dereferences environment.operations in its
  // constructor, so without them no view is added.
  if (!host.environment().operations) return;
  auto* counters = new TTrafficCountersView(host.environment(), host.window());
  host.RegisterPanel(counters, [counters] { counters->PanelEnter(); });
  host.AddServiceHooks(*counters);
  host.AddAccountsHooks(*counters);
  auto* chart = new TTrafficChartView(host.environment(), host.options(), host.window());
  host.RegisterPanel(chart, [chart] { chart->PanelEnter(); });
  host.AddServiceHooks(*chart);
  host.AddAccountsHooks(*chart);
}

}  // namespace corvanta
