#pragma once
// The operating system's DNS servers, used when the settings name none.

#include <string>
#include <string_view>
#include <vector>

namespace corvanta {

// The addresses of the "nameserver" lines of a resolv.conf text, in order,
// without duplicates. "#" and ";" start comments.
std::vector<std::string> ParseResolvConf(std::string_view text);

// The name servers of /etc/resolv.conf; empty when it cannot be read.
std::vector<std::string> SystemDnsServers();

}  // namespace corvanta
