#pragma once
// The IP addresses of the local machine, for domain literals ("[1.2.3.4]")
// that name this server.

#include <string>
#include <vector>

namespace corvanta {

// Every IPv4 address (dotted) and IPv6 address (RFC 5952 text, without a
// zone) configured on the machine's interfaces, loopback included, each
// once. Empty when the interfaces cannot be listed.
std::vector<std::string> LocalIpAddresses();

}  // namespace corvanta
