// The main window's side of the connection to a remote server: what it does
// after a login and after the return to local mode.

#include <QPushButton>

#include "shell/ui/config_form.h"
#include "shell/ui/console_tray.h"
#include "shell/ui/qt_text.h"
#include "shell/ui/remote_connection.h"
#include "store/settings/settings_record.h"

namespace corvanta {

void TConfigForm::AttachConnection(TRemoteConnection& connection) {
  if (base_caption_.isEmpty()) base_caption_ = windowTitle();
  ConnectionWindow window;
  window.parent = this;
  window.options = &options_;
  window.after_logon = [this](const std::string& host) { AfterLogon(host); };
  window.after_disconnect = [this] { AfterDisconnect(); };
  connection.Attach(std::move(window));
}

void TConfigForm::SetServerCaption(const std::string& host) {
  QString caption = base_caption_;
  if (!host.empty()) caption += QStringLiteral(" [") + FromAnsi(host) + QStringLiteral("]");
  setWindowTitle(caption);
  tray_->SetToolTip(caption);
}

void TConfigForm::AfterLogon(const std::string& host) {
  UpdateConnectionCommands();
  SetServerCaption(host);
  FullReload();
  services().RefreshServerMonitor();
  UpdateStatusBar();
}

void TConfigForm::AfterDisconnect() {
  apply_button_->setEnabled(false);
  SetServerCaption({});
  UpdateConnectionCommands();
  UpdateStatusBar();
  Say(PromptKind::Information, "cDisconnected");
  env_.settings->Record().Set(settings_fields::DomainCount, 0);
  FullReload();
  services().RefreshServerMonitor();
}

}  // namespace corvanta
