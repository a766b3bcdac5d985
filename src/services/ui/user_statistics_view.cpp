/*
 * Builds the user statistics page: a filter, a category and a period choice, a from/to date range,
 * a bar chart with one bar per day, and a summary grid of totals. DisplayUserStat works out the
 * day range and asks the session operations for a per-day report through Report. It then turns the
 * report into bars and totals with ReadUserStatChart. ViewFile and ExportToFile fetch the plain
 * report for the typed dates and write it either to a temporary log opened in the editor or to a
 * chosen file. Filter, category and period are stored in the console options on every change and
 * restored on construction.
 */
#include "services/ui/user_statistics_view.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValueAxis>

#include "accounts/ui/text_editor.h"
#include "link/operations.h"
#include "platform/ansi_text.h"
#include "platform/day_date.h"
#include "platform/file_io.h"
#include "platform/text_slot.h"
#include "platform/win_path.h"
#include "services/storage_statistics.h"
#include "services/ui/monitor_widgets.h"
#include "services/user_statistics.h"
#include "shell/console_environment.h"
#include "shell/day_text.h"
#include "shell/prompt.h"
#include "shell/ui/date_form.h"
#include "shell/ui/form_builder.h"
#include "shell/ui/qt_text.h"
#include "shell/ui/view_host.h"

namespace corvanta {
namespace {

// A 64-byte text slot in the option block, always read and written as a whole; the filter edit is
// capped at 63 characters to fit it.
constexpr std::size_t kFilterSlot = 1994;  // text[63]
constexpr std::size_t kCategoryByte = 2058;
constexpr std::size_t kPeriodByte = 2059;
// Tags passed to PickDayText so the two date pickers can be told apart.
constexpr int kFromTag = 1, kToTag = 2;

constexpr const char* kCategories[] = {"Received Messages", "Received Amount",   "Sent Messages",
                                       "Sent Amount",       "Sent Out Messages", "Sent Out Amount"};
constexpr const char* kPeriods[] = {"Selection",  "1 Month",    "2 Months",  "3 Months",
                                    "2 Quarters", "3 Quarters", "4 Quarters"};
// Days to go back from today, by kPeriods index; the 0 for Selection is never used, because that
// choice takes the typed dates.
constexpr int kPeriodDays[] = {0, 30, 60, 90, 180, 270, 360};

// The summary labels: caption, object name, column of the "*" line, and
// whether it is an amount in kB.
struct SummaryItem {
  const char* caption;
  const char* name;
  int column;
  bool amount;
};
// Order matters: summary_[i] is the label for kSummary[i]. The category at combo index c reads
// column 2 + c, the same column as its summary entry; Sent Amount, for example, is index 3 and
// column 5.
constexpr SummaryItem kSummary[] = {
    {"Received Messages:", "ReceivedMessagesStat", 2, false},
    {"Received Amount:", "ReceivedAmountStat", 3, true},
    {"Sent Messages:", "SentMessagesStat", 4, false},
    {"Sent Amount:", "SentAmountStat", 5, true},
    {"Sent Out Messages:", "SentOutMessagesStat", 6, false},
    {"Sent Out Amount:", "SentOutAmountStat", 7, true},
    {"Last Sent:", "LastSentStat", 8, false},
    {"Last Received:", "LastReceivedStat", 9, false},
    {"Last Login:", "LastLoginStat", 10, false},
    {"Messages Count:", "MessagesCountStat", 11, false},
    {"Messages Amount:", "MessagesAmountStat", 12, true},
};

// Drops the fraction of the day-date, leaving the whole day number that all the day arithmetic
// here uses.
int Today() {
  return static_cast<int>(LocalNowDayDate());
}

}  // namespace

std::string UserStatChartTitle(std::string_view filter, std::string_view category,
                               std::string_view period) {
  return "         " + std::string(filter) + " / " + std::string(category) + " - " +
         std::string(period);
}

// Adds a ninth of headroom, rounded up, with a floor of 4. Example: largest 91 gives (910 + 8) / 9
// = 102; largest 0 gives 8 / 9 = 0, which is raised to 4. Negative input counts as 0.
std::int64_t UserStatAxisMax(std::int64_t largest) {
  const std::int64_t scaled = (std::max<std::int64_t>(largest, 0) * 10 + 8) / 9;
  return std::max<std::int64_t>(scaled, 4);
}

TUserStatisticsView::TUserStatisticsView(const ConsoleEnvironment& environment,
                                         ConsoleOptions& options, QWidget* parent)
    : QWidget(parent),
      environment_(environment),
      options_(options),
      operations_(std::make_unique<SessionOperations>(*environment.operations)),
      memory_(std::make_unique<EditorMemory>()) {
  setObjectName(QStringLiteral("UserStatisticsPanel"));
  filter_ = form::Edit(this, "FilterEdit");
  filter_->setMaxLength(63);
  // An empty slot shows "*" as the filter.
  const std::string filter = ReadTextSlot(options_.Span().subspan(kFilterSlot, 64));
  filter_->setText(filter.empty() ? QStringLiteral("*") : FromAnsi(filter));
  category_ = form::Named(new QComboBox(this), "UserStatCategory");
  for (const char* c : kCategories) category_->addItem(tr(c));
  period_ = form::Named(new QComboBox(this), "UserChartView");
  for (const char* p : kPeriods) period_->addItem(tr(p));
  const std::uint8_t category = options_.Span()[kCategoryByte];
  const std::uint8_t period = options_.Span()[kPeriodByte];
  // Stored bytes outside the lists fall back to the first item. These are set before the combo
  // signals are connected, so restoring them does not write back.
  category_->setCurrentIndex(category < std::size(kCategories) ? category : 0);
  period_->setCurrentIndex(period < std::size(kPeriods) ? period : 0);
  from_ = form::Edit(this, "FromEdit");
  to_ = form::Edit(this, "ToEdit");
  auto* from_button = form::Button(this, "FromButton", QStringLiteral("..."), false);
  auto* to_button = form::Button(this, "ToButton", QStringLiteral("..."), false);
  from_button->setMaximumWidth(32);
  to_button->setMaximumWidth(32);
  auto* display = form::Button(this, "DisplayUserStat", tr("Display"));
  auto* refresh = form::Button(this, "RefreshUserStat", tr("Refresh"));
  auto* view_file = form::Button(this, "ViewFileButton", tr("View Log File..."));
  auto* save = form::Button(this, "SaveToFilebutton", tr("Export To File..."));

  chart_ = new QChart;
  chart_->legend()->hide();
  series_ = new QBarSeries(chart_);
  series_->setObjectName(QStringLiteral("UserStatSeries"));
  chart_->addSeries(series_);
  day_axis_ = new QBarCategoryAxis(chart_);
  value_axis_ = new QValueAxis(chart_);
  value_axis_->setLabelFormat(QStringLiteral("%d"));
  chart_->addAxis(day_axis_, Qt::AlignBottom);
  chart_->addAxis(value_axis_, Qt::AlignLeft);
  series_->attachAxis(day_axis_);
  series_->attachAxis(value_axis_);
  auto* chart_view = form::Named(new QChartView(chart_, this), "UserStatChart");

  auto* summary = form::GroupBox(this, "UserStatGroup", tr("User Statistics"));
  auto* summary_layout = new QGridLayout(summary);
  int row = 0;
  for (const SummaryItem& item : kSummary) {
    auto* value = form::Named(new QLabel(summary), item.name);
    summary_layout->addWidget(new QLabel(tr(item.caption), summary), row, 0);
    summary_layout->addWidget(value, row, 1);
    summary_.push_back(value);
    ++row;
  }
  // The stretch below the last row keeps the summary labels packed at the top.
  summary_layout->setRowStretch(row, 1);

  auto* choices = new QGridLayout;
  choices->addWidget(form::Label(this, tr("Filter (Eg: domain.com):"), filter_), 0, 0);
  choices->addWidget(filter_, 0, 1, 1, 3);
  choices->addWidget(category_, 0, 4);
  choices->addWidget(period_, 0, 5);
  choices->addWidget(form::Label(this, tr("From (yyyy/mm/dd):"), from_), 1, 0);
  choices->addWidget(from_, 1, 1);
  choices->addWidget(from_button, 1, 2);
  choices->addWidget(form::Label(this, tr("To (yyyy/mm/dd):"), to_), 1, 3);
  choices->addWidget(to_, 1, 4);
  choices->addWidget(to_button, 1, 5);
  choices->addWidget(display, 0, 6);
  choices->addWidget(refresh, 1, 6);
  auto* body = new QHBoxLayout;
  body->addWidget(chart_view, 1);
  body->addWidget(summary);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(choices);
  layout->addLayout(body, 1);
  layout->addLayout(form::ButtonRow({view_file, save}, {}));

  connect(display, &QPushButton::clicked, this, &TUserStatisticsView::DisplayUserStat);
  connect(refresh, &QPushButton::clicked, this, &TUserStatisticsView::DisplayUserStat);
  connect(view_file, &QPushButton::clicked, this, &TUserStatisticsView::ViewFile);
  connect(save, &QPushButton::clicked, this, &TUserStatisticsView::ExportToFile);
  connect(from_button, &QPushButton::clicked, this, [this] { PickDate(from_, kFromTag); });
  connect(to_button, &QPushButton::clicked, this, [this] { PickDate(to_, kToTag); });
  // A category or period change is stored at once, but it redraws only after the page has been
  // shown.
  for (QComboBox* box : {category_, period_})
    connect(box, &QComboBox::currentIndexChanged, this, [this] {
      Remember();
      if (shown_) DisplayUserStat();
    });
  // Typing in the filter is only stored; the chart waits for Display or Refresh.
  connect(filter_, &QLineEdit::textEdited, this, [this] { Remember(); });

  // The current month.
  const auto today = DecodeDayDate(Today());
  // Defaults the range to the current month. Example: on day 17 of a 30-day month, first_day is
  // today minus 16 and the end is first_day plus 29.
  if (today) {
    const QDate first(today->year, today->month, 1);
    const int first_day = Today() - (today->day - 1);
    from_->setText(QString::fromStdString(FormatDayText(first_day)));
    to_->setText(QString::fromStdString(FormatDayText(first_day + first.daysInMonth() - 1)));
  }
}

TUserStatisticsView::~TUserStatisticsView() = default;

void TUserStatisticsView::Remember() {
  // All three choices are written each time, whichever one changed.
  WriteTextSlot(options_.Span().subspan(kFilterSlot, 64), ToAnsi(filter_->text()));
  options_.Span()[kCategoryByte] =
      static_cast<std::uint8_t>(std::max(0, category_->currentIndex()));
  options_.Span()[kPeriodByte] = static_cast<std::uint8_t>(std::max(0, period_->currentIndex()));
}

void TUserStatisticsView::PickDate(QLineEdit* edit, int tag) {
  std::string text = ToAnsi(edit->text());
  // The edit changes only when the picker reports a choice.
  if (PickDayText(this, tag, text)) edit->setText(FromAnsi(text));
}

void TUserStatisticsView::PanelEnter() {
  // Only the first entry draws. Since DisplayUserStat also sets shown_, a Display click before any
  // entry makes later entries return here at once.
  if (shown_) return;
  shown_ = true;
  DisplayUserStat();
}

std::optional<std::string> TUserStatisticsView::Report(bool per_day, std::string_view from,
                                                       std::string_view to) {
  // The busy cursor lasts for the report request. The filter is read at call time, so text typed
  // since the last store is used.
  const MonitorBusyCursor busy;
  return operations_->UserStatistics(from, to, ToAnsi(filter_->text()), per_day);
}

void TUserStatisticsView::DisplayUserStat() {
  shown_ = true;
  const int period = std::max(0, period_->currentIndex());
  chart_->setTitle(FromAnsi(UserStatChartTitle(
      ToAnsi(filter_->text()), ToAnsi(category_->currentText()), ToAnsi(period_->currentText()))));
  int from = 0, to = 0;
  // Period 0 takes the typed dates; the others end today. For example, 1 Month gives from = today
  // - 30, which is 31 days inclusive.
  if (period == 0) {
    from = ParseDayText(ToAnsi(from_->text()));
    to = ParseDayText(ToAnsi(to_->text()));
  } else {
    to = Today();
    from = to - kPeriodDays[period];
  }
  // A reversed range collapses to the single day at to. A day number of 0 or less stops before the
  // bars and summary are touched, leaving only the new title.
  if (to < from) from = to;
  if (from <= 0 || to <= 0) return;
  // An inclusive day count, capped at 1830 days (366 * 5); from 100 to 130 gives 31 bars.
  const int days = std::min(to - from + 1, 366 * 5);
  const auto report = Report(true, FormatDayText(from), FormatDayText(to));
  if (!report) return;  // quiet: the chart keeps what it had
  const UserStatChartData chart =
      ReadUserStatChart(*report, 2 + std::max(0, category_->currentIndex()), days);
  bars_ = chart.days;
  // clear deletes the previous sets; the new set is owned by the series once it is appended.
  series_->clear();
  auto* set = new QBarSet(category_->currentText());
  QStringList labels;
  std::int64_t largest = 0;
  for (int day = 0; day < days; ++day) {
    const std::int64_t value = chart.days[static_cast<std::size_t>(day)];
    largest = std::max(largest, value);
    *set << static_cast<qreal>(value);
    const auto parts = DecodeDayDate(from + day);
    // Labels read the day, then the month padded to two digits, then the year, separated by dots.
    labels << (parts ? QStringLiteral("%1.%2.%3")
                           .arg(parts->day)
                           .arg(parts->month, 2, 10, QLatin1Char('0'))
                           .arg(parts->year)
                     : QString());
  }
  series_->append(set);
  day_axis_->clear();
  day_axis_->append(labels);
  value_axis_->setRange(0, static_cast<qreal>(UserStatAxisMax(largest)));
  for (std::size_t i = 0; i < std::size(kSummary); ++i) {
    const SummaryItem& item = kSummary[i];
    QString text;
    // When the totals line is shorter than an item's column, that label is left empty.
    if (static_cast<std::size_t>(item.column) < chart.totals.size()) {
      const std::string& field = chart.totals[static_cast<std::size_t>(item.column)];
      text =
          item.amount ? FromAnsi(FormatQueueSize(LeadingInteger(field) * 1024)) : FromAnsi(field);
    }
    summary_[i]->setText(text);
  }
}

void TUserStatisticsView::ViewFile() {
  // The plain report uses the typed from/to texts, whatever period is chosen.
  const auto report = Report(false, ToAnsi(from_->text()), ToAnsi(to_->text()));
  // No report, no layout, no file name or a failed write each return without a message.
  if (!report || !environment_.layout) return;
  const auto name =
      environment_.layout->MakeUniqueFileName(environment_.layout->Paths.TempDir, ".log");
  if (name.empty()) return;
  if (!WriteFileAtomic(NativePath(name), *report).ok()) return;
  OpenFileEditor(environment_, *memory_, window(), name, {}, false, true, true);
}

void TUserStatisticsView::ExportToFile() {
  if (!environment_.prompt) return;
  // The file name is asked for before the report runs, so cancelling costs no report; only a
  // failed write is reported to the user.
  const auto file = environment_.prompt->SaveFileName("Save to file", "", "");
  if (!file) return;
  const auto report = Report(false, ToAnsi(from_->text()), ToAnsi(to_->text()));
  if (!report) return;
  const Status written = WriteFileAtomic(*file, *report);
  if (!written.ok())
    environment_.prompt->Message(PromptKind::Error, "Cannot save the file: " + written.message());
}

void AddUserStatisticsView(ViewHost& host) {
  // No page is added without operations, because the constructor dereferences
  // environment.operations.
  if (!host.environment().operations) return;
  auto* view = new TUserStatisticsView(host.environment(), host.options(), host.window());
  host.RegisterPanel(view, [view] { view->PanelEnter(); });
}

}  // namespace corvanta
