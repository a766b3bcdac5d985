/*
 * Builds the sessions page: a tab widget holding the active sessions list and the session history
 * list, their pop-up menus and the history filter dialog. RefreshSessions is the central path. It
 * fetches records through SessionOperations. It sends ended records to OfferToHistory, which feeds
 * SessionHistory and, when the SessionFilter passes them, the top of HistoryList. It reuses or
 * adds ActiveList rows for open records and keeps active_ as the records behind those rows. Ticks,
 * the Refresh button and both combo boxes lead there, and filling_ stops calls from nesting. The
 * filter and monitor choices are stored in ConsoleOptions, the Permanent mode is stored in the
 * settings record, and column widths are stored in the registry under one section per list.
 */
#include "services/ui/sessions_view.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "link/operations.h"
#include "platform/ansi_text.h"
#include "platform/day_date.h"
#include "platform/file_io.h"
#include "services/storage_statistics.h"
#include "services/ui/monitor_widgets.h"
#include "shell/console_environment.h"
#include "shell/prompt.h"
#include "shell/settings_source.h"
#include "shell/ui/form_builder.h"
#include "shell/ui/qt_text.h"
#include "shell/ui/view_host.h"
#include "store/settings/settings_record.h"

namespace corvanta {
namespace {

namespace co = console_option_fields;

// Column indexes, in the same order as the header labels passed to form::ListView; kAIn and kAOut
// are the "<<<" and ">>>" columns, and kHColumns counts the history columns so it can bound
// SaveToFile's loop.
enum ActiveColumn { kAProtocol, kAId, kAIp, kADuration, kAAmount, kAValue, kAIn, kAOut };
enum HistoryColumn { kHProtocol, kHId, kHIp, kHTime, kHDuration, kHAmount, kHValue, kHColumns };

// Registry sections for each list's column widths; both lists store them under the value name
// kWidthsValue.
constexpr char kActiveKey[] = "ActiveList";
constexpr char kHistoryKey[] = "HistoryList";
constexpr char kWidthsValue[] = "ColumnWidths";
// RefreshServiceStates refreshes when its counter is 0, 5, 10 and so on, so the first counted tick
// refreshes at once.
constexpr int kRefreshEvery = 5;

QString Qs(std::string_view text) {
  return FromAnsi(text);
}

// Writes a cell only when its text differs, so an unchanged row is left untouched on a refresh.
void SetText(QTreeWidgetItem* item, int column, const QString& text) {
  if (item->text(column) != text) item->setText(column, text);
}

}  // namespace

// Reads the eight check boxes from a byte block at HistoryFilterExclusions.offset in the options
// span, where a byte marks a hidden class: 1 clears the box and any other value sets it. The order
// must match StoreSessionFilter's.
SessionFilterOptions LoadSessionFilter(const ConsoleOptions& options) {
  SessionFilterOptions f;
  const std::uint8_t* hidden = options.Span().data() + co::HistoryFilterExclusions.offset;
  bool* boxes[] = {&f.success, &f.warning, &f.error,  &f.smtp,
                   &f.pop3,    &f.imap,    &f.server, &f.client};
  // For example, hidden bytes 0, 1, 0, 0, 0, 0, 0, 0 give warning false and the other seven true.
  for (int i = 0; i < 8; ++i) *boxes[i] = hidden[i] != 1;
  f.ip = options.Get(co::HistoryFilterIP);
  f.value = options.Get(co::HistoryFilterValue);
  f.duration = options.Get(co::HistoryFilterDuration);
  f.amount = options.Get(co::HistoryFilterAmount);
  return f;
}

// Inverse of LoadSessionFilter: a set box writes 0 and a cleared box writes 1, in the same order,
// followed by the four text fields.
void StoreSessionFilter(const SessionFilterOptions& f, ConsoleOptions& options) {
  std::uint8_t* hidden = options.Span().data() + co::HistoryFilterExclusions.offset;
  const bool boxes[] = {f.success, f.warning, f.error, f.smtp, f.pop3, f.imap, f.server, f.client};
  for (int i = 0; i < 8; ++i) hidden[i] = boxes[i] ? 0 : 1;
  options.Set(co::HistoryFilterIP, f.ip);
  options.Set(co::HistoryFilterValue, f.value);
  options.Set(co::HistoryFilterDuration, f.duration);
  options.Set(co::HistoryFilterAmount, f.amount);
}

// The dialog keeps no state beyond its widgets, so FilterClick loads it with SetOptions before
// each exec and reads it with Options after OK.
TSessionFilterForm::TSessionFilterForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TSessionFilterForm"));
  setWindowTitle(tr("History Filter"));
  success_ = form::CheckBox(this, "SuccessBox", tr("Success"));
  warning_ = form::CheckBox(this, "WarningBox", tr("Warning"));
  failure_ = form::CheckBox(this, "FailureBox", tr("Error"));
  smtp_ = form::CheckBox(this, "SMTPBox", tr("SMTP"));
  pop3_ = form::CheckBox(this, "POP3Box", tr("POP3"));
  imap_ = form::CheckBox(this, "IMAPBox", tr("IMAP"));
  server_ = form::CheckBox(this, "ServerBox", tr("Server"));
  client_ = form::CheckBox(this, "ClientBox", tr("Client"));
  ip_ = form::Edit(this, "IPEdit");
  ip_->setMaxLength(127);
  length_ = form::Edit(this, "LengthEdit");
  length_->setMaxLength(63);
  amount_ = form::Edit(this, "AmountEdit");
  amount_->setMaxLength(63);
  value_ = form::Edit(this, "ValueEdit");
  value_->setMaxLength(127);
  auto* boxes = new QGridLayout;
  // The last cell is null and is skipped, so the Server/Client row has two boxes.
  QCheckBox* grid[3][3] = {
      {success_, warning_, failure_}, {smtp_, pop3_, imap_}, {server_, client_, nullptr}};
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column)
      if (grid[row][column]) boxes->addWidget(grid[row][column], row, column);
  auto* fields = new QFormLayout;
  form::LabelledRow(fields, tr("IP:"), ip_);
  form::LabelledRow(fields, tr("Duration (Sec):"), length_);
  form::LabelledRow(fields, tr("Amount (kB):"), amount_);
  form::LabelledRow(fields, tr("Value:"), value_);
  auto* ok = form::Button(this, "OKButton", tr("&OK"));
  auto* cancel = form::Button(this, "CancelButton", tr("Cancel"), false);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(boxes);
  layout->addLayout(fields);
  layout->addLayout(form::ButtonRow({}, {ok, cancel}));
}

// The Error box is failure_ and the duration text is length_; SetOptions and Options must pair the
// same fields.
void TSessionFilterForm::SetOptions(const SessionFilterOptions& f) {
  success_->setChecked(f.success);
  warning_->setChecked(f.warning);
  failure_->setChecked(f.error);
  smtp_->setChecked(f.smtp);
  pop3_->setChecked(f.pop3);
  imap_->setChecked(f.imap);
  server_->setChecked(f.server);
  client_->setChecked(f.client);
  ip_->setText(Qs(f.ip));
  length_->setText(Qs(f.duration));
  amount_->setText(Qs(f.amount));
  value_->setText(Qs(f.value));
}

SessionFilterOptions TSessionFilterForm::Options() const {
  SessionFilterOptions f;
  f.success = success_->isChecked();
  f.warning = warning_->isChecked();
  f.error = failure_->isChecked();
  f.smtp = smtp_->isChecked();
  f.pop3 = pop3_->isChecked();
  f.imap = imap_->isChecked();
  f.server = server_->isChecked();
  f.client = client_->isChecked();
  f.ip = ToAnsi(ip_->text());
  f.duration = ToAnsi(length_->text());
  f.amount = ToAnsi(amount_->text());
  f.value = ToAnsi(value_->text());
  return f;
}

// Without an injected fetch, a channel fetch under the program directory is used. While it waits,
// it pumps events for at most 10 ms at a time, and that re-entry is why RefreshSessions checks
// filling_. history_ and filter_ read options_ through MaxHistory and LoadSessionFilter, so
// options_ must be declared before them, as the header does.
TSessionsView::TSessionsView(const ConsoleEnvironment& environment, ConsoleOptions& options,
                             std::function<bool()> apply, QWidget* parent, SessionListFetch fetch)
    : QWidget(parent),
      environment_(environment),
      options_(options),
      apply_(std::move(apply)),
      operations_(std::make_unique<SessionOperations>(
          *environment.operations,
          fetch ? std::move(fetch)
                : ChannelSessionListFetch(environment.operations->Layout().Paths.ProgramDir,
                                          [] {
                                            // A slow service never freezes the window.
                                            QCoreApplication::processEvents(QEventLoop::AllEvents,
                                                                            10);
                                          }))),
      history_(MaxHistory()),
      filter_(std::make_unique<SessionFilter>(LoadSessionFilter(options))) {
  setObjectName(QStringLiteral("SessionsPanel"));
  sheets_ = form::Named(new QTabWidget(this), "SessionsPages");

  // Active sessions.
  auto* active = form::Named(new QWidget, "ActiveSessionsSheet");
  service_ = form::Named(new QComboBox(active), "ActiveSessions");
  service_->addItems({tr("All"), tr("SMTP"), tr("POP3"), tr("IMAP")});
  const int chosen = options_.Get(co::MonitorSelection);
  // A stored selection beyond the four entries falls back to All.
  service_->setCurrentIndex(chosen < service_->count() ? chosen : 0);
  mode_ = form::Named(new QComboBox(active), "MonitorSessions");
  // Index 0 is Inactive, 1 is Interface Only (the MonitorSessions option) and 2 is Permanent
  // (SessionMonitorPermanent in the settings record); PanelEnter sets the starting index.
  mode_->addItems({tr("Inactive"), tr("Interface Only"), tr("Permanent")});
  auto* refresh = form::Button(active, "RefreshSessionsButton", tr("Refresh"));
  active_list_ = form::ListView(active, "ActiveList",
                                {tr("Protocol"), tr("ID"), tr("IP"), tr("Duration"), tr("Amount"),
                                 tr("Value"), tr("<<<"), tr(">>>")});
  active_list_->setContextMenuPolicy(Qt::CustomContextMenu);
  // Routes the list's key presses through eventFilter, so Delete kills the current session.
  active_list_->installEventFilter(this);
  auto* top = new QHBoxLayout;
  top->addWidget(form::Label(active, tr("Service:"), service_));
  top->addWidget(service_);
  top->addWidget(form::Label(active, tr("Sessions Mode:"), mode_));
  top->addWidget(mode_);
  top->addStretch(1);
  top->addWidget(refresh);
  auto* active_layout = new QVBoxLayout(active);
  active_layout->addLayout(top);
  active_layout->addWidget(active_list_, 1);
  sheets_->addTab(active, tr("Active Sessions"));

  // Its actions are enabled or disabled by UpdateMenu.
  kill_menu_ = form::Named(new QMenu(this), "KillMenu");
  view_item_ = kill_menu_->addAction(tr("&View Session..."));
  view_item_->setObjectName(QStringLiteral("ViewSessionItem"));
  kill_item_ = kill_menu_->addAction(tr("&Kill Session"));
  kill_item_->setObjectName(QStringLiteral("KillSessionItem"));
  connect(view_item_, &QAction::triggered, this, [this] { ViewSession(false); });
  connect(kill_item_, &QAction::triggered, this, [this] { KillSession(); });

  // History.
  auto* history = form::Named(new QWidget, "SessionHistorySheet");
  history_list_ = form::ListView(
      history, "HistoryList",
      {tr("Protocol"), tr("ID"), tr("IP"), tr("Time"), tr("Duration"), tr("Amount"), tr("Value")});
  history_list_->setContextMenuPolicy(Qt::CustomContextMenu);
  max_history_ = form::NumberEdit(history, "MaxHistory", 9);
  // Shows the effective maximum, so 1000 when the stored option is zero or negative.
  max_history_->setText(QString::number(MaxHistory()));
  auto* filter_button = form::Button(history, "HFilterBut", tr("History Filter..."));
  auto* history_top = new QHBoxLayout;
  history_top->addWidget(form::Label(history, tr("Max History:"), max_history_));
  history_top->addWidget(max_history_);
  history_top->addStretch(1);
  history_top->addWidget(filter_button);
  auto* history_layout = new QVBoxLayout(history);
  history_layout->addLayout(history_top);
  history_layout->addWidget(history_list_, 1);
  sheets_->addTab(history, tr("Session History"));

  history_menu_ = form::Named(new QMenu(this), "HistoryMenu");
  // Adds a named action to the history menu and connects it to the handler.
  const auto item = [this](const char* name, const QString& caption, auto handler) {
    QAction* action = history_menu_->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, handler);
    return action;
  };
  item("ViewSessionHistoryItem", tr("&View Session..."), [this] { ViewSession(true); });
  item("FilterItem", tr("&Filter..."), [this] { FilterClick(); });
  item("SaveToFile", tr("&Save To File..."), [this] { SaveToFile(); });
  item("ClearHistory", tr("&Clear History"), [this] { ClearHistory(); });

  filter_form_ = new TSessionFilterForm(this);

  // Each list's widths are restored before the resize signal is connected, so restoring does not
  // write them straight back. After that, every section resize saves the widths, and both steps
  // are skipped without a registry. target and name are plain copies because a lambda cannot
  // capture a structured binding before C++20.
  for (auto [list, key] :
       {std::pair{active_list_, kActiveKey}, std::pair{history_list_, kHistoryKey}}) {
    std::string widths;
    if (environment_.registry && environment_.registry->ReadString(kWidthsValue, widths, key))
      form::RestoreColumnWidths(list, widths);
    QTreeWidget* target = list;
    const char* name = key;
    connect(list->header(), &QHeaderView::sectionResized, this, [this, target, name] {
      if (environment_.registry)
        environment_.registry->WriteString(kWidthsValue, form::ColumnWidths(target), name);
    });
  }

  connect(refresh, &QPushButton::clicked, this, [this] { RefreshSessions(); });
  // A negative index, as from a cleared combo, is stored as 0, and the list is refreshed at once.
  connect(service_, &QComboBox::currentIndexChanged, this, [this](int index) {
    options_.Set(co::MonitorSelection, static_cast<std::uint8_t>(std::max(index, 0)));
    RefreshSessions();
  });
  connect(mode_, &QComboBox::currentIndexChanged, this, &TSessionsView::MonitorModeChanged);
  connect(active_list_, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    UpdateMenu();
    kill_menu_->popup(active_list_->viewport()->mapToGlobal(at));
  });
  connect(active_list_, &QTreeWidget::itemDoubleClicked, this, [this] { ViewSession(false); });
  connect(history_list_, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    history_menu_->popup(history_list_->viewport()->mapToGlobal(at));
  });
  connect(history_list_, &QTreeWidget::itemDoubleClicked, this, [this] { ViewSession(true); });
  connect(filter_button, &QPushButton::clicked, this, [this] { FilterClick(); });
  // The leading integer of the text is clamped to 0 through 1,000,000, so "2000000" stores
  // 1,000,000. The clamped value is stored, handed to history_, and any rows past it are trimmed
  // from the bottom, where OfferToHistory leaves the oldest.
  connect(max_history_, &QLineEdit::textEdited, this, [this](const QString& text) {
    const long long value = LeadingInteger(ToAnsi(text));
    const int max = static_cast<int>(std::clamp<long long>(value, 0, 1'000'000));
    options_.Set(co::MaxHistoryEntries, max);
    history_.SetMax(max);
    while (history_list_->topLevelItemCount() > max)
      delete history_list_->takeTopLevelItem(history_list_->topLevelItemCount() - 1);
  });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(sheets_);
  // Remembers the mode at construction so SettingsChanged can detect a connect or disconnect.
  remote_ = operations_->RemoteMode();
  // Both lists are empty here, so View and Kill start disabled.
  UpdateMenu();
}

TSessionsView::~TSessionsView() = default;

double TSessionsView::Now() const {
  return environment_.now ? environment_.now() : LocalNowDayDate();
}

// A zero or negative stored value means the default of 1000 entries.
int TSessionsView::MaxHistory() const {
  const std::int32_t max = options_.Get(co::MaxHistoryEntries);
  return max > 0 ? max : 1000;
}

// Only on the first entry is the mode combo set from stored state, and the signal blocker keeps
// MonitorModeChanged from writing it back or calling apply_. Permanent in the settings record wins
// over the option: permanent false with MonitorSessions true gives index 1. Every entry marks the
// page active and refreshes once.
void TSessionsView::PanelEnter() {
  if (!entered_) {
    entered_ = true;
    const QSignalBlocker quiet(mode_);
    const bool permanent = environment_.settings && environment_.settings->Record().Get(
                                                        settings_fields::SessionMonitorPermanent);
    mode_->setCurrentIndex(permanent ? 2 : options_.Get(co::MonitorSessions) ? 1 : 0);
  }
  active_page_ = true;
  RefreshSessions();
}

// MonitorSessions is true only for Interface Only. The Permanent flag is written and saved through
// apply_ only when it changes, and without settings only the option is stored. Inactive does not
// refresh, so the list keeps its rows.
void TSessionsView::MonitorModeChanged(int index) {
  options_.Set(co::MonitorSessions, index == 1);
  if (!environment_.settings) return;
  SettingsRecord& record = environment_.settings->Record();
  const bool permanent = index == 2;
  if (record.Get(settings_fields::SessionMonitorPermanent) != permanent) {
    record.Set(settings_fields::SessionMonitorPermanent, permanent);
    if (apply_) apply_();
  }
  if (index != 0) RefreshSessions();
}

// Nothing happens until the page has been entered and while the mode is Inactive; ticks_ counts
// only ticks that pass this check, so the 1st, 6th and 11th of them refresh.
void TSessionsView::RefreshServiceStates() {
  if (!active_page_ || mode_->currentIndex() == 0) return;
  if (ticks_++ % kRefreshEvery == 0) RefreshSessions();
}

// Reacts only when the remote mode flips. Clearing active_page_ stops ticks from refreshing until
// PanelEnter runs again, while the history list and its records are kept.
void TSessionsView::SettingsChanged() {
  const bool remote = operations_->RemoteMode();
  if (remote == remote_) return;
  // A connect or disconnect: the page is entered anew.
  remote_ = remote;
  active_page_ = false;
  ticks_ = 0;
  active_.clear();
  active_list_->clear();
}

void TSessionsView::RefreshSessions() {
  // The events run while a fetch waits; a tick or a click then must not
  // start a second one.
  if (filling_) return;
  filling_ = true;
  const auto records = operations_->FetchSessions();
  // filling_ is reset before returning so that later refreshes can run.
  if (!records) {
    filling_ = false;
    return;  // quiet: the lists keep what they had
  }
  const double now = Now();
  const int choice = service_->currentIndex();
  std::vector<SessionRecord> shown;
  for (const SessionRecord& record : *records) {
    // A record with a nonzero end has ended: it goes to history whatever the service choice and
    // never to the active list.
    if (record.end != 0) {
      OfferToHistory(record);
      continue;
    }
    // Choice 0 is All; otherwise the combo index minus one must equal the protocol, so POP3 at
    // index 2 keeps records whose protocol is 1.
    if (choice > 0 && record.protocol != choice - 1) continue;
    // Rows are reused in order and extra ones appended, so row i always shows shown[i].
    QTreeWidgetItem* item = active_list_->topLevelItem(static_cast<int>(shown.size()));
    if (!item) item = new QTreeWidgetItem(active_list_);
    FillActiveItem(item, record, now);
    shown.push_back(record);
  }
  // Rows past the new count are deleted from the end.
  while (active_list_->topLevelItemCount() > static_cast<int>(shown.size()))
    delete active_list_->takeTopLevelItem(active_list_->topLevelItemCount() - 1);
  active_ = std::move(shown);
  filling_ = false;
  // The menu follows whether any rows remain.
  UpdateMenu();
}

// The duration runs from the start to now on each refresh, so an open session's duration grows
// between refreshes.
void TSessionsView::FillActiveItem(QTreeWidgetItem* item, const SessionRecord& r, double now) {
  SetText(item, kAProtocol, Qs(ProtocolName(r.protocol)));
  SetText(item, kAId, Qs(SessionIdText(r.id)));
  SetText(item, kAIp, Qs(r.ip));
  SetText(item, kADuration, Qs(DurationText(SecondsBetween(r.start, now))));
  SetText(item, kAAmount, Qs(FormatQueueSize(r.amount)));
  SetText(item, kAValue, Qs(r.value));
  SetText(item, kAIn, Qs(r.received));
  SetText(item, kAOut, Qs(r.sent));
}

// Items are new, so cells are set directly. The server flag in column 0's user data lets RecordOf
// tell apart server and client entries that share protocol, ID and IP.
void TSessionsView::FillHistoryItem(QTreeWidgetItem* item, const SessionRecord& r) {
  item->setText(kHProtocol, Qs(ProtocolName(r.protocol)));
  item->setText(kHId, Qs(SessionIdText(r.id)));
  item->setText(kHIp, Qs(r.ip));
  item->setText(kHTime, Qs(DateTimeText(r.start)));
  item->setText(kHDuration, Qs(DurationText(HistorySeconds(r))));
  item->setText(kHAmount, Qs(FormatQueueSize(r.amount)));
  item->setText(kHValue, Qs(r.value));
  item->setData(0, Qt::UserRole, r.server);
}

// A record that history_.Offer accepts but the filter rejects stays in history_ and appears after
// ApplyFilter with a filter that passes it.
void TSessionsView::OfferToHistory(const SessionRecord& record) {
  if (!history_.Offer(record)) return;
  if (!filter_->Passes(record)) return;
  // When the list is full, the bottom row goes before the new row is inserted at the top; the
  // count > 0 test keeps the index from being -1 when the maximum is 0.
  if (history_list_->topLevelItemCount() >= history_.max() &&
      history_list_->topLevelItemCount() > 0)
    delete history_list_->takeTopLevelItem(history_list_->topLevelItemCount() - 1);
  auto* item = new QTreeWidgetItem;
  FillHistoryItem(item, record);
  history_list_->insertTopLevelItem(0, item);
}

// The dialog is reloaded from the stored options each time, so a cancelled edit leaves nothing
// behind; OK stores the options and rebuilds the list.
void TSessionsView::FilterClick() {
  filter_form_->SetOptions(LoadSessionFilter(options_));
  if (filter_form_->exec() != QDialog::Accepted) return;
  StoreSessionFilter(filter_form_->Options(), options_);
  ApplyFilter();
}

// Entries are walked in reverse, so the last entry becomes the top row, the same order
// OfferToHistory produces by inserting at the top.
void TSessionsView::ApplyFilter() {
  filter_ = std::make_unique<SessionFilter>(LoadSessionFilter(options_));
  history_list_->clear();
  QList<QTreeWidgetItem*> items;
  const auto& entries = history_.entries();
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    if (!filter_->Passes(*it)) continue;
    auto* item = new QTreeWidgetItem;
    FillHistoryItem(item, *it);
    items.append(item);
  }
  history_list_->addTopLevelItems(items);
}

// Clears both the stored records and the rows.
void TSessionsView::ClearHistory() {
  history_.Clear();
  history_list_->clear();
}

// Saves the rows as shown, so only the entries the filter passes are written. Each cell is
// followed by ';' and each row ends with CRLF. Without a prompt, or when the dialog is cancelled,
// nothing is written, and a write failure is reported as an error message.
void TSessionsView::SaveToFile() {
  if (!environment_.prompt) return;
  const auto file = environment_.prompt->SaveFileName("Save to file", "", "");
  if (!file) return;
  std::string text;
  for (int row = 0; row < history_list_->topLevelItemCount(); ++row) {
    const QTreeWidgetItem* item = history_list_->topLevelItem(row);
    for (int column = 0; column < kHColumns; ++column) text += ToAnsi(item->text(column)) + ";";
    text += "\r\n";
  }
  const Status written = WriteFileAtomic(*file, text);
  if (!written.ok())
    environment_.prompt->Message(PromptKind::Error, "Cannot save the file: " + written.message());
}

// Finds a row's record by comparing its protocol, ID and IP text with the records formatted the
// same way as Fill*. History is searched newest first and also by the server flag, and the first
// match wins. The pointer refers into history_ or active_ and holds only until they change.
const SessionRecord* TSessionsView::RecordOf(QTreeWidgetItem* item, bool history) const {
  if (!item) return nullptr;
  const std::string id = ToAnsi(item->text(1));
  const std::string ip = ToAnsi(item->text(2));
  const std::string protocol = ToAnsi(item->text(0));
  const auto matches = [&](const SessionRecord& r) {
    return SessionIdText(r.id) == id && r.ip == ip && ProtocolName(r.protocol) == protocol;
  };
  if (history) {
    const bool server = item->data(0, Qt::UserRole).toBool();
    const auto& entries = history_.entries();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
      if (it->server == server && matches(*it)) return &*it;
    return nullptr;
  }
  for (const SessionRecord& r : active_)
    if (matches(r)) return &r;
  return nullptr;
}

// The LogCache setting is passed to the operation, and the busy cursor covers only the fetch. An
// empty transcript opens nothing.
void TSessionsView::ViewSession(bool history) {
  QTreeWidget* list = history ? history_list_ : active_list_;
  QTreeWidgetItem* item = list->currentItem();
  const SessionRecord* record = RecordOf(item, history);
  if (!record) return;
  const bool log_cache =
      environment_.settings && environment_.settings->Record().Get(settings_fields::LogCache) != 0;
  std::string transcript;
  {
    const MonitorBusyCursor busy;
    transcript = operations_->ViewSession(*record, log_cache);
  }
  if (transcript.empty()) return;
  // Column 3 is Duration on the active list and Time on the history list, so the title ends with
  // whichever applies.
  const QString title = item->text(0) + QStringLiteral(": ") + Qs(record->ip) +
                        QStringLiteral(" [") + Qs(SessionIdText(record->id)) +
                        QStringLiteral("] ") + item->text(3);
  ShowTranscript(title, transcript);
}

// A top-level window owned by the view that deletes itself on close; last_transcript_ is a
// QPointer, so it becomes null once that happens.
void TSessionsView::ShowTranscript(const QString& title, const std::string& text) {
  auto* window = new QPlainTextEdit(this);
  window->setObjectName(QStringLiteral("SessionTranscript"));
  window->setWindowFlag(Qt::Window, true);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setReadOnly(true);
  window->setLineWrapMode(QPlainTextEdit::NoWrap);
  window->setWindowTitle(title);
  window->setPlainText(FromAnsi(text));
  window->resize(700, 450);
  last_transcript_ = window;
  window->show();
}

// The result is ignored; the row disappears only at a later refresh.
void TSessionsView::KillSession() {
  const SessionRecord* record = RecordOf(active_list_->currentItem(), false);
  if (!record) return;
  (void)operations_->KillSession(*record);
}

// Enabled whenever rows exist, even with none selected; RecordOf then returns null and the action
// does nothing.
void TSessionsView::UpdateMenu() {
  const bool enabled = active_list_->topLevelItemCount() > 0;
  view_item_->setEnabled(enabled);
  kill_item_->setEnabled(enabled);
}

// Only Delete on the active list is consumed; every other event goes on to QWidget.
bool TSessionsView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == active_list_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    KillSession();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// Without operations there is no page. The apply callback captures host by reference, so host must
// outlive the view. Registering the view gives it panel entry, the filter dialog, ticks and
// settings changes.
void AddSessionsView(ViewHost& host) {
  if (!host.environment().operations) return;
  auto* view = new TSessionsView(
      host.environment(), host.options(), [&host] { return host.ApplySettings(true); },
      host.window());
  host.RegisterPanel(view, [view] { view->PanelEnter(); });
  host.RegisterDialog(view->FilterForm());
  host.AddServiceHooks(*view);
  host.AddAccountsHooks(*view);
}

}  // namespace corvanta
