#pragma once
// AdminServer: admind's listener. It accepts connections on one address,
// optionally wraps them in TLS, and serves each on a thread of its own
// (RunAdminSession) against one ServedInstallation.

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "link/server/admin_server_options.h"
#include "link/server/login_throttle.h"
#include "link/server/memory_budget.h"
#include "link/server/served_installation.h"
#include "link/server/server_connection.h"
#include "platform/status.h"

namespace corvanta {

// "host:port" or "[ipv6]:port" taken apart; nothing when malformed.
struct ListenAddress {
  std::string host;
  std::uint16_t port = 0;
};
std::optional<ListenAddress> ParseListenAddress(std::string_view text);

class AdminServer {
 public:
  // `installation` must outlive the server.
  AdminServer(ServedInstallation& installation, AdminServerOptions options);
  ~AdminServer();  // stops
  AdminServer(const AdminServer&) = delete;
  AdminServer& operator=(const AdminServer&) = delete;

  // Loads the TLS files (when given), binds, listens and starts accepting.
  // Fails, with nothing started, when any of that fails.
  Status Start();
  // The port listened on (the one chosen when the address said 0).
  std::uint16_t Port() const { return port_; }
  // Stops accepting, ends every session and waits for their threads.
  void Stop();
  // Sessions being served now.
  int ActiveSessions();

 private:
  struct Session {
    std::unique_ptr<ServerConnection> connection;
    std::thread thread;
    std::string peer_address;
    std::atomic<bool> logged_in{false};
    std::atomic<bool> finished{false};
  };

  void AcceptLoop();
  void StartSession(int fd);
  // Whether a new connection from `address` may wait for its login now
  // (the limits on sessions before their login); sessions_mutex_ held.
  bool AdmitBeforeLogin(const std::string& address);
  void ReapFinished();
  void Log(const std::string& line) const;

  ServedInstallation& installation_;
  AdminServerOptions options_;
  TlsServerContext tls_;
  bool use_tls_ = false;
  int listener_ = -1;
  int wake_fd_ = -1;
  std::uint16_t port_ = 0;
  std::thread accept_thread_;
  std::atomic<bool> stopping_{false};
  std::atomic<std::uint64_t> next_id_{1};
  LoginThrottle throttle_;
  MemoryBudget memory_;
  std::minstd_rand random_{std::random_device{}()};
  std::mutex sessions_mutex_;
  std::list<std::unique_ptr<Session>> sessions_;
};

}  // namespace corvanta
