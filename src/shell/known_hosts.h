#pragma once
// KnownHosts: the servers whose TLS certificates this user has trusted, one
// file shared by the console and corvanta-ctl, so a certificate trusted in
// one is known to the other.
//
// The file holds one line per server:
//   host:port SHA256:<64 lower-case hexadecimal digits>
// (an IPv6 host in brackets). Lines starting with "#", blank lines and lines
// that do not have this form are kept as they are when the file is
// rewritten; the host is compared without regard to letter case. The file
// is replaced atomically and created with mode 0600.

#include <optional>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace corvanta {

class KnownHosts {
 public:
  // An empty `file` keeps nothing: lookups find nothing, Remember succeeds.
  explicit KnownHosts(std::string file) : file_(std::move(file)) {}

  const std::string& File() const { return file_; }

  // The certificate SHA-256 (lower-case hex) remembered for the server;
  // nothing when there is none, or when the file cannot be read (`error`
  // then says why).
  std::optional<std::string> Lookup(std::string_view host, std::uint16_t port,
                                    std::string* error = nullptr) const;

  // Remembers `certificate_sha256` for the server, replacing an earlier one.
  [[nodiscard]] Status Remember(std::string_view host, std::uint16_t port,
                                std::string_view certificate_sha256) const;

 private:
  std::string file_;
};

// "<config>/Halvermin/corvanta-known-hosts", where <config> is
// $XDG_CONFIG_HOME, or $HOME/.config; empty when neither is set.
std::string DefaultKnownHostsFile(const char* xdg_config_home, const char* home);

// "host:port", with an IPv6 host in brackets.
std::string KnownHostKey(std::string_view host, std::uint16_t port);

}  // namespace corvanta
