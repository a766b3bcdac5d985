#pragma once
// A private OpenLDAP server for one test: slapd from the system's slapd
// package, configured in a temporary folder, listening on 127.0.0.1 at a
// free port, holding one person entry with a password. Stopped (and its
// folder removed) when the object goes. With UseTls it also serves TLS:
// StartTLS on Port() and ldaps on TlsPort().

#include <sys/types.h>

#include <string>
#include <string_view>

#include "support/temp_dir.h"

namespace corvanta::testing {

class SlapdServer {
 public:
  // Whether slapd and slapadd are installed.
  static bool Available();

  SlapdServer() = default;
  ~SlapdServer();
  SlapdServer(const SlapdServer&) = delete;
  SlapdServer& operator=(const SlapdServer&) = delete;

  // Writes the configuration, loads the base entry and
  // "uid=<user>,<Suffix()>" with the password, and starts the server. False
  // (with the reason in Error()) when any step fails.
  bool Start(std::string_view user, std::string_view password);
  // Before Start: the server's certificate (with its chain) and key, PEM files.
  void UseTls(std::string certificate_file, std::string key_file);
  void Stop();

  int Port() const { return port_; }
  int TlsPort() const { return tls_port_; }
  static constexpr std::string_view Suffix() { return "dc=corvanta,dc=test"; }
  std::string UserDn() const { return "uid=" + user_ + "," + std::string(Suffix()); }
  // The administrator the configuration names ("rootdn", "rootpw").
  static std::string RootDn() { return "cn=admin," + std::string(Suffix()); }
  static constexpr std::string_view RootPassword() { return "root secret"; }
  const std::string& Error() const { return error_; }

 private:
  bool Fail(std::string message);
  bool WriteConfiguration(std::string_view password);
  bool LaunchAndWait();

  TempDir dir_;
  std::string user_;
  std::string error_;
  pid_t pid_ = -1;
  int port_ = 0;
  int tls_port_ = 0;  // 0 without UseTls
  std::string certificate_file_;
  std::string key_file_;
};

}  // namespace corvanta::testing
