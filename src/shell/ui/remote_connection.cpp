/*
 * Connects a LinkSession to the console window. It installs the link's hooks, tracks remote mode
 * through Operations, and owns the connect and manager dialogs created by Attach. A logon reported
 * by the connect form reaches LoggedOn, which enters remote mode and starts the idle timer that
 * polls CheckServerClosed. Every disconnect, requested or reported by the link through
 * OnDisconnect, ends in HandleDisconnect, which leaves remote mode once and tells the window
 * whether the loss was unrequested. Attach must run before OpenConnectionManager can show anything
 * and before a logon, since it sets `window_` and `memory_`.
 */
#include "shell/ui/remote_connection.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QWidget>

#include "shell/ui/conn_mgr_form.h"
#include "shell/ui/connect_form.h"
#include "shell/ui/qt_text.h"

namespace corvanta {

TRemoteConnection::TRemoteConnection(LinkSession& link, Operations& operations,
                                     TAdvancedRegistry& registry, Prompt& prompt,
                                     const TConsoleStrings& strings)
    : link_(link),
      operations_(operations),
      registry_(registry),
      prompt_(prompt),
      strings_(strings) {
  // OnDisconnect is always replaced; the other hooks are set only when empty, so hooks installed
  // earlier are kept.
  link_.Hooks.OnDisconnect = [this] { HandleDisconnect(); };
  if (!link_.Hooks.ProcessEvents) {
    // The window stays live (and the connect dialog's Cancel works) while
    // an exchange or a connect waits.
    link_.Hooks.ProcessEvents = [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 10); };
  }
  if (!link_.Hooks.OnCommandError) {
    link_.Hooks.OnCommandError = [this](std::string_view) {
      prompt_.Message(PromptKind::Error, strings_.table().LookupString("cCommandError"));
    };
  }
  if (!link_.Hooks.OnBusy) link_.Hooks.OnBusy = [this](bool busy) { ShowBusy(busy); };
  idle_timer_.setInterval(kIdleCheckMs);
  connect(&idle_timer_, &QTimer::timeout, this, &TRemoteConnection::IdleCheck);
}

TRemoteConnection::~TRemoteConnection() {
  idle_timer_.stop();
  // The disconnect and busy hooks call this object's members, so they are removed and the link can
  // no longer call them.
  link_.Hooks.OnDisconnect = nullptr;
  link_.Hooks.OnBusy = nullptr;
}

void TRemoteConnection::Attach(ConnectionWindow window) {
  window_ = std::move(window);
  memory_ = std::make_unique<ConnectionMemory>(registry_, *window_.options);
  memory_->Load();
  connect_form_ = new TConnectForm(link_, prompt_, strings_, window_.parent);
  connect_form_->SetKnownHostsFile(known_hosts_file_);
  connect_form_->SetRecentHosts(memory_->RecentHosts());
  connect_form_->recent_hosts_changed = [this](const std::vector<std::string>& hosts) {
    memory_->SetRecentHosts(hosts);
  };
  connect_form_->logged_on = [this](const std::string& host, std::uint16_t port) {
    // Host "srv" and port 25 give "srv:25", shown in the busy form.
    server_text_ = host + ":" + std::to_string(port);
    return LoggedOn(host, port);
  };
  manager_ = new TConnMgrForm(*memory_, *connect_form_, prompt_, strings_, window_.parent);
}

void TRemoteConnection::OpenConnectionManager() {
  // The manager is not opened while a remote connection is live.
  if (manager_ && !RemoteMode()) manager_->Open();
}

bool TRemoteConnection::LoggedOn(const std::string& host, std::uint16_t /*port*/) {
  operations_.SetRemoteMode(true);
  idle_timer_.start();
  if (window_.after_logon) window_.after_logon(host);
  // The result is read after `after_logon`, so a callback that leaves remote mode makes the logon
  // report failure.
  return operations_.RemoteMode();
}

void TRemoteConnection::Disconnect() {
  // The flag makes HandleDisconnect report the loss as expected while the connection is closed on
  // request.
  disconnect_requested_ = true;
  const bool was_open = link_.CloseConnection();
  // HandleDisconnect may already have run through OnDisconnect during CloseConnection; its
  // remote-mode check and guard keep it from acting twice.
  if (was_open || operations_.RemoteMode()) HandleDisconnect();
  disconnect_requested_ = false;
}

void TRemoteConnection::IdleCheck() {
  // The timer stops itself once remote mode has ended.
  if (!RemoteMode()) {
    idle_timer_.stop();
    return;
  }
  link_.CheckServerClosed();
}

void TRemoteConnection::ShowBusy(bool busy) {
  // Logins have the connect dialog's own status and Cancel.
  if (!busy || !operations_.RemoteMode()) {
    if (busy_form_) busy_form_->hide();
    return;
  }
  if (!busy_form_) {
    // Created on first use and reused afterwards.
    busy_form_ = new TBusyForm(window_.parent);
    // Cancel ends the wait at once; the exchange fails and the console
    // returns to local mode as after any lost connection.
    busy_form_->cancel = [this] {
      link_.RequestCancel();
      link_.CloseConnection();
    };
  }
  busy_form_->ShowWaiting(FromAnsi(server_text_));
}

void TRemoteConnection::HandleDisconnect() {
  // The guard stops reentry if `after_disconnect` or the link reports the disconnect again while
  // it is being handled.
  if (!operations_.RemoteMode() || handling_disconnect_) return;
  handling_disconnect_ = true;
  idle_timer_.stop();
  operations_.SetRemoteMode(false);
  server_text_.clear();
  if (window_.after_disconnect) window_.after_disconnect(!disconnect_requested_);
  handling_disconnect_ = false;
}

}  // namespace corvanta
