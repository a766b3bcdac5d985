/*
 * Edits one service's settings and its per-address bindings file in two dialogs.
 * TServicePropertiesForm::Prepare loads the fields from the settings record and reads the bindings
 * file through Operations, refusing to continue when the read failed; Edit then runs the modal
 * loop. The address list shows bindings_ entries, each tree item carrying its index into that
 * vector, and one TIPAddressForm is reused for adding and editing an entry. On OK, accept
 * validates into a copy of the settings record, writes the bindings file when needed, and only
 * then replaces the record and calls the apply callback, so a failed step leaves the record
 * untouched and the dialog open.
 */
#include "services/ui/service_properties_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "link/operations.h"
#include "platform/win_path.h"
#include "shell/console_environment.h"
#include "shell/delete_question.h"
#include "shell/prompt.h"
#include "shell/settings_source.h"
#include "shell/ui/form_builder.h"
#include "shell/ui/qt_text.h"
#include "store/server_layout.h"

namespace corvanta {
namespace {

// Column indices of IPList, in the order of the header captions given in the constructor.
enum Column { kAddress, kPort, kCertificate, kSSL };

QString Qs(const std::string& text) {
  return FromAnsi(text);
}

// Fills one list row from an entry; the SSL flag is shown as Y or N.
void SetRow(QTreeWidgetItem* item, const TIPObject& entry) {
  item->setText(kAddress, Qs(entry.address));
  item->setText(kPort, Qs(entry.port));
  item->setText(kCertificate, Qs(entry.certificate));
  item->setText(kSSL, entry.ssl ? QStringLiteral("Y") : QStringLiteral("N"));
}

QLineEdit* NumberEditOf(QWidget* parent, const char* name) {
  return form::NumberEdit(parent, name, 10);
}

}  // namespace

// Builds the single-binding editor: address, port and certificate edits each capped at 255
// characters, a browse button for the certificate file and an SSL box. OK is the default button,
// so Enter accepts.
TIPAddressForm::TIPAddressForm(const ConsoleEnvironment& environment, QWidget* parent)
    : QDialog(parent), environment_(environment) {
  setObjectName(QStringLiteral("TIPAddressForm"));
  setWindowTitle(tr("IP Address"));
  ip_ = form::Edit(this, "IPEdit");
  ip_->setMaxLength(255);
  port_ = form::Edit(this, "PortEdit");
  port_->setMaxLength(255);
  cert_ = form::Edit(this, "CertEdit");
  cert_->setMaxLength(255);
  auto* item_button = form::Button(this, "ItemButton", QStringLiteral("..."), false);
  item_button->setMaximumWidth(32);
  ssl_ = form::CheckBox(this, "SSL", tr("SSL"));
  auto* ok = form::Button(this, "OKButton", tr("OK"));
  auto* cancel = form::Button(this, "CancelButton", tr("Cancel"), false);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(item_button, &QPushButton::clicked, this, &TIPAddressForm::ItemButtonClick);

  auto* fields = new QFormLayout;
  form::LabelledRow(fields, tr("IP Address:"), ip_);
  form::LabelledRow(fields, tr("Port:"), port_);
  auto* cert_row = new QHBoxLayout;
  cert_row->addWidget(cert_);
  cert_row->addWidget(item_button);
  fields->addRow(form::Label(this, tr("Certificate:"), cert_), cert_row);
  fields->addRow(QString(), ssl_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(form::ButtonRow({}, {ok, cancel}));
}

// Loads an entry into the edits and focuses the address; SetItem({}) clears every field for a new
// entry.
void TIPAddressForm::SetItem(const TIPObject& item) {
  ip_->setText(Qs(item.address));
  port_->setText(Qs(item.port));
  cert_->setText(Qs(item.certificate));
  ssl_->setChecked(item.ssl);
  ip_->setFocus();
}

// Builds the entry in field order address, port, certificate, ssl, converting each edit's text
// with ToAnsi; nothing is validated here.
TIPObject TIPAddressForm::Item() const {
  return {ToAnsi(ip_->text()), ToAnsi(port_->text()), ToAnsi(cert_->text()), ssl_->isChecked()};
}

void TIPAddressForm::ItemButtonClick() {
  // Without a prompt service the browse button does nothing.
  if (!environment_.prompt) return;
  const auto file =
      environment_.prompt->OpenFileName("", "All files (*.*)|*.*", ToAnsi(cert_->text()));
  // A cancelled file dialog yields no value and leaves the certificate text as it was.
  if (file) cert_->setText(Qs(*file));
}

// Builds both tabs and the button row, wires the handlers, and creates the one TIPAddressForm
// reused for every add and edit. No data is loaded until Prepare.
TServicePropertiesForm::TServicePropertiesForm(const ConsoleEnvironment& environment,
                                               std::function<bool()> apply, QWidget* parent)
    : QDialog(parent), environment_(environment), apply_(std::move(apply)) {
  setObjectName(QStringLiteral("TServicePropertiesForm"));
  setWindowTitle(tr("Service Properties"));
  service_name_ = form::Named(new QLabel(this), "ServiceName");
  QFont bold = service_name_->font();
  bold.setBold(true);
  service_name_->setFont(bold);
  pages_ = form::Named(new QTabWidget(this), "PropertiesPages");

  // Properties: ports, bindings, access.
  auto* properties = form::Named(new QWidget, "PropertiesSheet");
  port_ = NumberEditOf(properties, "PortEdit");
  ssl_port_ = NumberEditOf(properties, "SSLPortEdit");
  second_port_ = NumberEditOf(properties, "SecondPortEdit");
  ssl_port_label_ = form::Label(properties, tr("SSL Port:"), ssl_port_);
  second_port_label_ = form::Label(properties, tr("2nd basic port:"), second_port_);
  auto* ports = new QGridLayout;
  ports->addWidget(form::Label(properties, tr("Port:"), port_), 0, 0);
  ports->addWidget(port_, 0, 1);
  ports->addWidget(ssl_port_label_, 0, 2);
  ports->addWidget(ssl_port_, 0, 3);
  ports->addWidget(second_port_label_, 1, 0);
  ports->addWidget(second_port_, 1, 1);
  ports->setColumnStretch(4, 1);

  no_bind_ =
      form::Named(new QRadioButton(tr("Bind to all IP addresses"), properties), "RadioNoBind");
  bind_ = form::Named(new QRadioButton(tr("Bind to these IP addresses:"), properties), "RadioBind");
  bind_edit_ = form::Edit(properties, "BindEdit");
  bind_edit_->setMaxLength(127);
  bind_button_ = form::Button(properties, "BindButton", QStringLiteral("..."), false);
  bind_button_->setMaximumWidth(32);
  auto* bind_row = new QHBoxLayout;
  bind_row->addWidget(bind_);
  bind_row->addWidget(bind_edit_, 1);
  bind_row->addWidget(bind_button_);

  ip_group_ = form::GroupBox(properties, "ServiceIPGroup", tr("Service IP Addresses"));
  ip_list_ = form::ListView(ip_group_, "IPList",
                            {tr("IP Address"), tr("Port"), tr("Certificate"), tr("SSL")});
  ip_list_->setSortingEnabled(true);
  // Sorting by column -1 keeps rows in insertion order until a header is clicked. Because each row
  // stores its entries index, sorting never changes which entry an edit or delete reaches.
  ip_list_->sortByColumn(-1, Qt::AscendingOrder);
  auto* add = form::Button(ip_group_, "IPListAddButton", tr("Add..."), false);
  auto* edit = form::Button(ip_group_, "IPListEditButton", tr("Edit..."), false);
  auto* remove = form::Button(ip_group_, "IPListDeleteButton", tr("Delete"), false);
  auto* group_layout = new QHBoxLayout(ip_group_);
  group_layout->addWidget(ip_list_, 1);
  group_layout->addLayout(form::ButtonColumn({add, edit, remove}));

  firewall_ = form::CheckBox(properties, "FirewallActive", tr("Access rules active"));
  access_combo_ = form::Named(new QComboBox(properties), "AccessCombo");
  access_combo_->addItems({tr("Deny"), tr("Grant")});
  access_ip_ = form::Edit(properties, "AccessIPEdit");
  access_ip_->setMaxLength(255);
  auto* access_row = new QHBoxLayout;
  access_row->addWidget(access_combo_);
  access_row->addWidget(access_ip_, 1);

  auto* properties_layout = new QVBoxLayout(properties);
  properties_layout->addLayout(ports);
  properties_layout->addWidget(no_bind_);
  properties_layout->addLayout(bind_row);
  properties_layout->addWidget(ip_group_, 1);
  properties_layout->addWidget(firewall_);
  properties_layout->addLayout(access_row);
  pages_->addTab(properties, tr("Properties"));

  // Other: limits and logging.
  auto* other = form::Named(new QWidget, "OtherSheet");
  thread_cache_ = NumberEditOf(other, "ThreadCache");
  max_out_ = NumberEditOf(other, "MaxOut");
  max_in_ = NumberEditOf(other, "MaxIn");
  status_ = form::CheckBox(other, "Status", tr("Active"));
  debug_ = form::CheckBox(other, "DebugLogging", tr("Debug logging"));
  summary_ = form::CheckBox(other, "SummaryLogging", tr("Summary logging"));
  auto* other_layout = new QFormLayout(other);
  form::LabelledRow(other_layout, tr("Thread cache:"), thread_cache_);
  form::LabelledRow(other_layout, tr("Maximum number of outgoing connections:"), max_out_);
  form::LabelledRow(other_layout, tr("Maximum number of incoming connections:"), max_in_);
  other_layout->addRow(tr("Traffic logging:"), status_);
  other_layout->addRow(QString(), debug_);
  other_layout->addRow(QString(), summary_);
  pages_->addTab(other, tr("Other"));

  auto* ok = form::Button(this, "OKButton", tr("OK"));
  auto* cancel = form::Button(this, "CancelButton", tr("Cancel"), false);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &TServicePropertiesForm::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Both radio buttons and the access-rule box share one handler, which recomputes every dependent
  // enabled state at once.
  for (QAbstractButton* button :
       std::initializer_list<QAbstractButton*>{no_bind_, bind_, firewall_})
    connect(button, &QAbstractButton::clicked, this, &TServicePropertiesForm::RadioNoBindClick);
  connect(static_cast<QPushButton*>(bind_button_), &QPushButton::clicked, this,
          &TServicePropertiesForm::BindButtonClick);
  connect(add, &QPushButton::clicked, this, &TServicePropertiesForm::IPListItemAdd);
  connect(edit, &QPushButton::clicked, this, &TServicePropertiesForm::IPListItemEdit);
  connect(remove, &QPushButton::clicked, this, &TServicePropertiesForm::IPListItemDelete);
  connect(ip_list_, &QTreeWidget::itemDoubleClicked, this, [this] { IPListItemEdit(); });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(service_name_);
  layout->addWidget(pages_, 1);
  layout->addLayout(form::ButtonRow({}, {ok, cancel}));
  // Keyboard order runs through the Properties tab top to bottom.
  form::TabOrder({port_, ssl_port_, second_port_, no_bind_, bind_, bind_edit_, ip_list_, firewall_,
                  access_combo_, access_ip_});

  item_form_ = new TIPAddressForm(environment_, this);
}

TServicePropertiesForm::~TServicePropertiesForm() = default;

// Joined from the layout's ConfigDir and kServiceBindFileName; Prepare and WriteBindings both use
// this path.
std::string TServicePropertiesForm::BindFilePath() const {
  return JoinPath(environment_.operations->Layout().Paths.ConfigDir, kServiceBindFileName);
}

// Refuses without settings or operations. Fields are filled first. The binding state is then reset
// before the read, so a failed read leaves nothing from a previous service. The list and enabled
// states are drawn only once has_tags_ and bindings_ are final.
bool TServicePropertiesForm::Prepare(ServiceKind kind, const QString& caption) {
  if (!environment_.settings || !environment_.operations) return false;
  kind_ = kind;
  service_name_->setText(caption);
  Operations& operations = *environment_.operations;
  remote_ = operations.RemoteMode();
  const ServiceProperties p = LoadServiceProperties(environment_.settings->Record(), kind);
  port_->setText(Qs(p.port));
  ssl_port_->setText(Qs(p.ssl_port));
  second_port_->setText(Qs(p.second_port));
  // Fields the service lacks are hidden with their labels; their edits still carry the loaded text
  // back on OK.
  ssl_port_->setVisible(p.has_ssl_port);
  ssl_port_label_->setVisible(p.has_ssl_port);
  second_port_->setVisible(p.has_second_port);
  second_port_label_->setVisible(p.has_second_port);
  access_ip_->setText(Qs(p.access_list));
  thread_cache_->setText(Qs(p.thread_cache));
  max_out_->setText(Qs(p.max_out));
  max_in_->setText(Qs(p.max_in));
  status_->setChecked(p.traffic_active);
  debug_->setChecked(p.debug_logging);
  summary_->setChecked(p.summary_logging);
  // Combo index 0 is Deny and 1 is Grant, matching the order of addItems in the constructor.
  access_combo_->setCurrentIndex(p.grant ? 1 : 0);
  bind_->setChecked(p.bind_to_ips);
  no_bind_->setChecked(!p.bind_to_ips);
  bind_edit_->setText(Qs(p.bind_ips));
  firewall_->setChecked(p.firewall_active);

  const ServicePropertyFields* fields = FindServicePropertyFields(kind);
  // has_tags_ gates the address list. A kind with no property fields, or with an empty plain tag,
  // can neither add entries nor have the list enabled.
  has_tags_ = fields && !fields->plain_tag.empty();
  bindings_ = {};
  changed_ = false;
  bindings_read_ = false;
  bindings_missing_ = false;
  // The file is read for every kind: a kind without tags keeps it whole.
  const FileRead read = operations.ReadServerFile(BindFilePath());
  // Absent and Refused both count as read with an empty list, so entries can be added to a new
  // file. bindings_missing_ then keeps WriteBindings from creating the file unless the list
  // changed.
  switch (read.outcome) {
    case FileReadOutcome::Read:
      bindings_ = ParseServiceBindings(read.data, kind);
      bindings_read_ = true;
      break;
    case FileReadOutcome::Absent:
    case FileReadOutcome::Refused:  // the server has no such file
      bindings_read_ = true;
      bindings_missing_ = true;
      break;
    case FileReadOutcome::Failed:
      // Unreadable or not downloaded: never shown as empty, so never
      // written back over the real file. Operations said why.
      return false;
  }
  IPListItemDisplay();
  RadioNoBindClick();
  // Each show starts on the Properties tab with the port text selected.
  pages_->setCurrentIndex(0);
  port_->setFocus();
  port_->selectAll();
  return true;
}

int TServicePropertiesForm::Edit(ServiceKind kind, const QString& caption) {
  // A failed Prepare returns Rejected without showing the dialog.
  if (!Prepare(kind, caption)) return QDialog::Rejected;
  return exec();
}

// Sorting is off while rows are inserted and back on afterwards so the header's sort applies
// again. Each item stores its vector index in UserRole of column 0; edit and delete read it
// instead of the visual row. Example: entries A, B, C sorted by address descending show C on top,
// carrying index 2.
void TServicePropertiesForm::IPListItemDisplay() {
  ip_list_->setSortingEnabled(false);
  ip_list_->clear();
  for (std::size_t i = 0; i < bindings_.entries.size(); ++i) {
    auto* item = new QTreeWidgetItem(ip_list_);
    SetRow(item, bindings_.entries[i]);
    item->setData(0, Qt::UserRole, static_cast<int>(i));
  }
  ip_list_->setSortingEnabled(true);
}

// The bind edit and its button follow the Bind radio, the list needs both Bind and has_tags_, and
// the access controls follow the firewall box. Example: Bind checked for a kind without tags
// enables the edit but leaves the list disabled.
void TServicePropertiesForm::RadioNoBindClick() {
  const bool bind = bind_->isChecked();
  const bool bindings = bind && has_tags_;
  bind_edit_->setEnabled(bind);
  bind_button_->setEnabled(bind);
  ip_group_->setEnabled(bindings);
  ip_list_->setEnabled(bindings);
  access_ip_->setEnabled(firewall_->isChecked());
  access_combo_->setEnabled(firewall_->isChecked());
}

void TServicePropertiesForm::IPListItemAdd() {
  if (!has_tags_) return;
  item_form_->SetItem({});
  // Cancel leaves bindings_ and changed_ untouched.
  if (item_form_->exec() != QDialog::Accepted) return;
  bindings_.entries.push_back(item_form_->Item());
  changed_ = true;
  IPListItemDisplay();
}

void TServicePropertiesForm::IPListItemEdit() {
  QTreeWidgetItem* item = ip_list_->currentItem();
  if (!item) return;
  const int index = item->data(0, Qt::UserRole).toInt();
  // An index outside the current entries is ignored.
  if (index < 0 || static_cast<std::size_t>(index) >= bindings_.entries.size()) return;
  item_form_->SetItem(bindings_.entries[static_cast<std::size_t>(index)]);
  if (item_form_->exec() != QDialog::Accepted) return;
  bindings_.entries[static_cast<std::size_t>(index)] = item_form_->Item();
  changed_ = true;
  IPListItemDisplay();
}

void TServicePropertiesForm::IPListItemDelete() {
  QTreeWidgetItem* item = ip_list_->currentItem();
  if (!item) return;
  const int index = item->data(0, Qt::UserRole).toInt();
  if (index < 0 || static_cast<std::size_t>(index) >= bindings_.entries.size()) return;
  // Asks before removing. erase shifts later entries down, and the redraw gives their rows fresh
  // indices.
  if (!ConfirmDelete(environment_)) return;
  bindings_.entries.erase(bindings_.entries.begin() + index);
  changed_ = true;
  IPListItemDisplay();
}

void TServicePropertiesForm::BindButtonClick() {
  if (!environment_.prompt) return;
  const auto text = environment_.prompt->InputText(ToAnsi(tr("Bind IP Addresses")),
                                                   ToAnsi(tr("IP addresses (separated by ;):")),
                                                   ToAnsi(bind_edit_->text()));
  // A cancelled prompt changes nothing; accepted text is cut to 127 characters, the edit's own
  // maximum length.
  if (text) bind_edit_->setText(Qs(text->substr(0, 127)));
}

// Examples: remote, file downloaded, no edits gives changed_ false, remote_ true,
// bindings_missing_ false, so write is true and the file is uploaded again. Local and unchanged
// gives write false, returning true without touching the file. Remote with the file absent and no
// edits writes nothing.
bool TServicePropertiesForm::WriteBindings() {
  Operations& operations = *environment_.operations;
  // Locally the file is written only when the list changed; remotely the
  // server's copy is refreshed on every OK, but only from a download that
  // succeeded (a missing file is only created when there is something to
  // put in it).
  const bool write = changed_ || (remote_ && !bindings_missing_);
  // A Failed read leaves bindings_read_ false, so nothing is written from data that was never
  // loaded; skipping still counts as success.
  if (!write || !bindings_read_) return true;
  if (!operations.WriteServerFile(BindFilePath(), ComposeServiceBindings(bindings_, kind_)))
    return false;  // Operations showed the error with its reason
  changed_ = false;
  return true;
}

void TServicePropertiesForm::accept() {
  // Without settings or operations OK does nothing and the dialog stays open.
  if (!environment_.settings || !environment_.operations) return;
  ServiceProperties p;
  p.port = ToAnsi(port_->text());
  p.ssl_port = ToAnsi(ssl_port_->text());
  p.second_port = ToAnsi(second_port_->text());
  p.access_list = ToAnsi(access_ip_->text());
  p.thread_cache = ToAnsi(thread_cache_->text());
  p.max_out = ToAnsi(max_out_->text());
  p.max_in = ToAnsi(max_in_->text());
  p.grant = access_combo_->currentIndex() == 1;
  p.traffic_active = status_->isChecked();
  p.debug_logging = debug_->isChecked();
  p.summary_logging = summary_->isChecked();
  p.bind_to_ips = bind_->isChecked();
  p.bind_ips = ToAnsi(bind_edit_->text());
  p.firewall_active = firewall_->isChecked();
  SettingsRecord& record = environment_.settings->Record();
  SettingsRecord edited = record;
  // Validation and storing go into the copy, so a rejected value leaves the live record as it was.
  const PropertiesCheck check = StoreServiceProperties(p, kind_, edited);
  if (!check.ok()) {
    if (environment_.prompt)
      environment_.prompt->Message(PromptKind::Warning,
                                   ToAnsi(tr("A port number must lie between 0 and 65535.")));
    // Looks up a child edit by the name in check.field. If found, it switches to the first tab and
    // selects the text; otherwise only the warning is shown.
    if (auto* edit = findChild<QLineEdit*>(QString::fromStdString(check.field))) {
      pages_->setCurrentIndex(0);
      edit->setFocus();
      edit->selectAll();
    }
    return;
  }
  if (!WriteBindings()) return;  // the dialog stays open with its edits
  // The live record is replaced only after the bindings were written, and apply_ runs after that.
  record = edited;
  if (apply_) apply_();
  QDialog::accept();
}

void TServicePropertiesForm::done(int result) {
  // Nothing is kept between shows; a remote copy is never left behind
  // (Operations' file helper deletes its temporary copies itself).
  QDialog::done(result);
}

}  // namespace corvanta
