/*
 * Turns a host text and a port into one socket address. ClassifyHost decides from the text's form
 * alone whether it is dotted IPv4, IPv6 (bracketed or bare) or a name. ResolveHost turns that
 * choice into getaddrinfo hints, then copies the first result into a HostAddress along with its
 * numeric text for messages.
 */
#include "link/host_address.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>

#include <cstring>
#include <memory>

namespace corvanta {
namespace {

// Strips one pair of enclosing brackets, so "[::1]" becomes "::1". A text bracketed on one side
// only is kept as it is.
std::string Unbracketed(std::string_view host) {
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  return std::string(host);
}

// The dotted IPv4 form is checked here by inet_pton with AF_INET, so "mail2" does not pass and
// falls through to the later checks.
bool IsDottedIPv4(const std::string& text) {
  in_addr parsed{};
  return inet_pton(AF_INET, text.c_str(), &parsed) == 1;
}

std::string NumericText(const sockaddr* address, socklen_t length) {
  char text[NI_MAXHOST] = {};
  // NI_NUMERICHOST avoids a reverse lookup. On failure the text is left empty rather than
  // reported, since it only serves messages.
  if (getnameinfo(address, length, text, sizeof text, nullptr, 0, NI_NUMERICHOST) != 0) return {};
  return text;
}

}  // namespace

HostKind ClassifyHost(std::string_view host, bool enable_ipv6) {
  if (host.empty()) return HostKind::Invalid;
  if (IsDottedIPv4(std::string(host))) return HostKind::IPv4;
  // Any colon marks an IPv6 address. With IPv6 off, or when the text does not parse, the result is
  // Invalid rather than Name, so "host:80" is refused, not resolved.
  if (host.find(':') != std::string_view::npos) {
    in6_addr parsed{};
    const std::string bare = Unbracketed(host);
    if (!enable_ipv6 || inet_pton(AF_INET6, bare.c_str(), &parsed) != 1) return HostKind::Invalid;
    return HostKind::IPv6;
  }
  return HostKind::Name;
}

std::optional<HostAddress> ResolveHost(std::string_view host, std::uint16_t port, bool enable_ipv6,
                                       std::string* error) {
  const HostKind kind = ClassifyHost(host, enable_ipv6);
  if (kind == HostKind::Invalid) {
    if (error != nullptr)
      *error = host.empty() ? "no server name was given"
                            : "\"" + std::string(host) + "\" is not a server name or address";
    return std::nullopt;
  }

  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  switch (kind) {
    case HostKind::IPv4:
      hints.ai_family = AF_INET;
      hints.ai_flags = AI_NUMERICHOST;
      break;
    case HostKind::IPv6:
      hints.ai_family = AF_INET6;
      hints.ai_flags = AI_NUMERICHOST;
      break;
    default:
      // A name may resolve to either family only when IPv6 is on.
      hints.ai_family = enable_ipv6 ? AF_UNSPEC : AF_INET;
      break;
  }
  // Only IPv6 text may carry brackets, and getaddrinfo would reject them.
  const std::string name = kind == HostKind::IPv6 ? Unbracketed(host) : std::string(host);
  const std::string service = std::to_string(port);
  addrinfo* found = nullptr;
  const int rc = getaddrinfo(name.c_str(), service.c_str(), &hints, &found);
  if (rc != 0 || found == nullptr) {
    if (error != nullptr) {
      *error = "the name \"" + name + "\" could not be resolved";
      if (rc != 0) *error += std::string(" (") + gai_strerror(rc) + ")";
    }
    return std::nullopt;
  }
  std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> owner(found, freeaddrinfo);
  // The address must fit sockaddr_storage; a longer one is refused without setting `error`.
  if (found->ai_addrlen > sizeof(sockaddr_storage)) return std::nullopt;

  HostAddress result;
  // Only the first entry of the list is used; `owner` frees the whole list on every return.
  std::memcpy(&result.address, found->ai_addr, found->ai_addrlen);
  result.length = found->ai_addrlen;
  result.family = found->ai_family;
  result.text = NumericText(found->ai_addr, found->ai_addrlen);
  return result;
}

}  // namespace corvanta
