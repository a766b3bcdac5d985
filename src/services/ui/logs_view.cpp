/*
 * Builds the Logs panel and runs its reads. The constructor restores the hour window, display and
 * service choices from fixed offsets of ConsoleOptions, and only then connects each input to
 * ChoicesChanged, which clears loaded_ and writes the choices back. LoadLogs asks
 * MonitorOperations::ReadLog for one day's text. While loaded_ holds, it passes lines_shown_ as
 * the number of lines to skip and appends only what comes back; otherwise it empties the view and
 * the counters first. SaveLogs writes the shown text with CRLF line ends, and Find opens one find
 * dialog that is kept and reused.
 */
#include "services/ui/logs_view.h"

#include <QComboBox>
#include <QDate>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStatusBar>
#include <QVBoxLayout>

#include "accounts/ui/text_buffer_edit.h"
#include "accounts/ui/text_search.h"
#include "platform/day_date.h"
#include "platform/file_io.h"
#include "platform/text_slot.h"
#include "services/log_extract.h"
#include "services/storage_statistics.h"
#include "services/ui/monitor_widgets.h"
#include "shell/console_environment.h"
#include "shell/prompt.h"
#include "shell/ui/date_form.h"
#include "shell/ui/form_builder.h"
#include "shell/ui/view_host.h"

namespace corvanta {
namespace {

// Options of the page in ConsoleOptions.
constexpr std::size_t kFromSlot = 1792;  // text[31]
// Each text slot is 32 bytes, so From (1792..1823) ends where To starts, and To ends at 1856,
// where the display index begins.
constexpr std::size_t kToSlot = 1824;    // text[31]
// The display and service indexes are 4-byte little-endian ints, read by LoadLE in the constructor
// and written by StoreLE in StoreOptions.
constexpr std::size_t kDisplayIndex = 1856;
constexpr std::size_t kServiceIndex = 1860;
// Passed to PickDayText as the tag of the date picker opened by "...".
constexpr int kDateLogsTag = 6;

// The validator only limits typing to digits and colons, within 10 characters; whether the text
// forms a valid time is not checked here.
QLineEdit* TimeEdit(QWidget* parent, const char* name, const QString& text) {
  auto* edit = form::Edit(parent, name);
  edit->setMaxLength(10);
  edit->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9:]*")), edit));
  edit->setText(text);
  return edit;
}

// The cast drops any fraction of the current day-date, leaving the whole day number that
// FormatDayText and ParseDayText work with.
int TodayNumber() {
  return static_cast<int>(LocalNowDayDate());
}

}  // namespace

TLogsView::TLogsView(const ConsoleEnvironment& environment, ConsoleOptions& options,
                     QWidget* parent)
    : QWidget(parent),
      environment_(environment),
      options_(options),
      monitor_(*environment.operations) {
  setObjectName(QStringLiteral("LogsPanel"));
  QGroupBox* group = form::GroupBox(this, "DisplayLogsGroup", tr("Display Logs"));
  service_ = form::Named(new QComboBox(group), "ServiceLogs");
  for (const LogService& s : kLogServices) service_->addItem(QString::fromLatin1(s.caption));
  date_ = form::Named(new QComboBox(group), "DateLogsEdit");
  date_->setEditable(true);
  date_->setInsertPolicy(QComboBox::NoInsert);
  // The list offers today and the 13 days before it, newest first. Other dates can be typed, but
  // NoInsert keeps typed text out of the list.
  const int today = TodayNumber();
  for (int back = 0; back < 14; ++back)
    date_->addItem(QString::fromStdString(FormatDayText(today - back)));
  date_->setCurrentIndex(0);
  auto* date_button = form::Button(group, "DateLogsButton", QStringLiteral("..."));
  date_button->setMaximumWidth(32);
  // An empty slot gives the fallback, so a fresh set of options shows the whole day, 0:00 to
  // 23:59.
  const auto slot = [this](std::size_t offset, const char* fallback) {
    const std::string text = ReadTextSlot(options_.Span().subspan(offset, 32));
    return text.empty() ? QString::fromLatin1(fallback) : FromAnsi(text);
  };
  from_ = TimeEdit(group, "FromLogsEdit", slot(kFromSlot, "0:00"));
  to_ = TimeEdit(group, "ToLogsEdit", slot(kToSlot, "23:59"));
  display_ = form::Named(new QComboBox(group), "LogsDisplay");
  display_->addItems({tr("All"), tr("Strip Date")});
  auto* load = form::Button(group, "LoadLogsButton", tr("Load"));
  // A stored value outside the box's range, such as -1, selects item 0 instead.
  const auto index = [this](QComboBox* box, std::size_t offset) {
    const std::int32_t value = LoadLE<std::int32_t>(options_.Span().data() + offset);
    box->setCurrentIndex(value >= 0 && value < box->count() ? value : 0);
  };
  // Indexes are restored before any signal is connected, so restoring them does not trigger
  // ChoicesChanged or rewrite the options.
  index(display_, kDisplayIndex);
  index(service_, kServiceIndex);

  auto* grid = new QGridLayout(group);
  grid->addWidget(form::Label(group, tr("Service:"), service_), 0, 0);
  grid->addWidget(service_, 0, 1);
  grid->addWidget(form::Label(group, tr("Date:"), date_), 0, 2);
  grid->addWidget(date_, 0, 3);
  grid->addWidget(date_button, 0, 4);
  grid->addWidget(form::Label(group, tr("From:"), from_), 1, 0);
  grid->addWidget(from_, 1, 1);
  grid->addWidget(form::Label(group, tr("To:"), to_), 1, 2);
  grid->addWidget(to_, 1, 3);
  grid->addWidget(display_, 0, 5);
  grid->addWidget(load, 1, 5);
  grid->setColumnStretch(6, 1);

  view_ = form::Named(new TextBufferEdit(this), "LogsView");
  view_->setReadOnly(true);
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::Monospace);
  view_->setFont(font);

  auto* refresh = form::Button(this, "RefreshLogsButton", tr("Refresh"));
  auto* save = form::Button(this, "SaveLogsButton", tr("Save To File..."));
  auto* find_button = form::Button(this, "LogsFindButton", tr("Find..."));
  auto* status_bar = form::Named(new QStatusBar(this), "LogsStatusBar");
  status_bar->setSizeGripEnabled(false);
  // Panel 0 shows the service, panel 1 the date and hour window, panel 2 the character count and
  // panel 3 the line count. Only panel 1 gets stretch factor 1, so it takes the spare width.
  for (int i = 0; i < 4; ++i) {
    status_[i] = form::Named(new QLabel(status_bar), "LogsStatusPanel" + std::to_string(i));
    status_bar->addWidget(status_[i], i == 1 ? 1 : 0);
  }

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addWidget(view_, 1);
  layout->addLayout(form::ButtonRow({refresh, save}, {find_button}));
  layout->addWidget(status_bar);

  // Load and Refresh behave the same way. Only loaded_ decides between appending new lines and
  // reloading the whole day, and any change of choice clears loaded_.
  connect(load, &QPushButton::clicked, this, &TLogsView::LoadLogs);
  connect(refresh, &QPushButton::clicked, this, &TLogsView::LoadLogs);
  connect(save, &QPushButton::clicked, this, &TLogsView::SaveLogs);
  connect(date_button, &QPushButton::clicked, this, &TLogsView::PickDate);
  connect(find_button, &QPushButton::clicked, this, &TLogsView::Find);
  for (QComboBox* box : {service_, display_})
    connect(box, &QComboBox::currentIndexChanged, this, &TLogsView::ChoicesChanged);
  connect(date_, &QComboBox::currentTextChanged, this, &TLogsView::ChoicesChanged);
  for (QLineEdit* edit : {from_, to_})
    connect(edit, &QLineEdit::textChanged, this, &TLogsView::ChoicesChanged);
}

void TLogsView::StoreOptions() {
  WriteTextSlot(options_.Span().subspan(kFromSlot, 32), ToAnsi(from_->text()));
  WriteTextSlot(options_.Span().subspan(kToSlot, 32), ToAnsi(to_->text()));
  StoreLE<std::int32_t>(options_.Span().data() + kDisplayIndex, display_->currentIndex());
  StoreLE<std::int32_t>(options_.Span().data() + kServiceIndex, service_->currentIndex());
}

void TLogsView::ChoicesChanged() {
  loaded_ = false;
  StoreOptions();
}

void TLogsView::LoadLogs() {
  const MonitorBusyCursor busy;
  // A current index of -1 (empty box) becomes 0, and the modulo keeps the index inside
  // kLogServices.
  const int index = std::max(0, service_->currentIndex());
  const LogService& service = kLogServices[index % kLogServices.size()];
  const int day = ParseDayText(ToAnsi(date_->currentText()));
  // After a load that returned "a\nb", lines_shown_ is 2, so a Refresh asks the server to skip
  // those 2 lines.
  const std::int64_t skip = loaded_ ? lines_shown_ : 0;
  const auto text = monitor_.ReadLog(service.code, day, ToAnsi(from_->text()), ToAnsi(to_->text()),
                                     display_->currentIndex() == 1, skip);
  if (!text) return;  // a failed request changes nothing
  // A fresh load starts from an empty view and zero counters, even if the server returned no text.
  if (!loaded_) {
    view_->SetText({});
    lines_shown_ = 0;
    characters_ = 0;
  }
  if (!text->empty()) {
    std::string lines;
    lines.reserve(text->size());
    // Carriage returns are dropped so the text area holds LF-only lines; SaveLogs puts them back.
    for (char c : *text)
      if (c != '\r') lines += c;
    // The new lines go below the old ones; the caret and selection stay.
    const std::size_t anchor =
        view_->Caret() == view_->SelectionStart() ? view_->SelectionEnd() : view_->SelectionStart();
    const std::size_t caret = view_->Caret();
    const bool empty = view_->Buffer().Size() == 0;
    // Appended text is joined to the old text with a newline; an empty view takes it as it is.
    view_->SetText(empty ? std::move(lines) : view_->Text() + "\n" + lines);
    if (!empty) view_->SetSelection(anchor, caret);
    // The line count is newlines plus one, so "x\ny" adds 2. characters_ adds the raw length,
    // counted before the carriage returns were removed.
    lines_shown_ += 1 + static_cast<std::int64_t>(std::count(text->begin(), text->end(), '\n'));
    characters_ += static_cast<std::int64_t>(text->size());
  }
  // loaded_ is set even when nothing new came, so the next Refresh skips the same number of lines
  // again.
  loaded_ = true;
  const auto parts = DecodeDayDate(day);
  // A day that does not decode gives a null QDate, and the status then shows no date text.
  const QDate date = parts ? QDate(parts->year, parts->month, parts->day) : QDate();
  status_[0]->setText(QLatin1Char(' ') + service_->currentText());
  status_[1]->setText(QLatin1Char(' ') + QLocale().toString(date, QLocale::LongFormat) +
                      QLatin1Char(' ') + from_->text() + QLatin1Char('-') + to_->text());
  status_[2]->setText(QString::fromStdString(FormatQueueSize(characters_)) + QLatin1Char(' '));
  status_[3]->setText(QString::number(lines_shown_) + QLatin1Char(' '));
}

// Without a prompt there is no way to ask for a file name, so nothing is saved.
void TLogsView::SaveLogs() {
  if (!environment_.prompt) return;
  const auto file = environment_.prompt->SaveFileName("Save to file", "", "");
  if (!file) return;
  std::string text;
  // Every LF gets a CR in front of it, turning the view's lines back into CRLF lines.
  for (char c : view_->Text()) {
    if (c == '\n') text += '\r';
    text += c;
  }
  // A failed write is reported through the prompt; the view stays as it is.
  const Status written = WriteFileAtomic(*file, text);
  if (!written.ok())
    environment_.prompt->Message(PromptKind::Error, "Cannot save the file: " + written.message());
}

// The picker edits a copy of the text. Only when it returns true does the combo get the new date,
// and that change then fires ChoicesChanged.
void TLogsView::PickDate() {
  std::string text = ToAnsi(date_->currentText());
  if (PickDayText(this, kDateLogsTag, text)) date_->setCurrentText(FromAnsi(text));
}

// The dialog is created once, on the view's text, and kept in find_dialog_; later calls just show
// it and bring it to the front.
void TLogsView::Find() {
  if (!environment_.prompt) return;
  if (!find_dialog_) find_dialog_ = new TFindDialog(view_, *environment_.prompt, this);
  find_dialog_->show();
  find_dialog_->raise();
  find_dialog_->activateWindow();
}

// The panel is not added without operations, because the view's constructor dereferences
// environment.operations for monitor_.
void AddLogsView(ViewHost& host) {
  if (!host.environment().operations) return;
  auto* view = new TLogsView(host.environment(), host.options(), host.window());
  host.RegisterPanel(view);
  // "Find..." (Ctrl+F) searches the log text while this panel is shown.
  host.ClaimMenuItemOnPanel(view, "FindItem", [view] { view->Find(); });
}

}  // namespace corvanta
