/*
 * Builds the two-tab connect dialog and runs a login over LinkSession from its fields through
 * RunLoginSequence. A caller first loads the fields with Fill or Clear; Fill for a saved entry
 * also sets the known certificate, otherwise SetKnownCertificate does. It then shows the dialog
 * with OpenConnect or OpenEdit, whose Prepare resets the flags of the previous showing, and
 * afterwards reads logged_on_now, Entry, AsLastConnection or TrustedCertificate. While a login
 * runs, busy_ disables Connect and OK and makes reject cancel the link. Each certificate the
 * server presents goes through AcceptCertificate, and the one trusted stays in seen_certificate_
 * until the next SetKnownCertificate.
 */
#include "shell/ui/connect_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "link/login_sequence.h"
#include "platform/ansi_text.h"
#include "shell/ui/form_builder.h"
#include "shell/ui/qt_text.h"

namespace corvanta {

namespace {

using form::Named;

// Port numbers: five digits at most.
constexpr int kPortDigits = 5;

// Restores the cursor however the login ends.
class WaitCursor {
 public:
  // Sets the application-wide wait cursor; the destructor restores it. Every return from
  // ConnectButtonClick therefore puts the cursor back, including the early one for empty fields.
  // Copying is deleted so that exactly one object restores the cursor.
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// The edit's text, converted to the ANSI form the entries use and trimmed at both ends.
std::string Trimmed(const QLineEdit* edit) {
  return Trim(ToAnsi(edit->text()));
}

}  // namespace

TConnectForm::TConnectForm(LinkSession& link, Prompt& prompt, const TConsoleStrings& strings,
                           QWidget* parent)
    : QDialog(parent), link_(link), prompt_(prompt), strings_(strings) {
  setObjectName(QStringLiteral("ConnectForm"));
  setWindowTitle(tr("Remote Server Administration"));
  setModal(true);

  pages_ = Named(new QTabWidget(this), "PageControl");
  auto* general = Named(new QWidget(pages_), "GeneralSheet");
  host_edit_ = Named(new QComboBox(general), "HostEdit");
  host_edit_->setEditable(true);
  // NoInsert keeps typed hosts out of the drop-down, which only FillRecentHosts fills.
  host_edit_->setInsertPolicy(QComboBox::NoInsert);
  port_edit_ = form::NumberEdit(general, "PortEdit", kPortDigits);
  admin_edit_ = form::Edit(general, "AdminEdit");
  password_edit_ = form::PasswordEdit(general, "PasswordEdit");
  ssl_box_ = form::CheckBox(general, "SSLBox", tr("Use SSL connection"));
  desc_edit_ = form::Edit(general, "DescEdit");
  save_pass_ = form::CheckBox(general, "SavePass", tr("Save password"));
  auto* general_form = new QFormLayout(general);
  form::LabelledRow(general_form, tr("&Server:"), host_edit_);
  form::LabelledRow(general_form, tr("P&ort:"), port_edit_);
  form::LabelledRow(general_form, tr("&Username:"), admin_edit_);
  form::LabelledRow(general_form, tr("&Password:"), password_edit_);
  general_form->addRow(QString(), save_pass_);
  general_form->addRow(QString(), ssl_box_);
  form::LabelledRow(general_form, tr("&Description:"), desc_edit_);
  pages_->addTab(general, tr("Server"));

  auto* proxy = Named(new QWidget(pages_), "ProxySheet");
  use_proxy_ = form::CheckBox(proxy, "UseProxy", tr("Use proxy server"));
  proxy_edit_ = form::Edit(proxy, "ProxyEdit");
  proxy_port_edit_ = form::NumberEdit(proxy, "ProxyPortEdit", kPortDigits);
  auto* proxy_form = new QFormLayout(proxy);
  proxy_form->addRow(QString(), use_proxy_);
  form::LabelledRow(proxy_form, tr("Proxy &host:"), proxy_edit_);
  form::LabelledRow(proxy_form, tr("Proxy p&ort:"), proxy_port_edit_);
  pages_->addTab(proxy, tr("Proxy"));

  connect_button_ = form::Button(this, "ConnectButton", tr("Connect"), false);
  other_connect_button_ = form::Button(this, "OtherConnectButton", tr("Connect"), false);
  ok_button_ = form::Button(this, "OKButton", tr("OK"), false);
  close_button_ = form::Button(this, "CloseButton", tr("Cancel"), false);
  QHBoxLayout* buttons =
      form::ButtonRow({other_connect_button_}, {connect_button_, ok_button_, close_button_});

  status_bar_ = Named(new QStatusBar(this), "StatusBar");
  status_bar_->setSizeGripEnabled(false);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages_);
  layout->addLayout(buttons);
  layout->addWidget(status_bar_);
  setMinimumWidth(380);

  connect(connect_button_, &QPushButton::clicked, this, &TConnectForm::ConnectButtonClick);
  connect(other_connect_button_, &QPushButton::clicked, this, &TConnectForm::ConnectButtonClick);
  connect(ok_button_, &QPushButton::clicked, this, &TConnectForm::OKButtonClick);
  connect(close_button_, &QPushButton::clicked, this, &TConnectForm::reject);
  connect(host_edit_, &QComboBox::editTextChanged, this, &TConnectForm::UpdateEnabled);
  // The password field is not watched. Connect stays enabled with an empty password, and
  // ConnectButtonClick then returns without a login.
  for (QLineEdit* edit : {port_edit_, admin_edit_})
    connect(edit, &QLineEdit::textChanged, this, &TConnectForm::UpdateEnabled);
  connect(use_proxy_, &QCheckBox::toggled, this, &TConnectForm::UpdateEnabled);
  // The form starts blank, with proxy port "80" from Clear's default argument.
  Clear();
}

std::string TConnectForm::Text(std::string_view id) const {
  return strings_.table().LookupString(id);
}

void TConnectForm::Say(PromptKind kind, std::string_view id) {
  prompt_.Message(kind, Text(id));
}

void TConnectForm::SetStatus(const std::string& text) {
  status_bar_->showMessage(FromAnsi(text));
}

QString TConnectForm::StatusText() const {
  return status_bar_->currentMessage();
}

// ---------------------------------------------------------------------------
// Contents

void TConnectForm::FillRecentHosts(const QString& current) {
  // Blocks the combo's signals so that clear() and addItem() do not run UpdateEnabled along the
  // way. clear() also empties the edit text, which is why `current` is put back.
  const QSignalBlocker blocker(host_edit_);
  host_edit_->clear();
  for (const std::string& host : recent_hosts_) host_edit_->addItem(FromAnsi(host));
  host_edit_->setEditText(current);
}

void TConnectForm::SetRecentHosts(const std::vector<std::string>& hosts) {
  recent_hosts_.clear();
  for (const std::string& host : hosts) {
    // Hosts are trimmed and empty ones dropped; the text being edited is kept as it is.
    const std::string trimmed = Trim(host);
    if (!trimmed.empty()) recent_hosts_.push_back(trimmed);
  }
  FillRecentHosts(host_edit_->currentText());
}

void TConnectForm::Clear(const std::string& proxy_port) {
  TConnObject blank;
  Fill(blank);
  proxy_port_edit_->setText(FromAnsi(proxy_port));
}

void TConnectForm::Fill(const TConnObject& entry) {
  host_edit_->setEditText(FromAnsi(entry.host));
  port_edit_->setText(QString::number(entry.port));
  admin_edit_->setText(FromAnsi(entry.administrator));
  password_edit_->setText(FromAnsi(entry.password));
  // "Save password" follows whether a password is stored, so an entry saved without one reopens
  // unchecked.
  save_pass_->setChecked(!entry.password.empty());
  desc_edit_->setText(FromAnsi(entry.description));
  ssl_box_->setChecked(entry.use_ssl);
  use_proxy_->setChecked(entry.use_proxy);
  proxy_edit_->setText(FromAnsi(entry.proxy_host));
  proxy_port_edit_->setText(QString::number(entry.proxy_port));
  // A saved entry brings its own certificate as the known one. SetKnownCertificate also drops
  // whatever a previous showing had seen.
  SetKnownCertificate(entry.host, entry.port, entry.certificate_sha256);
  UpdateEnabled();
}

void TConnectForm::Fill(const LastConnection& last) {
  host_edit_->setEditText(FromAnsi(last.host));
  port_edit_->setText(FromAnsi(last.port_text));
  admin_edit_->setText(FromAnsi(last.administrator));
  password_edit_->setText(FromAnsi(last.password));
  save_pass_->setChecked(!last.password.empty());
  desc_edit_->setText(FromAnsi(last.description));
  ssl_box_->setChecked(last.use_ssl);
  use_proxy_->setChecked(last.use_proxy);
  proxy_edit_->setText(FromAnsi(last.proxy_host));
  proxy_port_edit_->setText(QString::number(last.proxy_port));
  // Unlike the TConnObject overload, this leaves the known certificate as it was; the caller sets
  // it.
  UpdateEnabled();
}

TConnObject TConnectForm::Entry() const {
  TConnObject entry;
  entry.host = Trim(ToAnsi(host_edit_->currentText()));
  entry.administrator = Trimmed(admin_edit_);
  // The password is taken as the field holds it, which is stored form only after OKButtonClick
  // rewrote the field. The description is the only text here that is not trimmed.
  entry.password = save_pass_->isChecked() ? ToAnsi(password_edit_->text()) : std::string();
  entry.description = ToAnsi(desc_edit_->text());
  entry.use_ssl = ssl_box_->isChecked();
  entry.port = PortNumber(Trimmed(port_edit_));
  entry.proxy_host = Trimmed(proxy_edit_);
  entry.proxy_port = PortNumber(Trimmed(proxy_port_edit_));
  entry.use_proxy = use_proxy_->isChecked();
  entry.certificate_sha256 = TrustedCertificate();
  return entry;
}

LastConnection TConnectForm::AsLastConnection() const {
  const TConnObject entry = Entry();
  LastConnection last;
  last.host = entry.host;
  // The port keeps its trimmed text rather than the number Entry parsed.
  last.port_text = Trimmed(port_edit_);
  last.administrator = entry.administrator;
  last.description = entry.description;
  // Here the password is always converted with StoredPasswordForm, unlike in Entry.
  last.password = entry.password.empty() ? std::string() : StoredPasswordForm(entry.password);
  last.use_ssl = entry.use_ssl;
  last.use_proxy = entry.use_proxy;
  last.proxy_host = entry.proxy_host;
  last.proxy_port = entry.proxy_port;
  return last;
}

void TConnectForm::SetKnownCertificate(const std::string& host, std::uint16_t port,
                                       const std::string& certificate_sha256) {
  known_host_ = host;
  known_port_ = port;
  known_certificate_ = certificate_sha256;
  // Clearing seen_certificate_ ends any trust given during an earlier showing.
  seen_certificate_.clear();
}

std::string TConnectForm::TrustedCertificate() const {
  // A certificate trusted in this showing wins. Otherwise the known one counts only while the
  // fields still name the known server. For example, with known host "Srv" and port 995, host text
  // " srv " with port 995 gives the known certificate, while port 996 gives an empty string.
  if (!seen_certificate_.empty()) return seen_certificate_;
  const bool same_server = EqualsNoCase(Trim(ToAnsi(host_edit_->currentText())), known_host_) &&
                           PortNumber(Trimmed(port_edit_)) == known_port_;
  return same_server ? known_certificate_ : std::string();
}

// ---------------------------------------------------------------------------
// Showing

void TConnectForm::Prepare(bool edit_mode, bool auto_connect) {
  edit_mode_ = edit_mode;
  // Auto-connect is never used in edit mode.
  auto_connect_ = auto_connect && !edit_mode;
  // Connect mode shows only ConnectButton; edit mode shows OK and OtherConnectButton instead.
  connect_button_->setVisible(!edit_mode);
  ok_button_->setVisible(edit_mode);
  other_connect_button_->setVisible(edit_mode);
  pages_->setCurrentIndex(0);
  // The flags of an earlier showing are reset, so OpenConnect and its callers see only this
  // showing's result.
  cancelled_ = false;
  logged_on_now_ = false;
  status_bar_->clearMessage();
  // Focus goes to the password when host, port and username are all filled, else to the host. The
  // focused text is selected so that typing replaces it.
  QWidget* focus = password_edit_;
  if (host_edit_->currentText().isEmpty() || port_edit_->text().isEmpty() ||
      admin_edit_->text().isEmpty())
    focus = host_edit_;
  focus->setFocus();
  if (focus == password_edit_) {
    password_edit_->selectAll();
  } else if (host_edit_->lineEdit()) {
    host_edit_->lineEdit()->selectAll();
  }
  UpdateEnabled();
  if (auto_connect_)
    QMetaObject::invokeMethod(this, &TConnectForm::ConnectButtonClick, Qt::QueuedConnection);
}

bool TConnectForm::OpenConnect(bool auto_connect) {
  Prepare(false, auto_connect);
  exec();
  // The answer is the login flag, not exec's result. Closing the dialog without a successful login
  // gives false.
  return logged_on_now_;
}

bool TConnectForm::OpenEdit() {
  Prepare(true, false);
  return exec() == QDialog::Accepted;
}

void TConnectForm::UpdateEnabled() {
  const bool filled = !Trim(ToAnsi(host_edit_->currentText())).empty() &&
                      !Trimmed(port_edit_).empty() && !Trimmed(admin_edit_).empty();
  // While busy_ is set, both Connect buttons and OK are disabled. Cancel is never disabled, so a
  // running login can always be cancelled.
  connect_button_->setEnabled(filled && !busy_);
  other_connect_button_->setEnabled(filled && !busy_);
  ok_button_->setEnabled(!busy_);
  proxy_edit_->setEnabled(use_proxy_->isChecked());
  proxy_port_edit_->setEnabled(use_proxy_->isChecked());
}

// ---------------------------------------------------------------------------
// Buttons

void TConnectForm::OKButtonClick() {
  if (busy_) return;
  // The typed password is rewritten in stored form in the field itself. Entry after an accepted
  // edit therefore returns the stored form.
  if (!password_edit_->text().isEmpty())
    password_edit_->setText(FromAnsi(StoredPasswordForm(ToAnsi(password_edit_->text()))));
  accept();
}

void TConnectForm::reject() {
  // QDialog::reject runs in both cases, so the dialog closes even during a login. cancelled_ tells
  // the still-running ConnectButtonClick to report nothing.
  if (busy_) {
    // Ends the step that waits (connect, reply) at once.
    cancelled_ = true;
    link_.RequestCancel();
    link_.CloseConnection();
  }
  QDialog::reject();
}

bool TConnectForm::AcceptCertificate(const std::string& host, std::uint16_t port,
                                     const std::string& certificate_sha256) {
  if (certificate_sha256.empty()) return true;  // no TLS: nothing to compare
  // The saved certificate counts only for the server it was recorded for. The shared known-hosts
  // entry is looked up by the host and port being connected.
  const bool known_server = EqualsNoCase(host, known_host_) && port == known_port_;
  const std::string saved = known_server ? known_certificate_ : std::string();
  const std::string shared = known_hosts_.Lookup(host, port).value_or(std::string());
  // Accepts without asking when neither source knows the server, which is first use, or when
  // either one matches. For example, with saved empty, shared "A" and presented "B", the user is
  // asked and shown "A" as the known certificate; with saved "C", the question shows "C" instead.
  if ((saved.empty() && shared.empty()) || saved == certificate_sha256 ||
      shared == certificate_sha256) {
    seen_certificate_ = certificate_sha256;
    return true;
  }
  const std::string& known = saved.empty() ? shared : saved;
  const std::string question =
      FormatMessage(Text("cCertificateChanged"), {host, known, certificate_sha256});
  if (prompt_.Message(PromptKind::Question, question, PromptButtons::YesNo) != PromptAnswer::Yes)
    return false;
  seen_certificate_ = certificate_sha256;
  return true;
}

void TConnectForm::ConnectButtonClick() {
  if (busy_) return;
  // A cancel left over from an earlier login is cleared before this one starts.
  link_.ClearCancel();
  WaitCursor wait;
  LoginTarget target;
  target.host = Trim(ToAnsi(host_edit_->currentText()));
  const std::string port_text = Trimmed(port_edit_);
  const std::string password = ToAnsi(password_edit_->text());
  // Returns silently; the WaitCursor is already in place and its destructor restores it.
  if (target.host.empty() || port_text.empty() || password.empty()) return;
  target.port = PortNumber(port_text);
  target.use_ssl = ssl_box_->isChecked();
  target.use_proxy = use_proxy_->isChecked();
  target.proxy_host = Trimmed(proxy_edit_);
  target.proxy_port = PortNumber(Trimmed(proxy_port_edit_));

  // The host moves to the top of the recent list, which is cut to kRecentHostCount entries. The
  // combo is then refilled with the host as its edit text, and the callback runs only when one is
  // set.
  PushRecentHost(recent_hosts_, target.host);
  if (recent_hosts_.size() > kRecentHostCount) recent_hosts_.resize(kRecentHostCount);
  FillRecentHosts(FromAnsi(target.host));
  if (recent_hosts_changed) recent_hosts_changed(recent_hosts_);

  // busy_ keeps the buttons disabled during the login and sends Cancel to the link.
  busy_ = true;
  UpdateEnabled();
  LoginCallbacks callbacks;
  // Shows a status text for each login step; the Connecting text includes the host.
  callbacks.on_step = [&](LoginStep step) {
    switch (step) {
      case LoginStep::Connecting:
        SetStatus(FormatMessage(Text("cConnecting"), {target.host}));
        break;
      case LoginStep::Authenticating:
        SetStatus(Text("cAuthenticating"));
        break;
      case LoginStep::ClearPassword:
        SetStatus(Text("cClearPassword"));
        break;
    }
  };
  callbacks.accept_certificate = [&](const std::string& certificate) {
    return AcceptCertificate(target.host, target.port, certificate);
  };
  const LinkLoginResult result =
      RunLoginSequence(link_, target, Trim(ToAnsi(admin_edit_->text())), password, callbacks);

  busy_ = false;
  if (result.ok()) {
    SetStatus(Text("cLoadingData"));
    busy_ = true;  // Cancel still ends the loading over the link
    UpdateEnabled();
    // Without a logged_on callback, the login counts as not remote and the dialog stays open.
    const bool remote = logged_on && logged_on(target.host, target.port);
    busy_ = false;
    UpdateEnabled();
    if (!remote) return;  // the connection was lost while loading; already reported
    logged_on_now_ = true;
    // Only a certificate trusted during this showing is written to the known-hosts file.
    if (!seen_certificate_.empty())
      known_hosts_.Remember(target.host, target.port, seen_certificate_)
          .IgnoreError("the saved connection keeps the certificate as well");
    SetStatus(Text("cLogonOk"));
    Say(PromptKind::Information, "cLogonOk");
    // In edit mode, OKButtonClick converts the password and accepts, so OpenEdit returns true.
    // busy_ is already false here, so its guard lets the call through.
    if (edit_mode_) {
      OKButtonClick();
    } else {
      accept();
    }
    return;
  }
  // Re-enables the buttons after the failed login.
  UpdateEnabled();
  if (cancelled_) return;  // the user closed the dialog; nothing more to say
  // Refused shows cErrUser in both the status bar and a message box, Cancelled only sets the
  // status, and every other outcome shows cNoConnect with the detail.
  switch (result.outcome) {
    case LoginOutcome::Refused:
      SetStatus(Text("cErrUser"));
      Say(PromptKind::Error, "cErrUser");
      break;
    case LoginOutcome::Cancelled:
      // The certificate was not trusted: nothing was sent.
      SetStatus(Text("cNoConnect"));
      break;
    default:
      // The message keeps its text; the cause follows on a line of its own.
      SetStatus(Text("cNoConnect") + (result.detail.empty() ? "" : ": " + result.detail));
      prompt_.Message(
          PromptKind::Error,
          Text("cNoConnect") + (result.detail.empty() ? std::string() : "\n\n" + result.detail));
      break;
  }
}

}  // namespace corvanta
