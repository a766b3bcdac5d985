/*
 * Shows one row per service from ServicesOverview, with state, running time, connections and
 * traffic, and drives start, stop, restart, edit and diagnostics from buttons and a context menu.
 * ServicesOverview holds the service data and decides which actions are allowed. The view only
 * turns its texts into cells (DrawRows) and its Buttons into enabled states (ServicesListClick).
 * Each action runs through the overview, mostly under a wait cursor, then redraws rows and
 * recomputes buttons. LDAP is switched through a settings check box and apply callback given by
 * SetLdapSwitch, and AddServicesView embeds the view and registers its dialogs.
 */
#include "services/ui/services_view.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QThread>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/day_date.h"
#include "platform/services_conf.h"
#include "platform/win_path.h"
#include "services/ui/server_diagnostics_view.h"
#include "services/ui/service_properties_form.h"
#include "shell/ui/form_builder.h"
#include "shell/ui/view_host.h"
#include "store/records/domain_record.h"
#include "store/settings/settings_record.h"

namespace corvanta {
namespace {

// Column indices in the order of the header captions; kColumns is their count.
enum Column { kService, kState, kRunningTime, kConnections, kPeak, kTransferred, kColumns };

// Registry key and value under which the column widths are kept as text.
constexpr char kListKey[] = "ServicesList";
constexpr char kWidthsValue[] = "ColumnWidths";

// The wait cursor for as long as it lives.
struct BusyCursor {
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

QString Qs(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace

TServicesView::TServicesView(const ConsoleEnvironment& environment, QWidget* parent)
    : QWidget(parent), environment_(environment) {
  setObjectName(QStringLiteral("ServicesView"));
  SettingsSource* settings = environment_.settings;
  // The overview calls this to read LDAPActive from the current settings record; with no settings
  // source it gives false.
  overview_ = std::make_unique<ServicesOverview>(*environment_.operations, [settings] {
    return settings && settings->Record().Get(settings_fields::LDAPActive);
  });

  list_ = form::ListView(this, "ServicesList",
                         {tr("Service"), tr("State"), tr("Running Time"), tr("Connections"),
                          tr("Peak"), tr("Data Transferred")});
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  // Rows are created once, in the overview's row order, so a list row index is also an index into
  // overview_->rows(); SelectedRow and DrawRows rely on this.
  for (const ServiceRow& row : overview_->rows()) {
    auto* item = new QTreeWidgetItem(list_, {Qs(row.caption), {}, {}, {}, {}, {}});
    for (int column : {kConnections, kPeak, kTransferred})
      item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
  }
  std::string widths;
  // Saved widths are applied only when the registry holds a value.
  if (environment_.registry && environment_.registry->ReadString(kWidthsValue, widths, kListKey))
    form::RestoreColumnWidths(list_, widths);
  // Every header resize writes all widths back at once.
  connect(list_->header(), &QHeaderView::sectionResized, this, [this] { SaveColumnWidths(); });

  start_button_ = form::Button(this, "StartButton", tr("Start"));
  stop_button_ = form::Button(this, "StopButton", tr("Stop"));
  restart_all_button_ = form::Button(this, "RestartAllButton", tr("Restart All"));
  diagnostics_button_ = form::Button(this, "ServerDiagnosticsButton", tr("Server Diagnostics..."));
  edit_button_ = form::Button(this, "ServiceEditButton", tr("Edit..."));

  menu_ = new QMenu(this);
  menu_->setObjectName(QStringLiteral("ServicesPopupMenu"));
  // Adds a named menu action wired to handler and returns it, so its enabled state can be set
  // later.
  const auto item = [this](const char* name, const QString& caption, auto handler) {
    QAction* action = menu_->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, handler);
    return action;
  };
  start_item_ = item("StartPopItem", tr("Start"), [this] { StartButtonClick(true); });
  stop_item_ = item("StopPopItem", tr("Stop"), [this] { StartButtonClick(false); });
  restart_item_ = item("RestartPopItem", tr("Restart"),
                       [this] { RestartClick(RestartAction::RestartSelected); });
  edit_item_ = item("EditPopItem", tr("Edit..."), [this] { ServiceEditButtonClick(); });
  menu_->addSeparator();
  item("RestartAllPopItem", tr("Restart All"), [this] { RestartClick(RestartAction::RestartAll); });
  item("StopAllItem", tr("Stop All"), [this] { RestartClick(RestartAction::StopAll); });
  item("StartAllItem", tr("Start All"), [this] { RestartClick(RestartAction::StartAll); });

  connect(start_button_, &QPushButton::clicked, this, [this] { StartButtonClick(true); });
  connect(stop_button_, &QPushButton::clicked, this, [this] { StartButtonClick(false); });
  connect(restart_all_button_, &QPushButton::clicked, this,
          [this] { RestartClick(RestartAction::RestartAll); });
  connect(diagnostics_button_, &QPushButton::clicked, this, [this] { ServerDiagnosticsClick(); });
  connect(edit_button_, &QPushButton::clicked, this, [this] { ServiceEditButtonClick(); });
  connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] { ServicesListClick(); });
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { ServiceEditButtonClick(); });
  connect(list_, &QTreeWidget::customContextMenuRequested, this, &TServicesView::ShowMenu);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(list_);
  layout->addLayout(form::ButtonRow({start_button_, stop_button_, restart_all_button_},
                                    {edit_button_, diagnostics_button_}));
  // Sets the initial button states and fills the cells.
  ServicesListClick();
  DrawRows();
}

TServicesView::~TServicesView() = default;

double TServicesView::Now() const {
  // A clock supplied by the environment wins; otherwise the local time from LocalNowDayDate.
  return environment_.now ? environment_.now() : LocalNowDayDate();
}

std::optional<std::size_t> TServicesView::SelectedRow() const {
  const QList<QTreeWidgetItem*> selected = list_->selectedItems();
  if (selected.isEmpty()) return std::nullopt;
  // Only top-level items exist, so this index is the overview row; -1 would mean the item is not
  // top-level.
  const int row = list_->indexOfTopLevelItem(selected.front());
  if (row < 0) return std::nullopt;
  return static_cast<std::size_t>(row);
}

void TServicesView::SetCell(int row, int column, const std::string& text) {
  QTreeWidgetItem* item = list_->topLevelItem(row);
  const QString value = Qs(text);
  // Text is set only when it differs, so a periodic redraw leaves unchanged cells alone.
  if (item->text(column) != value) item->setText(column, value);
}

void TServicesView::DrawRows() {
  // One time value for all rows keeps running times consistent within a redraw.
  const double now = Now();
  for (std::size_t row = 0; row < overview_->rows().size(); ++row) {
    const int r = static_cast<int>(row);
    SetCell(r, kState, overview_->StateText(row));
    const ServiceRowTexts texts = overview_->RowTexts(row, now);
    SetCell(r, kRunningTime, texts.running_time);
    SetCell(r, kConnections, texts.connections);
    SetCell(r, kPeak, texts.peak);
    SetCell(r, kTransferred, texts.transferred);
  }
}

void TServicesView::RefreshServiceStates() {
  // Both refreshes always run. The cells are redrawn if either reports something new, but buttons
  // are recomputed only when a service state changed.
  const bool changed = overview_->RefreshServiceStates();
  const bool fetched = overview_->RefreshServiceStatus(false);
  // Rows are drawn after the fetch they show.
  if (changed || fetched) DrawRows();
  if (changed) ServicesListClick();
}

// After a settings reload the status fetch is forced (true), and rows and buttons are redrawn
// unconditionally.
void TServicesView::SettingsChanged() {
  overview_->ServerStatesReloaded();
  overview_->RefreshServiceStates();
  overview_->RefreshServiceStatus(true);
  DrawRows();
  ServicesListClick();
}

bool TServicesView::LdapSwitchable() const {
  QCheckBox* box = ldap_.check_box ? ldap_.check_box() : nullptr;
  if (!box) return false;
  // The box's settings page is one page of a stack; the interface files
  // hide the box (or its group) on that page.
  QWidget* page = box;
  while (page->parentWidget() && !qobject_cast<QStackedWidget*>(page->parentWidget()))
    page = page->parentWidget();
  // isVisibleTo(page) asks whether the box would show when its page is shown, whichever page is
  // current. When the box is itself the top widget only its own hidden flag counts. Example: a box
  // inside a hidden group on its page gives false.
  return page == box ? !box->isHidden() : box->isVisibleTo(page);
}

void TServicesView::ServicesListClick() {
  const ServicesOverview::Buttons buttons = overview_->ButtonsFor(SelectedRow(), LdapSwitchable());
  start_button_->setEnabled(buttons.start);
  start_item_->setEnabled(buttons.start);
  stop_button_->setEnabled(buttons.stop);
  stop_item_->setEnabled(buttons.stop);
  restart_item_->setEnabled(buttons.restart);
  // Editing needs both a handler from SetEditHandler and a selected row, apart from the overview's
  // buttons.
  const bool editable = edit_handler_ && SelectedRow().has_value();
  edit_button_->setEnabled(editable);
  edit_item_->setEnabled(editable);
}

void TServicesView::SetEditHandler(std::function<void(ServiceKind, const QString&)> handler) {
  edit_handler_ = std::move(handler);
  // Recomputes states so Edit becomes available as soon as a handler is set.
  ServicesListClick();
}

void TServicesView::ServiceEditButtonClick() {
  const std::optional<std::size_t> row = SelectedRow();
  if (!row || !edit_handler_) return;
  edit_handler_(overview_->rows()[*row].kind, Qs(overview_->rows()[*row].caption));
  // Redraws after the edit dialog returns, whatever its result.
  DrawRows();
}

void TServicesView::StartButtonClick(bool start) {
  const std::optional<std::size_t> row = SelectedRow();
  if (!row) return;
  // The LDAP row is switched through the settings check box instead of StartStopRow.
  if (overview_->rows()[*row].kind == ServiceKind::LDAP) {
    SwitchLdap(start);
  } else {
    const BusyCursor busy;
    overview_->StartStopRow(*row, start);
  }
  DrawRows();
  ServicesListClick();
}

void TServicesView::SwitchLdap(bool start) {
  QCheckBox* box = ldap_.check_box ? ldap_.check_box() : nullptr;
  // Does nothing unless SetLdapSwitch supplied both callbacks and the box exists.
  if (!box || !ldap_.apply) return;
  const bool was = box->isChecked();
  // The new state goes into the box before apply is called.
  box->setChecked(start);
  const BusyCursor busy;
  if (!ldap_.apply()) {
    // Not saved: the box shows what the server still has.
    box->setChecked(was);
    return;
  }
  // The Control service runs the directory service: it reads LDAPActive
  // again on this notice.
  if (environment_.settings)
    (void)environment_.settings->PostServiceMessage(static_cast<std::uint8_t>(ServiceKind::Control),
                                                    1280, 2, 0);
  // Blocks the GUI thread for 100 ms after the notice before the overview records the box's state.
  QThread::msleep(100);
  overview_->LdapSwitched(box->isChecked());
}

// The diagnostics dialog calls this at the start of every run, so each run sees current settings
// and service states.
DiagnosticsInput TServicesView::CollectDiagnosticsInput() {
  namespace s = settings_fields;
  DiagnosticsInput input;
  if (SettingsSource* settings = environment_.settings) {
    const SettingsRecord& record = settings->Record();
    input.dns_servers = record.Get(s::DNSServers);
    input.dns_timeout_seconds = record.Get(s::DNSTimeout);
    input.smtp_port = record.Get(s::SMTPPort);
    input.pop3_port = record.Get(s::POP3Port);
    input.control_port = record.Get(s::ControlPort);
    // Local host from the bind settings, replaced below by the remote server's host in remote
    // mode.
    input.server_host = LocalServerHost(record.Get(s::BindToIPs), record.Get(s::BindIPs));
  }
  Operations& operations = *environment_.operations;
  if (operations.RemoteMode() && environment_.connection)
    input.server_host = HostOfServerText(environment_.connection->RemoteServerText());
  // Domain 0 is taken as primary; with no name the admin address stays empty.
  input.primary_domain = operations.Domains().GetDomainName(0);
  if (!input.primary_domain.empty()) {
    if (const std::optional<DomainRecord> domain = operations.ReadDomainRecord(0)) {
      const std::string admins = domain->Get(domain::AdminForward);
      // Only the first address of the semicolon-separated list is kept. Without ';' find gives
      // npos and substr keeps the whole string. Example: "a@x;b@x" gives "a@x".
      input.admin_address = admins.substr(0, admins.find(';'));
    }
  }
  input.smtp_running = overview_->Running(ServiceKind::SMTP);
  input.pop3_running = overview_->Running(ServiceKind::POP3);
  input.control_running = overview_->Running(ServiceKind::Control);
  return input;
}

// Created on first use and kept for the view's life; AddServicesView calls this once so the dialog
// exists for registration.
TServerDiagnosticsView& TServicesView::Diagnostics() {
  if (!diagnostics_) {
    // Default texts serve when no strings provider exists. Being static, they outlive the dialog,
    // which keeps a reference to them.
    static const TMessageTexts kEnglish;
    const TMessageTexts& texts = environment_.strings ? environment_.strings->texts() : kEnglish;
    diagnostics_ = new TServerDiagnosticsView(
        texts, [this] { return CollectDiagnosticsInput(); }, window());
    // The public targets of the probes come from the installation's
    // "services.conf", so a closed network can name hosts of its own.
    if (environment_.layout) {
      std::string program_dir = NativePath(environment_.layout->Paths.ProgramDir);
      // Makes sure the directory ends in '/' before ReadServicesConf gets it; an empty path is
      // passed unchanged.
      if (!program_dir.empty() && program_dir.back() != '/') program_dir += '/';
      diagnostics_->targets() = ParseDiagnosticsTargets(ReadServicesConf(program_dir));
    }
  }
  return *diagnostics_;
}

void TServicesView::ServerDiagnosticsClick() {
  // exec shows the dialog modally; its show event starts the probes.
  Diagnostics().exec();
}

void TServicesView::RestartClick(RestartAction action) {
  {
    const BusyCursor busy;
    overview_->RestartServices(action, SelectedRow());
    overview_->RefreshServiceStates();
  }
  DrawRows();
  ServicesListClick();
}

void TServicesView::ShowMenu(const QPoint& at) {
  // States are recomputed before the menu opens, so its items match the current selection.
  ServicesListClick();
  menu_->popup(list_->viewport()->mapToGlobal(at));
}

void TServicesView::SaveColumnWidths() {
  if (environment_.registry)
    environment_.registry->WriteString(kWidthsValue, form::ColumnWidths(list_), kListKey);
}

// Does nothing without operations. If embedding fails the view is deleted later and no hooks or
// dialogs are registered.
void AddServicesView(ViewHost& host) {
  if (!host.environment().operations) return;
  auto* view = new TServicesView(host.environment(), host.window());
  if (!host.EmbedInPanel("ServicesPanel", view)) {
    view->deleteLater();
    return;
  }
  host.AddServiceHooks(*view);
  host.AddAccountsHooks(*view);
  // Both callbacks capture host by reference, so host must outlive the view; the check box is
  // looked up by name on every call.
  view->SetLdapSwitch({[&host] { return host.window()->findChild<QCheckBox*>("LDAPCheckBox"); },
                       [&host] { return host.ApplySettings(true); }});
  // Made once, so interface files reach it as "ServerDiagnosticsView.Control".
  host.RegisterDialog(&view->Diagnostics());
  // One properties form serves every service; the edit handler reruns Prepare for the chosen kind
  // through Edit each time.
  auto* properties = new TServicePropertiesForm(
      host.environment(), [&host] { return host.ApplySettings(true); }, host.window());
  host.RegisterDialog(properties);
  view->SetEditHandler(
      [properties](ServiceKind kind, const QString& caption) { properties->Edit(kind, caption); });
}

}  // namespace corvanta
