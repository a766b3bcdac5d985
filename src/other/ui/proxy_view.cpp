/*
 * Edits proxy.cfg in ConfigDir on three tabs (General, Security, Antivirus) and opens the two
 * filter files in the text editor. showEvent calls Enter, which runs Load on first show. Load
 * reads the file, probes the anti-virus engine and hands the result to Fill, which sets every
 * control under loading_. Every control change runs UpdateEnabling. Outside loading it also sets
 * changed_flag_ and calls the owner's callback. SaveProxy builds a TProxyConfig from held_ plus
 * the controls (Controls) and writes it. A failed read sets unread_, which blocks saving.
 */
#include "other/ui/proxy_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <climits>

#include "link/operations.h"
#include "platform/ansi_text.h"
#include "shell/console_environment.h"
#include "shell/prompt.h"
#include "shell/ui/form_builder.h"
#include "shell/ui/qt_text.h"
#include "shell/ui/view_host.h"

namespace corvanta {

namespace {

// The value is clamped to the int range before the cast so it cannot wrap: a LeadingInteger result
// of 5000000000 becomes INT_MAX, 2147483647.
int Number(const QLineEdit* edit) {
  return static_cast<int>(
      std::clamp<long long>(LeadingInteger(ToAnsi(edit->text())), INT_MIN, INT_MAX));
}

// The position of each entry is the value stored: Fill and Controls map current index 0 and 1
// directly to the config fields.
QComboBox* Choice(QWidget* parent, const char* name, const QStringList& items) {
  auto* box = form::Named(new QComboBox(parent), name);
  box->addItems(items);
  return box;
}

}  // namespace

TProxyForm::TProxyForm(const ConsoleEnvironment& environment, std::function<void()> changed,
                       QWidget* parent)
    : QWidget(parent), environment_(environment), changed_(std::move(changed)) {
  setObjectName(QStringLiteral("ProxyPanel"));
  auto* sheets = form::Named(new QTabWidget(this), "ProxyPages");

  auto* general = form::Named(new QWidget(sheets), "GeneralSheet");
  active_ = form::CheckBox(general, "ActiveBox", tr("Active"));
  logging_ = form::CheckBox(general, "LoggingBox", tr("Logging"));
  logging_path_ = form::Edit(general, "LoggingPath");
  parent_ = form::Edit(general, "ParentEdit");
  filter_ = form::Button(general, "ProxyFilterButton", tr("Proxy Filter..."));
  tunnel_filter_ = form::Button(general, "ProxyTunnelFilterButton", tr("Proxy Tunnel Filter..."));
  logging_type_ = Choice(general, "LoggingType", {tr("Standard"), tr("Day")});
  delete_ = form::NumberEdit(general, "DeleteEdit", 5);
  log_format_ = Choice(general, "LogFormat", {tr("Standard"), tr("W3C extended")});
  auto* general_rows = new QFormLayout(general);
  general_rows->addRow(active_);
  form::LabelledRow(general_rows, tr("Parent proxy:"), parent_);
  general_rows->addRow(form::ButtonRow({filter_, tunnel_filter_}, {}));
  general_rows->addRow(logging_);
  form::LabelledRow(general_rows, tr("Logging path:"), logging_path_);
  form::LabelledRow(general_rows, tr("Type:"), logging_type_);
  form::LabelledRow(general_rows, tr("Delete logs older than (Days):"), delete_);
  form::LabelledRow(general_rows, tr("Format:"), log_format_);
  sheets->addTab(general, tr("General"));

  auto* security = form::Named(new QWidget(sheets), "SecuritySheet");
  authenticate_ =
      form::CheckBox(security, "RequireAuthentication", tr("Require user authentication"));
  users_ = form::Named(new QPlainTextEdit(security), "UserMemo");
  auto* security_rows = new QFormLayout(security);
  security_rows->addRow(authenticate_);
  form::LabelledRow(security_rows, tr("Users:"), users_);
  security_rows->addRow(new QLabel(tr("Syntax: username:password"), security));
  sheets->addTab(security, tr("Security"));

  auto* antivirus = form::Named(new QWidget(sheets), "AntivirusSheet");
  av_enabled_ = form::CheckBox(antivirus, "AVEnabled", tr("Enabled"));
  size_ = form::NumberEdit(antivirus, "ProxySize", 10);
  percentage_ = form::NumberEdit(antivirus, "ProxyPerc", 3);
  types_ = form::Edit(antivirus, "ProxyTypes");
  auto* antivirus_rows = new QFormLayout(antivirus);
  antivirus_rows->addRow(av_enabled_);
  form::LabelledRow(antivirus_rows,
                    tr("Number of bytes to hold in memory before using large files mode:"), size_);
  form::LabelledRow(antivirus_rows,
                    tr("Percentage of size to send to browser for large files (%):"), percentage_);
  form::LabelledRow(antivirus_rows, tr("Bypass types:"), types_);
  sheets->addTab(antivirus, tr("Antivirus"));

  (new QVBoxLayout(this))->addWidget(sheets);

  // These connections use textChanged and toggled, which also fire from setText and setChecked
  // inside Fill. ControlChanged checks loading_ so that filling does not count as a change.
  for (QCheckBox* box : {active_, logging_, authenticate_, av_enabled_})
    connect(box, &QCheckBox::toggled, this, &TProxyForm::ControlChanged);
  for (QLineEdit* edit : {logging_path_, parent_, delete_, size_, percentage_, types_})
    connect(edit, &QLineEdit::textChanged, this, &TProxyForm::ControlChanged);
  for (QComboBox* box : {logging_type_, log_format_})
    connect(box, &QComboBox::currentIndexChanged, this, &TProxyForm::ControlChanged);
  connect(users_, &QPlainTextEdit::textChanged, this, &TProxyForm::ControlChanged);
  connect(filter_, &QPushButton::clicked, this, [this] { FilterClick(false); });
  connect(tunnel_filter_, &QPushButton::clicked, this, [this] { FilterClick(true); });
  // engine_ is still false at this point, so the scanning controls start disabled until Load
  // probes the engine.
  UpdateEnabling();
}

std::string TProxyForm::FilePath() const {
  return environment_.layout->Paths.ConfigDir + "proxy.cfg";
}

// AddProxyView registers no panel-enter callback, so showing the page is what triggers the first
// read.
void TProxyForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  Enter();
}

void TProxyForm::Enter() {
  if (!loaded_) Load();
}

void TProxyForm::Forget() {
  loaded_ = false;
  changed_flag_ = false;
  // A visible page gets no new showEvent, so it reloads at once. A hidden page reloads on its next
  // show.
  if (isVisible()) Load();
}

void TProxyForm::Load() {
  if (!environment_.operations) return;
  // The engine is probed again on every load, so the Antivirus controls follow an engine that has
  // been installed or removed since.
  engine_ = environment_.antivirus && environment_.antivirus->EnginePresent();
  const FileRead read = environment_.operations->ReadServerFile(FilePath());
  unread_ = read.outcome == FileReadOutcome::Failed;
  // When the read does not succeed, the controls show a default-constructed TProxyConfig.
  Fill(read.ok() ? ReadProxyConfig(read.data) : TProxyConfig{});
  loaded_ = true;
}

void TProxyForm::Fill(const TProxyConfig& config) {
  loading_ = true;
  // held_ keeps the fields that no control edits. Empty filter names get defaults, so FilterClick
  // always has a file name.
  held_ = config;
  if (held_.FilterFile.empty()) held_.FilterFile = "proxyfilter.dat";
  if (held_.TunnelFilterFile.empty()) held_.TunnelFilterFile = "proxytunnelfilter.dat";
  active_->setChecked(config.Active);
  logging_->setChecked(config.Logging);
  std::string path = config.LoggingPath;
  // A non-empty path gains one trailing backslash, e.g. "logs" shows as "logs\". If the user then
  // changes any control, Controls saves the path with that backslash.
  if (!path.empty() && path.back() != '\\') path += '\\';
  logging_path_->setText(FromAnsi(path));
  parent_->setText(FromAnsi(config.ParentProxy));
  // Only 1 selects the second entry. A stored 2, for instance, shows as index 0 and is written
  // back as 0 by Controls.
  logging_type_->setCurrentIndex(config.DayLogging == 1 ? 1 : 0);
  delete_->setText(QString::number(config.DeleteLogs));
  log_format_->setCurrentIndex(config.CommonLog == 1 ? 1 : 0);
  authenticate_->setChecked(config.Authenticate);
  users_->setPlainText(FromAnsi(ProxyUsersShown(config.Users)));
  av_enabled_->setChecked(config.Antivirus);
  size_->setText(QString::number(config.AntivirusSize));
  percentage_->setText(QString::number(config.AntivirusPercentage));
  types_->setText(FromAnsi(ProxyBypassShown(config.AntivirusBypass)));
  UpdateEnabling();
  // changed_flag_ is cleared after the controls are set, and loading_ is cleared last, so nothing
  // done during filling counts as a change.
  changed_flag_ = false;
  loading_ = false;
}

TProxyConfig TProxyForm::Controls() const {
  // Starting from held_ carries the filter file names and any other uncontrolled fields into the
  // saved file unchanged.
  TProxyConfig c = held_;
  c.Active = active_->isChecked();
  c.Logging = logging_->isChecked();
  c.LoggingPath = ToAnsi(logging_path_->text());
  c.ParentProxy = ToAnsi(parent_->text());
  c.Authenticate = authenticate_->isChecked();
  c.Users = ProxyUsersStored(ToAnsi(users_->toPlainText()));
  c.DayLogging = logging_type_->currentIndex();
  c.DeleteLogs = Number(delete_);
  c.CommonLog = log_format_->currentIndex();
  c.Antivirus = av_enabled_->isChecked();
  c.AntivirusSize = Number(size_);
  c.AntivirusPercentage = Number(percentage_);
  c.AntivirusBypass = ToAnsi(types_->text());
  return c;
}

void TProxyForm::ControlChanged() {
  // UpdateEnabling runs before the loading_ check, so enabling also tracks the values Fill sets.
  UpdateEnabling();
  if (loading_) return;
  changed_flag_ = true;
  if (changed_) changed_();
}

// Enabling is nested. Active gates everything. Logging gates the path, type and format. The
// delete-days edit also needs the "Day" type (index 1). Users need authentication. The scanning
// fields need the engine and the Enabled box. Example: Active and Logging checked with type
// Standard leaves DeleteEdit disabled.
void TProxyForm::UpdateEnabling() {
  const bool active = active_->isChecked();
  const bool logging = active && logging_->isChecked();
  for (QWidget* w : {static_cast<QWidget*>(logging_), static_cast<QWidget*>(parent_),
                     static_cast<QWidget*>(filter_), static_cast<QWidget*>(tunnel_filter_),
                     static_cast<QWidget*>(authenticate_)})
    w->setEnabled(active);
  for (QWidget* w : {static_cast<QWidget*>(logging_path_), static_cast<QWidget*>(logging_type_),
                     static_cast<QWidget*>(log_format_)})
    w->setEnabled(logging);
  delete_->setEnabled(logging && logging_type_->currentIndex() == 1);
  users_->setEnabled(active && authenticate_->isChecked());
  av_enabled_->setEnabled(active && engine_);
  const bool scanning = active && engine_ && av_enabled_->isChecked();
  for (QWidget* w : {size_, percentage_, types_}) w->setEnabled(scanning);
  // An empty tooltip when the engine is present removes any earlier "no engine" hint.
  av_enabled_->setToolTip(engine_ ? QString() : tr("No anti-virus engine is installed."));
}

bool TProxyForm::SaveProxy() {
  // Nothing changed or no link to the server counts as success, so Apply goes on.
  if (!changed_flag_ || !environment_.operations) return true;
  if (unread_) {
    environment_.prompt->Message(
        PromptKind::Error,
        FormatMessage("\"%s\" could not be read. Nothing is saved until it has been read again.",
                      {FilePath()}));
    return false;
  }
  // A failed write leaves changed_flag_ set, so the next Apply retries.
  if (!environment_.operations->WriteServerFile(FilePath(), WriteProxyConfig(Controls())))
    return false;
  changed_flag_ = false;
  return true;
}

void TProxyForm::FilterClick(bool tunnel) {
  // The name comes from held_. Fill gave it a default, so it is never empty once the page has
  // loaded.
  const std::string& name = tunnel ? held_.TunnelFilterFile : held_.FilterFile;
  OpenFileEditor(environment_, memory_, window(), name,
                 tunnel ? "proxytunnelfilter.dat" : "proxyfilter.dat", false, false, false);
}

void AddProxyView(ViewHost& host) {
  if (!host.environment().operations) return;
  auto* pages = host.window()->findChild<QTabWidget*>(QStringLiteral("WebServicePages"));
  if (!pages) return;
  // The view is created without a parent. addWidget on the sheet's layout below makes the sheet
  // its parent. The callback holds host by reference, so host must outlive the view.
  auto* view = new TProxyForm(
      host.environment(), [&host] { host.ConfigChange(); }, nullptr);
  auto* sheet = form::Named(new QWidget(pages), "ProxyServerSheet");
  (new QVBoxLayout(sheet))->addWidget(view);
  pages->addTab(sheet, QObject::tr("Proxy"));
  host.RegisterEmbeddedView(EmbeddedView::Proxy,
                            {[view] { return view->SaveProxy(); }, [view] { view->Forget(); }});
}

}  // namespace corvanta
