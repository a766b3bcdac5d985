#pragma once
// Where the link connects: a host text and a port turned into one socket
// address.
//
// A text that is a dotted IPv4 address is used as it is. A text holding ":"
// is an IPv6 address, accepted only when IPv6 is enabled (square brackets
// around it are allowed). Anything else is a host name, resolved by the
// system resolver: to its first IPv4 address, or to its first address of
// either family when IPv6 is enabled. A name may end in a digit
// ("mail2", "host.example.2") and is still resolved as a name.

#include <sys/socket.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvanta {

enum class HostKind { IPv4, IPv6, Name, Invalid };

// How ResolveHost reads `host` (Invalid: empty, or ":" without IPv6).
HostKind ClassifyHost(std::string_view host, bool enable_ipv6);

struct HostAddress {
  sockaddr_storage address{};
  socklen_t length = 0;
  int family = AF_UNSPEC;
  std::string text;  // the numeric address, for messages
};

// The address to connect to; nothing when the text is invalid or the name
// does not resolve, and then `error`, when given, says why in words.
std::optional<HostAddress> ResolveHost(std::string_view host, std::uint16_t port, bool enable_ipv6,
                                       std::string* error = nullptr);

}  // namespace corvanta
