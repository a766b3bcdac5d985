#pragma once
// TConnectForm: the connect dialog ("Remote Server Administration"). It
// collects host, port, administrator, password, SSL and proxy settings and
// performs the login through the link's login sequence.
//
// Connect mode (ConnectButton) logs on and answers whether the console is
// now in remote mode; with auto-connect the login starts as soon as the
// dialog is on screen. Edit mode (OKButton, OtherConnectButton) edits a
// saved connection and answers whether it was accepted; its own Connect
// button may log on as well, which also accepts the edit.
//
// Cancel (CloseButton, Escape) during a login sets the link's cancel flag
// and closes the socket, which ends the waiting step at once; the refusal
// message is then not shown.
//
// The server certificate is trusted on first use: the dialog knows the
// certificate last seen for a host and port (SetKnownCertificate) and the
// ones of the known-hosts file shared with corvanta-ctl (SetKnownHostsFile),
// and asks before logging on when the server presents another one. A
// certificate that logs on is remembered in that file.

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "link/link_session.h"
#include "shell/conn_mgr.h"
#include "shell/known_hosts.h"
#include "shell/prompt.h"
#include "shell/strings/console_strings.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTabWidget;

namespace corvanta {

class TConnectForm : public QDialog {
  Q_OBJECT

 public:
  TConnectForm(LinkSession& link, Prompt& prompt, const TConsoleStrings& strings,
               QWidget* parent = nullptr);

  // Runs after the server accepted the login, with the host: switches the
  // console to remote mode and loads the server's data. Returns whether
  // the console is still in remote mode afterwards.
  std::function<bool(const std::string& host, std::uint16_t port)> logged_on;
  // The recent hosts changed (a host moved to the top).
  std::function<void(const std::vector<std::string>&)> recent_hosts_changed;

  void SetRecentHosts(const std::vector<std::string>& hosts);
  const std::vector<std::string>& RecentHosts() const { return recent_hosts_; }

  // Fills the controls. The password is empty or in stored form; "Save
  // password" is checked exactly when there is one.
  void Fill(const TConnObject& entry);
  void Fill(const LastConnection& last);
  // A blank connection: port "32000", proxy port `proxy_port`.
  void Clear(const std::string& proxy_port = "80");
  // The entry the controls describe: the password only when "Save
  // password" is checked (in stored form after OK), else empty; the
  // certificate the login saw (or the known one).
  TConnObject Entry() const;
  // The controls as the last connection (same password rule).
  LastConnection AsLastConnection() const;

  // The certificate SHA-256 recorded for `host` and `port`; empty: none yet.
  void SetKnownCertificate(const std::string& host, std::uint16_t port,
                           const std::string& certificate_sha256);
  // The certificate to remember after this showing: the one a login saw
  // and the user trusted, else the known one for the host and port shown.
  std::string TrustedCertificate() const;
  // The known-hosts file (shell/known_hosts.h); empty: none.
  void SetKnownHostsFile(std::string file) { known_hosts_ = KnownHosts(std::move(file)); }

  // Shows the dialog modally. Connect mode: true when the console is in
  // remote mode afterwards. Edit mode: true when the edit was accepted.
  bool OpenConnect(bool auto_connect);
  bool OpenEdit();
  // The steps of a show without the modal loop (the dialog's own show and
  // tests): mode, first page, status cleared, focus, enabled states, and
  // the queued start of an auto-connect.
  void Prepare(bool edit_mode, bool auto_connect);

  // A login of this showing succeeded and the console is in remote mode.
  bool logged_on_now() const { return logged_on_now_; }
  bool cancelled() const { return cancelled_; }
  QString StatusText() const;

  void ConnectButtonClick();
  void OKButtonClick();
  // Cancel and Escape.
  void reject() override;

 private:
  void UpdateEnabled();
  void SetStatus(const std::string& text);
  void Say(PromptKind kind, std::string_view id);
  std::string Text(std::string_view id) const;
  bool AcceptCertificate(const std::string& host, std::uint16_t port,
                         const std::string& certificate_sha256);
  void FillRecentHosts(const QString& current);

  LinkSession& link_;
  Prompt& prompt_;
  const TConsoleStrings& strings_;
  std::vector<std::string> recent_hosts_;
  bool edit_mode_ = false;
  bool auto_connect_ = false;
  bool cancelled_ = false;
  bool busy_ = false;
  bool logged_on_now_ = false;
  std::string known_host_;
  std::uint16_t known_port_ = 0;
  std::string known_certificate_;
  std::string seen_certificate_;  // trusted during this showing
  KnownHosts known_hosts_{std::string()};

  QTabWidget* pages_;
  QComboBox* host_edit_;
  QLineEdit* port_edit_;
  QLineEdit* admin_edit_;
  QLineEdit* password_edit_;
  QCheckBox* ssl_box_;
  QLineEdit* desc_edit_;
  QCheckBox* save_pass_;
  QCheckBox* use_proxy_;
  QLineEdit* proxy_edit_;
  QLineEdit* proxy_port_edit_;
  QPushButton* connect_button_;
  QPushButton* other_connect_button_;
  QPushButton* ok_button_;
  QPushButton* close_button_;
  QStatusBar* status_bar_;
};

}  // namespace corvanta
