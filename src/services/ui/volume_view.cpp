/*
 * Builds the volume page with three group boxes (global, domain and account), each showing storage
 * figures and a two-slice pie chart. RefreshVolume is the single path for all three. It first
 * updates the recent-entries list of the domain or account box and stores it in the options. It
 * then walks the mail store through monitor_ behind a cancellable progress dialog, and writes the
 * domain or account figures along with the global figures on every call. Refresh buttons and Enter
 * in a box push the typed text onto the recent list; picking an entry from a box's list fetches
 * without reordering the list.
 */
#include "services/ui/volume_view.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPieSeries>
#include <QPieSlice>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/text_slot.h"
#include "services/recent_entries.h"
#include "services/ui/monitor_widgets.h"
#include "shell/console_environment.h"
#include "shell/ui/form_builder.h"
#include "shell/ui/view_host.h"

namespace corvanta {
namespace {

namespace f = console_option_fields;

// Enter in a recent box refreshes its panel (the key is consumed).
class EnterFilter : public QObject {
 public:
  EnterFilter(QObject* parent, std::function<void()> on_enter)
      : QObject(parent), on_enter_(std::move(on_enter)) {}
  // Returning true consumes Return and Enter so the line edit does not also handle them; every
  // other event passes through.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    on_enter_();
    return true;
  }

 private:
  std::function<void()> on_enter_;
};

// Value labels are made selectable so their figures can be copied.
QLabel* Value(QWidget* parent, const char* name) {
  auto* label = form::Named(new QLabel(parent), name);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

}  // namespace

TVolumeView::TVolumeView(const ConsoleEnvironment& environment, ConsoleOptions& options,
                         QWidget* parent)
    : QWidget(parent),
      environment_(environment),
      options_(options),
      monitor_(*environment.operations) {
  setObjectName(QStringLiteral("VolumePanel"));
  // Each pie's series is kept in pies_ at the given index for DrawPie, while the chart itself is
  // handed to its QChartView.
  const auto pie = [this](int index, const char* name, const QString& title) {
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->legend()->hide();
    pies_[index] = new QPieSeries(chart);
    chart->addSeries(pies_[index]);
    auto* view = form::Named(new QChartView(chart, this), name);
    view->setMinimumSize(220, 180);
    return view;
  };
  const auto panel = [this](const char* name, const QString& caption) {
    return form::GroupBox(this, name, caption);
  };

  QGroupBox* global = panel("GlobalGroup", tr("Global"));
  global_domains_ = Value(global, "GlobalDomains");
  global_users_ = Value(global, "GlobalUsers");
  global_messages_ = Value(global, "GlobalMessages");
  global_used_ = Value(global, "GlobalUsed");
  global_free_ = Value(global, "GlobalFree");
  queue_messages_ = Value(global, "QueueMessages");
  queue_size_ = Value(global, "QueueSize");
  auto* global_update = form::Button(global, "GlobalUpdate", tr("Refresh"));
  auto* global_form = new QFormLayout;
  global_form->addRow(tr("Domains:"), global_domains_);
  global_form->addRow(tr("Users:"), global_users_);
  global_form->addRow(tr("Messages:"), global_messages_);
  global_form->addRow(tr("Used Space:"), global_used_);
  global_form->addRow(tr("Free Space:"), global_free_);
  global_form->addRow(tr("Queue Messages:"), queue_messages_);
  global_form->addRow(tr("Queue Size:"), queue_size_);
  global_form->addRow(global_update);
  auto* global_layout = new QHBoxLayout(global);
  global_layout->addLayout(global_form);
  global_layout->addWidget(pie(kGlobal, "GlobalChart", tr("Used Space / Free Space")), 1);

  QGroupBox* domain = panel("DomainGroup", tr("Domain"));
  // Recent domains and recent accounts are kept in two 128-byte text slots of the options;
  // StoreRecent writes back to the same offsets.
  domain_edit_ = RecentBox("DomainEdit", f::MonitorSetting1.offset);
  domain_domain_ = Value(domain, "DomainDomain");
  domain_users_ = Value(domain, "DomainUsers");
  domain_messages_ = Value(domain, "DomainMessages");
  domain_used_ = Value(domain, "DomainUsed");
  auto* domain_update = form::Button(domain, "DomainUpdate", tr("Refresh"));
  auto* domain_form = new QFormLayout;
  domain_form->addRow(tr("Domain:"), domain_edit_);
  domain_form->addRow(domain_update);
  domain_form->addRow(tr("Name:"), domain_domain_);
  domain_form->addRow(tr("Users:"), domain_users_);
  domain_form->addRow(tr("Messages:"), domain_messages_);
  domain_form->addRow(tr("Used Space:"), domain_used_);
  auto* domain_layout = new QHBoxLayout(domain);
  domain_layout->addLayout(domain_form);
  domain_layout->addWidget(pie(kDomain, "DomainChart", tr("Used Space / Global Used Space")), 1);

  QGroupBox* user = panel("UserGroup", tr("Account"));
  user_edit_ = RecentBox("UserEdit", f::MonitorSetting2.offset);
  user_email_ = Value(user, "UserEmail");
  user_messages_ = Value(user, "UserMessages");
  user_used_ = Value(user, "UserUsed");
  auto* user_update = form::Button(user, "UserUpdate", tr("Refresh"));
  auto* user_form = new QFormLayout;
  user_form->addRow(tr("Email:"), user_edit_);
  user_form->addRow(user_update);
  user_form->addRow(tr("Address:"), user_email_);
  user_form->addRow(tr("Messages:"), user_messages_);
  user_form->addRow(tr("Used Space:"), user_used_);
  auto* user_layout = new QHBoxLayout(user);
  user_layout->addLayout(user_form);
  user_layout->addWidget(pie(kAccount, "UserChart", tr("Used Space / Domain Used Space")), 1);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(global);
  layout->addWidget(domain);
  layout->addWidget(user);

  connect(global_update, &QPushButton::clicked, this,
          [this] { RefreshVolume(kGlobal, false, false); });
  connect(domain_update, &QPushButton::clicked, this,
          [this] { RefreshVolume(kDomain, false, false); });
  connect(user_update, &QPushButton::clicked, this,
          [this] { RefreshVolume(kAccount, false, false); });
  // Enter in the box's line edit and the Refresh button both push the typed text onto the recent
  // list. Choosing from the dropdown passes picked = true and leaves the list order as it is.
  for (auto [box, kind] : {std::pair{domain_edit_, kDomain}, std::pair{user_edit_, kAccount}}) {
    box->lineEdit()->installEventFilter(
        new EnterFilter(box, [this, kind = kind] { RefreshVolume(kind, false, false); }));
    connect(box, &QComboBox::activated, this,
            [this, kind = kind] { RefreshVolume(kind, false, true); });
  }
  // Starts with the domain and account figures cleared without walking the store; the global
  // figures are written from a default-constructed record too.
  MarkNeedsReload();
}

TVolumeView::~TVolumeView() = default;

QComboBox* TVolumeView::RecentBox(const char* name, std::size_t option_offset) {
  auto* box = form::Named(new QComboBox(this), name);
  box->setEditable(true);
  // NoInsert stops the combo from adding typed text by itself; RefreshVolume maintains the list
  // instead.
  box->setInsertPolicy(QComboBox::NoInsert);
  box->setMinimumWidth(220);
  const std::string text = ReadTextSlot(options_.Span().subspan(option_offset, 128));
  const auto entries = ParseRecentEntries(text);
  for (const std::string& entry : entries) box->addItem(FromAnsi(entry));
  // Index -1 leaves the box blank when no recent entries are stored.
  box->setCurrentIndex(entries.empty() ? -1 : 0);
  return box;
}

void TVolumeView::StoreRecent() {
  const auto store = [this](QComboBox* box, std::size_t offset) {
    std::vector<std::string> entries;
    for (int i = 0; i < box->count(); ++i) entries.push_back(ToAnsi(box->itemText(i)));
    // The whole list is joined and rewritten into its slot each time.
    WriteTextSlot(options_.Span().subspan(offset, 128), JoinRecentEntries(entries));
  };
  store(domain_edit_, f::MonitorSetting1.offset);
  store(user_edit_, f::MonitorSetting2.offset);
}

void TVolumeView::MarkNeedsReload() {
  // clear_only skips the busy cursor and the store walk, but it still runs the recent-list step
  // when a box has text.
  RefreshVolume(kDomain, true, false);
  RefreshVolume(kAccount, true, false);
}

void TVolumeView::DrawPie(int index, std::int64_t part, std::int64_t whole) {
  // Two slices that sum to 100: a percent of 25 gives slices of 25 and 75, and the first one is
  // the coloured used part.
  const int percent = PiePercent(part, whole);
  QPieSeries* series = pies_[index];
  series->clear();
  QPieSlice* used = series->append(QString::fromStdString(PieLabel(percent)), percent);
  used->setColor(QColor(255, 128, 64));
  used->setLabelVisible(true);
  QPieSlice* rest = series->append(QString::fromStdString(PieLabel(100 - percent)), 100 - percent);
  rest->setLabelVisible(true);
}

void TVolumeView::RefreshVolume(Kind kind, bool clear_only, bool picked) {
  StorageStatistics s;
  std::optional<MonitorBusyCursor> busy;
  // The busy cursor is held only when the store is actually walked.
  if (!clear_only) busy.emplace();
  // The global kind has no box, so its text is empty and no recent list is touched.
  QComboBox* box = kind == kDomain ? domain_edit_ : kind == kAccount ? user_edit_ : nullptr;
  const QString text = box ? box->currentText() : QString();
  if (box && !picked && !text.isEmpty()) {
    std::vector<std::string> entries;
    for (int i = 0; i < box->count(); ++i) entries.push_back(ToAnsi(box->itemText(i)));
    PushRecentEntry(entries, ToAnsi(text));
    box->clear();
    for (const std::string& entry : entries) box->addItem(FromAnsi(entry));
    // The rebuilt list is selected at its first entry, and then both lists are stored.
    box->setCurrentIndex(0);
    StoreRecent();
  }
  if (!clear_only) {
    const std::string ansi = ToAnsi(text);
    // A large mail store takes a while: the walk shows how far it got and
    // can be cancelled (the figures then stay blank).
    QProgressDialog progress(tr("Counting message files..."), tr("Cancel"), 0, 0, this);
    progress.setObjectName(QStringLiteral("VolumeProgress"));
    progress.setWindowModality(Qt::WindowModal);
    // A minimum and maximum of 0 make QProgressDialog show a busy indicator rather than a
    // percentage; the 500 ms minimum duration keeps it hidden for short walks.
    progress.setMinimumDuration(500);
    const StorageWalkProgress walk = [&progress](std::int64_t files) {
      progress.setLabelText(tr("Counting message files... %1").arg(GroupedNumber(files)));
      // Processing events keeps the modal dialog painted and lets a Cancel click register;
      // returning false tells the walk to stop.
      QCoreApplication::processEvents();
      return !progress.wasCanceled();
    };
    // The domain name is passed only for the domain kind and the address only for the account
    // kind; the global kind passes both empty.
    const auto got = monitor_.Storage(kind == kDomain ? ansi : std::string(),
                                      kind == kAccount ? ansi : std::string(), walk);
    // When no result comes back, s keeps its default values, and those are what get written below.
    if (got) s = *got;
  }
  if (kind == kDomain) {
    domain_domain_->setText(text);
    domain_users_->setText(QString::number(s.domain_users));
    domain_messages_->setText(QString::number(s.domain_files));
    domain_used_->setText(QString::fromStdString(FormatStorageSize(s.domain_bytes)));
    // The domain pie weighs the domain's bytes against domain_whole.
    DrawPie(kDomain, s.domain_bytes, s.domain_whole);
  } else if (kind == kAccount) {
    user_email_->setText(text);
    user_messages_->setText(QString::number(s.account_files));
    user_used_->setText(QString::fromStdString(FormatStorageSize(s.account_bytes)));
    // The account pie weighs the account's bytes against the bytes of its domain.
    DrawPie(kAccount, s.account_bytes, s.account_domain_bytes);
  }
  global_domains_->setText(QString::number(s.domains));
  global_users_->setText(QString::number(s.users));
  global_messages_->setText(QString::number(s.mail_files));
  global_used_->setText(QString::fromStdString(FormatStorageSize(s.mail_bytes)));
  global_free_->setText(QString::fromStdString(FormatStorageSize(s.free_bytes)));
  queue_messages_->setText(QString::number(s.queue_files));
  queue_size_->setText(QString::fromStdString(FormatStorageSize(s.queue_bytes)));
  // Global figures are rewritten on every call, whichever kind was requested.
  DrawPie(kGlobal, s.mail_bytes, s.free_bytes);
}

void AddVolumeView(ViewHost& host) {
  if (!host.environment().operations) return;
  auto* view = new TVolumeView(host.environment(), host.options(), host.window());
  // Registered without an enter callback, so entering the page fetches nothing; only the accounts
  // hooks are added.
  host.RegisterPanel(view);
  host.AddAccountsHooks(*view);
}

}  // namespace corvanta
