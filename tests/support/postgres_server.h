#pragma once
// A private PostgreSQL server for one test: a cluster made with initdb in a
// temporary folder, listening on 127.0.0.1 at a free port, with trust
// authentication for the user "postgres". PostgreSQL refuses to run as
// root, so when the tests run as root the cluster belongs to, and the
// server runs as, the unprivileged user "nobody". Stopped (and its folder
// removed) when the object goes.

#include <sys/types.h>

#include <string>

#include "support/temp_dir.h"

namespace corvanta::testing {

class PostgresServer {
 public:
  PostgresServer() = default;
  ~PostgresServer();
  PostgresServer(const PostgresServer&) = delete;
  PostgresServer& operator=(const PostgresServer&) = delete;

  // Makes the cluster and starts the server; false (with the reason in
  // Error()) when any step fails.
  bool Start();
  void Stop();

  int Port() const { return port_; }
  static constexpr const char* Database() { return "postgres"; }
  static constexpr const char* User() { return "postgres"; }
  const std::string& Error() const { return error_; }

 private:
  bool Fail(std::string message);

  TempDir dir_;
  std::string error_;
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace corvanta::testing
