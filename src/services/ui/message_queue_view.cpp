/*
 * Builds the Message Queue panel. The user chooses either the server queues (all, outgoing or
 * incoming) or one account's mailbox or spam folder; a sortable list shows the entries, and
 * buttons act on the selected ones. ListQueue fetches entries through MonitorOperations with the
 * code from RequestCode and filters server entries by folder. It keeps the entries in entries_ and
 * stores each row's entry index on its Created cell, and SelectedEntries maps selected rows back
 * through that index. loaded_ decides whether entering the panel lists the queue; MarkNeedsReload
 * and ShowAccountQueue clear it. The choices live in fixed ConsoleOptions bytes, and column widths
 * live in the registry.
 */
#include "services/ui/message_queue_view.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "accounts/ui/text_editor.h"
#include "link/private_temp_file.h"
#include "platform/text_slot.h"
#include "platform/win_path.h"
#include "services/storage_statistics.h"
#include "services/ui/monitor_widgets.h"
#include "shell/console_environment.h"
#include "shell/strings/console_strings.h"
#include "shell/ui/form_builder.h"
#include "shell/ui/view_host.h"

namespace corvanta {
namespace {

// The order matches the header labels given to form::ListView.
enum Column { kCreated, kSize, kFrom, kTo, kSubject, kStatus };
// The entry index is stored only on the Created cell. kSortRole holds a numeric key, and only the
// time and size cells have one.
constexpr int kEntryRole = Qt::UserRole;
constexpr int kSortRole = Qt::UserRole + 1;

// Options of the page in ConsoleOptions.
constexpr std::size_t kServerTypeByte = 422;
// The 128-byte email slot runs from 1864 to 1991, so it ends just before the mailbox type byte at
// 1992.
constexpr std::size_t kEmailSlot = 1864;  // text[127]
constexpr std::size_t kMailboxTypeByte = 1992;
// A value of 1 selects the mailbox radio; any other value selects the server radio.
constexpr std::size_t kMailboxChosenByte = 1993;

constexpr char kListKey[] = "QueueList";
constexpr char kWidthsValue[] = "ColumnWidths";

// Rows sort by time and size as numbers, by the other columns as text.
class QueueItem : public QTreeWidgetItem {
 public:
  using QTreeWidgetItem::QTreeWidgetItem;
  // A cell with a sort-role value compares as a number, so sizes 2048 and 10240 sort by value
  // rather than by their formatted text. Cells without one use a locale-aware text comparison.
  bool operator<(const QTreeWidgetItem& other) const override {
    const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    const QVariant mine = data(column, kSortRole);
    if (mine.isValid()) return mine.toDouble() < other.data(column, kSortRole).toDouble();
    return text(column).localeAwareCompare(other.text(column)) < 0;
  }
};

}  // namespace

TMessageQueueView::TMessageQueueView(const ConsoleEnvironment& environment, ConsoleOptions& options,
                                     QWidget* parent)
    : QWidget(parent),
      environment_(environment),
      options_(options),
      monitor_(*environment.operations) {
  setObjectName(QStringLiteral("MessageQueuePanel"));
  QGroupBox* group = form::GroupBox(this, "MessageQueueGroup", tr("Message Queue"));
  server_radio_ = form::Named(new QRadioButton(tr("Server:"), group), "ServerQueueRadio");
  server_type_ = form::Named(new QComboBox(group), "ServerQueueType");
  server_type_->addItems({tr("All queues"), tr("Outgoing queue"), tr("Incoming queue")});
  mailbox_radio_ = form::Named(new QRadioButton(tr("Mailbox:"), group), "MailboxQueueRadio");
  mailbox_type_ = form::Named(new QComboBox(group), "MailboxQueueType");
  mailbox_type_->addItems({tr("User's mailbox"), tr("User's spam folder")});
  email_ = form::Edit(group, "UsersQueueEmail");
  email_->setMaxLength(127);
  auto* grid = new QGridLayout(group);
  grid->addWidget(server_radio_, 0, 0);
  grid->addWidget(server_type_, 0, 1);
  grid->addWidget(mailbox_radio_, 1, 0);
  grid->addWidget(mailbox_type_, 1, 1);
  grid->addWidget(form::Label(group, tr("User's email:"), email_), 2, 0);
  grid->addWidget(email_, 2, 1);
  grid->setColumnStretch(2, 1);

  list_ = form::ListView(
      this, "QueueList",
      {tr("Created On"), tr("Size"), tr("From"), tr("To"), tr("Subject"), tr("Status")});
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setSortingEnabled(true);
  list_->sortByColumn(kCreated, Qt::AscendingOrder);
  list_->header()->setSortIndicatorShown(true);
  // Widths are restored only when the registry has them. Every section resize writes all the
  // widths back.
  std::string widths;
  if (environment_.registry && environment_.registry->ReadString(kWidthsValue, widths, kListKey))
    form::RestoreColumnWidths(list_, widths);
  connect(list_->header(), &QHeaderView::sectionResized, this, [this] {
    if (environment_.registry)
      environment_.registry->WriteString(kWidthsValue, form::ColumnWidths(list_), kListKey);
  });

  auto* refresh = form::Button(this, "RefreshQueueButton", tr("Refresh"));
  delete_button_ = form::Button(this, "DeleteButton", tr("Delete"));
  send_button_ = form::Button(this, "SendNowButton", tr("Send Now"));
  bounce_button_ = form::Button(this, "BounceButton", tr("Bounce Back"));
  auto* status_bar = form::Named(new QStatusBar(this), "QueueStatusBar");
  status_bar->setSizeGripEnabled(false);
  // Panel 0 shows the entry count, panel 1 the total size and panel 2 the time range; only panel 2
  // stretches.
  for (int i = 0; i < 3; ++i) {
    status_[i] = form::Named(new QLabel(status_bar), "QueueStatusPanel" + std::to_string(i));
    status_bar->addWidget(status_[i], i == 2 ? 1 : 0);
  }

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addWidget(list_, 1);
  layout->addLayout(form::ButtonRow({refresh, delete_button_, send_button_, bounce_button_}, {}));
  layout->addWidget(status_bar);

  // The remembered choices.
  const auto index = [](QComboBox* box, int value) {
    // Stored bytes are unsigned, so only the upper bound needs a check; an out-of-range value
    // selects item 0.
    box->setCurrentIndex(value < box->count() ? value : 0);
  };
  index(server_type_, options_.Span()[kServerTypeByte]);
  index(mailbox_type_, options_.Span()[kMailboxTypeByte]);
  email_->setText(FromAnsi(ReadTextSlot(options_.Span().subspan(kEmailSlot, 128))));
  (options_.Span()[kMailboxChosenByte] == 1 ? mailbox_radio_ : server_radio_)->setChecked(true);

  connect(refresh, &QPushButton::clicked, this, &TMessageQueueView::ListQueue);
  // The tags map to QueueAction: 0 Delete, 1 Send Now, 2 Bounce Back.
  connect(delete_button_, &QPushButton::clicked, this, [this] { ApplyAction(0); });
  connect(send_button_, &QPushButton::clicked, this, [this] { ApplyAction(1); });
  connect(bounce_button_, &QPushButton::clicked, this, [this] { ApplyAction(2); });
  connect(list_, &QTreeWidget::itemSelectionChanged, this, &TMessageQueueView::QueueListClick);
  connect(list_, &QTreeWidget::itemDoubleClicked, this, &TMessageQueueView::ViewMessage);
  for (QRadioButton* radio : {server_radio_, mailbox_radio_})
    connect(radio, &QRadioButton::clicked, this, &TMessageQueueView::ServerQueueTypeChange);
  // activated fires only on a user's choice, so the indexes restored above do not trigger a store
  // or a relist.
  for (QComboBox* box : {server_type_, mailbox_type_})
    connect(box, &QComboBox::activated, this, &TMessageQueueView::ServerQueueTypeChange);
  connect(email_, &QLineEdit::returnPressed, this, &TMessageQueueView::ServerQueueTypeChange);
  // textEdited fires only on typing. The email is stored on every keystroke but listed only on
  // Return.
  connect(email_, &QLineEdit::textEdited, this, &TMessageQueueView::StoreOptions);
  // Nothing is selected yet, so this disables the three action buttons and enables the email field
  // only when the mailbox is chosen.
  QueueListClick();
}

// A current index of -1 is stored as 0.
void TMessageQueueView::StoreOptions() {
  options_.Span()[kServerTypeByte] =
      static_cast<std::uint8_t>(std::max(0, server_type_->currentIndex()));
  options_.Span()[kMailboxTypeByte] =
      static_cast<std::uint8_t>(std::max(0, mailbox_type_->currentIndex()));
  options_.Span()[kMailboxChosenByte] = mailbox_radio_->isChecked() ? 1 : 0;
  WriteTextSlot(options_.Span().subspan(kEmailSlot, 128), ToAnsi(email_->text()));
}

// Server queues use code 3, the user's mailbox 4 and the spam folder 5; an unexpected mailbox
// index falls back to 3. The outgoing/incoming split is done later in ListQueue, not by the
// request.
std::uint8_t TMessageQueueView::RequestCode() const {
  if (!mailbox_radio_->isChecked()) return 3;
  switch (mailbox_type_->currentIndex()) {
    case 0:
      return 4;
    case 1:
      return 5;
    default:
      return 3;
  }
}

// Lists once; later entries do nothing until MarkNeedsReload or ShowAccountQueue clears loaded_.
void TMessageQueueView::PanelEnter() {
  if (loaded_) return;
  loaded_ = true;
  ListQueue();
}

// Automatic refreshes are skipped while the panel is hidden or the option is off.
void TMessageQueueView::RefreshServerMonitor() {
  if (isVisible() && options_.Get(console_option_fields::AutoRefreshStatistics)) ListQueue();
}

void TMessageQueueView::ListQueue() {
  const MonitorBusyCursor busy;
  const std::string address = ToAnsi(email_->text());
  std::vector<TMessageQueue> listed = monitor_.ListQueue(RequestCode(), address);
  const bool server = server_radio_->isChecked();
  const int type = server_type_->currentIndex();
  // Sorting is off while rows are added, so rows are not re-sorted on each insert. Turning it back
  // on sorts once by the current column. Because rows carry their entry index, the sort order does
  // not matter.
  list_->setUpdatesEnabled(false);
  list_->setSortingEnabled(false);
  list_->clear();
  entries_.clear();
  for (TMessageQueue& entry : listed) {
    // Folder 1 entries are the ones shown as "Receiving...". Outgoing (type 1) leaves them out,
    // and Incoming (type 2) keeps only them.
    if (server && type == 1 && entry.folder == 1) continue;
    if (server && type == 2 && entry.folder != 1) continue;
    entries_.push_back(std::move(entry));
  }
  // Without the console strings, the status texts fall back to built-in English.
  const TMessageTexts* texts = environment_.strings ? &environment_.strings->texts() : nullptr;
  std::int64_t total = 0;
  double oldest = 0, newest = 0;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const TMessageQueue& e = entries_[i];
    auto* item = new QueueItem(list_);
    item->setText(kCreated, QString::fromStdString(FormatQueueTime(e.time)));
    item->setData(kCreated, kSortRole, e.time);
    item->setText(kSize, QString::fromStdString(FormatQueueSize(e.size)));
    item->setData(kSize, kSortRole, e.size);
    item->setTextAlignment(kSize, Qt::AlignRight | Qt::AlignVCenter);
    item->setText(kFrom, FromAnsi(e.from));
    item->setText(kTo, FromAnsi(e.to));
    item->setText(kSubject, FromAnsi(e.subject));
    // Folder 1 takes precedence over the sending flag; other entries have an empty status.
    std::string status;
    if (e.folder == 1)
      status = texts ? texts->QueueStatusReceiving : "Receiving...";
    else if (e.sending == 1)
      status = texts ? texts->QueueStatusSending : "Sending...";
    item->setText(kStatus, FromAnsi(status));
    item->setData(kCreated, kEntryRole, static_cast<qulonglong>(i));
    total += e.size;
    // A time of 0 counts as unknown and stays out of the range, and oldest == 0 means not yet set.
    // Times 0, 3.5 and 2.25 give oldest 2.25 and newest 3.5.
    if (e.time != 0) {
      if (oldest == 0 || e.time < oldest) oldest = e.time;
      if (e.time > newest) newest = e.time;
    }
  }
  list_->setSortingEnabled(true);
  list_->setUpdatesEnabled(true);
  status_[0]->setText(QString::number(entries_.size()) + QLatin1Char(' '));
  status_[1]->setText(QString::fromStdString(FormatQueueSize(total)) + QLatin1Char(' '));
  // The range panel is empty when no entry has a time.
  status_[2]->setText(oldest == 0 ? QString()
                                  : QStringLiteral(" %1 - %2")
                                        .arg(QString::fromStdString(FormatQueueTime(oldest)),
                                             QString::fromStdString(FormatQueueTime(newest))));
  // Clearing the list removed the selection, so this disables the action buttons again.
  QueueListClick();
}

// The pointers point into entries_ and hold only until the next ListQueue clears it. A row whose
// index falls outside entries_ is skipped.
std::vector<const TMessageQueue*> TMessageQueueView::SelectedEntries() const {
  std::vector<const TMessageQueue*> selected;
  // In list order, as shown.
  for (int row = 0; row < list_->topLevelItemCount(); ++row) {
    QTreeWidgetItem* item = list_->topLevelItem(row);
    if (!item->isSelected()) continue;
    const auto index = item->data(kCreated, kEntryRole).toULongLong();
    if (index < entries_.size()) selected.push_back(&entries_[index]);
  }
  return selected;
}

// Delete works for both choices; Send Now and Bounce Back work only on server queues.
void TMessageQueueView::QueueListClick() {
  const bool any = !list_->selectedItems().isEmpty();
  const bool server = server_radio_->isChecked();
  delete_button_->setEnabled(any);
  send_button_->setEnabled(any && server);
  bounce_button_->setEnabled(any && server);
  email_->setEnabled(mailbox_radio_->isChecked());
}

// Stores the choices and updates the buttons. The list is fetched now only if it was loaded;
// otherwise the next PanelEnter lists it.
void TMessageQueueView::ServerQueueTypeChange() {
  StoreOptions();
  QueueListClick();
  if (loaded_) ListQueue();
}

// A tag outside 0..2 acts as Delete. Each request carries only the entry's name, folder and
// action. The result is ignored, and the list is fetched again even when nothing was selected.
void TMessageQueueView::ApplyAction(int tag) {
  static constexpr QueueAction kActions[] = {QueueAction::Delete, QueueAction::SendNow,
                                             QueueAction::BounceBack};
  const QueueAction action = kActions[tag >= 0 && tag < 3 ? tag : 0];
  std::vector<TMessageQueue> requests;
  for (const TMessageQueue* entry : SelectedEntries()) {
    TMessageQueue request;
    request.name = entry->name;
    request.folder = entry->folder;
    request.action = static_cast<std::uint8_t>(action);
    requests.push_back(std::move(request));
  }
  if (!requests.empty()) {
    const MonitorBusyCursor busy;
    (void)monitor_.ApplyQueueActions(requests, ToAnsi(email_->text()));
  }
  ListQueue();
}

// Defined here rather than in the header because the header only forward-declares EditorMemory,
// and unique_ptr's deleter needs the complete type.
TMessageQueueView::~TMessageQueueView() = default;

// Acts on the first selected row in list order and does nothing when the server returns empty
// text.
void TMessageQueueView::ViewMessage() {
  const auto selected = SelectedEntries();
  if (selected.empty()) return;
  const TMessageQueue& entry = *selected.front();
  std::string text;
  {
    const MonitorBusyCursor busy;
    text = monitor_.ReadMessage(entry.folder, entry.name, ToAnsi(email_->text()));
  }
  if (text.empty()) return;
  // The text editor shows it read-only under the message's file name, from
  // a private copy that goes with the window.
  const std::optional<std::string> copy =
      WritePrivateTempFile(FromNativePath(QDir::tempPath().toStdString() + "/"), text);
  if (!copy) return;
  // The EditorMemory is created once and shared by every message window opened from this panel.
  if (!editor_memory_) editor_memory_ = std::make_unique<EditorMemory>();
  auto* editor = new TEditForm(environment_, *editor_memory_, window());
  editor->Open(*copy, std::nullopt, entry.name, {}, true);
  editor->SetReadOnly(true);
  editor->show();
}

// Folder 1 selects the spam folder; any other value selects the mailbox. setText does not emit
// textEdited, so the choices are stored explicitly, and loaded_ is cleared so that entering the
// panel lists the new queue.
void TMessageQueueView::ShowAccountQueue(const QString& address, int folder) {
  email_->setText(address);
  mailbox_radio_->setChecked(true);
  mailbox_type_->setCurrentIndex(folder == 1 ? 1 : 0);
  loaded_ = false;
  StoreOptions();
  QueueListClick();
  if (choose_panel_) choose_panel_();
}

// With the list focused, the Delete key does what the Delete button does, with no confirmation;
// all other keys go to QWidget.
void TMessageQueueView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Delete && list_->hasFocus()) {
    ApplyAction(0);
    return;
  }
  QWidget::keyPressEvent(event);
}

// The chooser captures host by reference, so it relies on host living as long as the view.
void AddMessageQueueView(ViewHost& host) {
  if (!host.environment().operations) return;
  auto* view = new TMessageQueueView(host.environment(), host.options(), host.window());
  host.RegisterPanel(view, [view] { view->PanelEnter(); });
  view->SetPanelChooser([&host] { (void)host.ChooseNode("MessageQueuePanel"); });
  host.AddServiceHooks(*view);
  host.AddAccountsHooks(*view);
}

}  // namespace corvanta
