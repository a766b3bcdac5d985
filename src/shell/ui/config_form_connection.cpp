// The main window's side of the connection to a remote server: what it does
// after a login and after the return to local mode.

#include <QPushButton>
#include <QStringList>

#include "shell/ui/config_form.h"
#include "shell/ui/console_tray.h"
#include "shell/ui/qt_text.h"
#include "shell/ui/remote_connection.h"
#include "store/settings/settings_record.h"

namespace corvanta {

// Takes the base caption from the window title only while none is stored, so a later caption that
// already holds " [host]" never becomes the base; the connection then gets this window as dialog
// parent, the options and two callbacks that lead back to AfterLogon and AfterDisconnect.
void TConfigForm::AttachConnection(TRemoteConnection& connection) {
  if (base_caption_.isEmpty()) base_caption_ = windowTitle();
  ConnectionWindow window;
  window.parent = this;
  window.options = &options_;
  window.after_logon = [this](const std::string& host) { AfterLogon(host); };
  window.after_disconnect = [this](bool lost) { AfterDisconnect(lost); };
  connection.Attach(std::move(window));
}

void TConfigForm::SetServerCaption(const std::string& host) {
  QString caption = base_caption_;
  // With base "Console" and host "mail1" the caption becomes "Console [mail1]"; an empty host
  // gives the bare base caption, and the tray tip always matches.
  if (!host.empty()) caption += QStringLiteral(" [") + FromAnsi(host) + QStringLiteral("]");
  setWindowTitle(caption);
  tray_->SetToolTip(caption);
}

void TConfigForm::AfterLogon(const std::string& host) {
  // The server must be stored before FullReload and OfferUnsavedEdits, because the offer compares
  // the kept edits' server with it and also needs the reload to have succeeded.
  connected_server_ = connection().RemoteServerText();
  UpdateConnectionCommands();
  SetServerCaption(host);
  FullReload();
  services().RefreshServerMonitor();
  UpdateStatusBar();
  OfferUnsavedEdits();
}

void TConfigForm::AfterDisconnect(bool lost) {
  std::vector<PendingEdit> edits;
  // Edits are kept only for a lost connection while Apply is enabled, and they must be read before
  // Apply is disabled and FullReload refills the panels.
  if (lost && apply_button_->isEnabled()) edits = binder_->PendingEdits();
  apply_button_->setEnabled(false);
  SetServerCaption({});
  UpdateConnectionCommands();
  UpdateStatusBar();
  if (edits.empty()) {
    Say(PromptKind::Information, "cDisconnected");
  } else {
    const QString panels = PanelTitles(edits);
    // The edits are stored under the server they were meant for; connected_server_ is cleared only
    // after this and the message have used it.
    unsaved_edits_ = UnsavedEdits{connected_server_, std::move(edits)};
    const QString details = tr("Your changes on these panels were not saved on the server: %1. "
                               "They are offered again when you connect to %2 again.")
                                .arg(panels, FromAnsi(connected_server_));
    env_.prompt->Message(PromptKind::Warning, Text("cDisconnected") + "\n\n" + ToAnsi(details));
  }
  connected_server_.clear();
  // The domain count is set to zero before the local reload.
  env_.settings->Record().Set(settings_fields::DomainCount, 0);
  FullReload();
  services().RefreshServerMonitor();
}

void TConfigForm::OfferUnsavedEdits() {
  // The edits are moved out and reset before the question, so they are offered once: answering No
  // drops them for good.
  if (!unsaved_edits_ || unsaved_edits_->server != connected_server_ || !reload_succeeded_) return;
  const UnsavedEdits unsaved = std::move(*unsaved_edits_);
  unsaved_edits_.reset();
  const QString question = tr("When the connection to this server was lost, your changes on "
                              "these panels had not been saved: %1.\n\nApply them now?")
                               .arg(PanelTitles(unsaved.edits));
  if (env_.prompt->Message(PromptKind::Question, ToAnsi(question), PromptButtons::YesNo) !=
      PromptAnswer::Yes)
    return;
  // Puts the kept values back into the panels, then applies them with the first step enabled.
  binder_->Restore(unsaved.edits);
  // A failed apply leaves the changes in the panels with Apply enabled.
  Apply(true);
}

// Uses each panel's node title, or the raw panel name when the tree has no node for it, and keeps
// first-seen order without repeats: edits on SMTP, SMTP, Security give "SMTP, Security".
QString TConfigForm::PanelTitles(const std::vector<PendingEdit>& edits) const {
  QStringList titles;
  for (const PendingEdit& edit : edits) {
    const NavigationNode* node = navigation().FindPanelNode(edit.row->panel);
    const QString title = FromAnsi(node ? node->Title : std::string(edit.row->panel));
    if (!titles.contains(title)) titles << title;
  }
  return titles.join(QStringLiteral(", "));
}

}  // namespace corvanta
