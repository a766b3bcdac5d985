/*
 * Lists the machine's interface addresses through getifaddrs, turns IPv4 and IPv6 entries into
 * text with inet_ntop, and keeps each distinct text once, in first-seen order.
 */
#include "platform/local_addresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>

namespace corvanta {

std::vector<std::string> LocalIpAddresses() {
  std::vector<std::string> addresses;
  ifaddrs* list = nullptr;
  // A failed listing returns the empty vector with nothing to free.
  if (::getifaddrs(&list) != 0) return addresses;
  for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
    // Entries without an address, and families other than IPv4 and IPv6 (such as link-layer ones),
    // are skipped.
    if (!entry->ifa_addr) continue;
    char text[INET6_ADDRSTRLEN] = {};
    const void* raw = nullptr;
    const int family = entry->ifa_addr->sa_family;
    if (family == AF_INET) {
      raw = &reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr;
    } else if (family == AF_INET6) {
      raw = &reinterpret_cast<const sockaddr_in6*>(entry->ifa_addr)->sin6_addr;
    } else {
      continue;
    }
    if (!::inet_ntop(family, raw, text, sizeof text)) continue;
    std::string address(text);
    // An interface may carry the same address more than once (aliases).
    if (std::find(addresses.begin(), addresses.end(), address) == addresses.end())
      addresses.push_back(std::move(address));
  }
  ::freeifaddrs(list);
  return addresses;
}

}  // namespace corvanta
