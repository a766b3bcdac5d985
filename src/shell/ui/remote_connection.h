#pragma once
// TRemoteConnection: the console's connection to a remote server, as the
// main window sees it (ConnectionHooks): the connection manager and connect
// dialog, the switch to remote mode after a login, and the way back to
// local mode when the connection ends.
//
// Remote mode has one source of truth, Operations::RemoteMode(). The
// connected state (which enables "Disconnect") follows it.
//
// The disconnection handling is installed as the link's OnDisconnect: it
// runs after any exchange that left the socket closed, after "Disconnect",
// and when the idle check notices that the server closed the connection
// (every two seconds while connected, so a server that went away is noticed
// without waiting for the next command).
//
// An exchange that waits more than a second for the server shows TBusyForm;
// its Cancel closes the connection, which then ends like any other.

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "link/link_session.h"
#include "link/operations.h"
#include "shell/conn_mgr.h"
#include "shell/console_hooks.h"
#include "shell/prompt.h"
#include "shell/registry.h"
#include "shell/strings/console_strings.h"
#include "shell/ui/busy_form.h"
#include "shell/ui/conn_mgr_form.h"
#include "shell/ui/connect_form.h"

class QWidget;

namespace corvanta {

// What the connection asks of the main window.
struct ConnectionWindow {
  QWidget* parent = nullptr;          // of the dialogs
  ConsoleOptions* options = nullptr;  // last connection, recent hosts
  // After the login: connected state, caption with the host, full reload
  // over the link, server monitor.
  std::function<void(const std::string& host)> after_logon;
  // After the return to local mode: Apply disabled, base caption,
  // commands, the message, the full reload, server monitor. `lost` is true
  // unless the user chose "Disconnect".
  std::function<void(bool lost)> after_disconnect;
};

class TRemoteConnection final : public QObject, public ConnectionHooks {
  Q_OBJECT

 public:
  static constexpr int kIdleCheckMs = 2000;

  // Installs the link's OnDisconnect (and, when unset, its ProcessEvents
  // and OnCommandError hooks). All must outlive this object.
  TRemoteConnection(LinkSession& link, Operations& operations, TAdvancedRegistry& registry,
                    Prompt& prompt, const TConsoleStrings& strings);
  ~TRemoteConnection() override;

  // Creates the dialogs over `window.parent` and reads the saved
  // connections. Until then the manager cannot open.
  void Attach(ConnectionWindow window);
  // The known-hosts file shared with corvanta-ctl; call before Attach.
  void SetKnownHostsFile(std::string file) { known_hosts_file_ = std::move(file); }

  // ConnectionHooks.
  void OpenConnectionManager() override;
  // Closes the socket and returns to local mode (the window has run its
  // close query first).
  void Disconnect() override;
  bool RemoteMode() const override { return operations_.RemoteMode(); }
  bool Connected() const override { return RemoteMode(); }
  std::string RemoteServerText() const override { return server_text_; }

  TConnMgrForm* manager() const { return manager_; }
  TConnectForm* connect_form() const { return connect_form_; }
  ConnectionMemory* memory() const { return memory_.get(); }
  TBusyForm* busy_form() const { return busy_form_; }

  // The idle check, one tick (public for tests).
  void IdleCheck();

 private:
  bool LoggedOn(const std::string& host, std::uint16_t port);
  void HandleDisconnect();
  void ShowBusy(bool busy);

  LinkSession& link_;
  Operations& operations_;
  TAdvancedRegistry& registry_;
  Prompt& prompt_;
  const TConsoleStrings& strings_;
  ConnectionWindow window_;
  std::unique_ptr<ConnectionMemory> memory_;
  QPointer<TConnectForm> connect_form_;
  QPointer<TConnMgrForm> manager_;
  QPointer<TBusyForm> busy_form_;
  QTimer idle_timer_;
  bool handling_disconnect_ = false;
  bool disconnect_requested_ = false;
  std::string server_text_;
  std::string known_hosts_file_;
};

}  // namespace corvanta
