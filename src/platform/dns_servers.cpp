/*
 * Reads the name servers listed in resolv.conf. The file is read whole and split at newlines, and
 * everything from a comment marker on is cut off. Each line whose first word is nameserver
 * contributes its second word once.
 */
#include "platform/dns_servers.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace corvanta {

namespace {

bool IsBlank(char c) {
  // A carriage return counts as a blank, so files with CR LF line ends parse the same way.
  return c == ' ' || c == '\t' || c == '\r';
}

// The next blank-separated word of `line` from `pos` on.
std::string_view NextWord(std::string_view line, std::size_t& pos) {
  while (pos < line.size() && IsBlank(line[pos])) ++pos;
  const std::size_t start = pos;
  while (pos < line.size() && !IsBlank(line[pos])) ++pos;
  return line.substr(start, pos - start);
}

}  // namespace

std::vector<std::string> ParseResolvConf(std::string_view text) {
  std::vector<std::string> servers;
  std::size_t line_start = 0;
  // The `<=` still visits a last line that has no newline. A text ending in '\n' yields one extra
  // empty line, after which line_start passes the size and the loop ends.
  while (line_start <= text.size()) {
    std::size_t line_end = text.find('\n', line_start);
    if (line_end == std::string_view::npos) line_end = text.size();
    std::string_view line = text.substr(line_start, line_end - line_start);
    line = line.substr(0, std::min(line.find('#'), line.find(';')));
    std::size_t pos = 0;
    if (NextWord(line, pos) == "nameserver") {
      const std::string address(NextWord(line, pos));
      // A bare "nameserver" line yields an empty word and is skipped. Duplicates are found by
      // linear search, keeping the first position.
      if (!address.empty() && std::find(servers.begin(), servers.end(), address) == servers.end()) {
        servers.push_back(address);
      }
    }
    line_start = line_end + 1;
  }
  return servers;
}

std::vector<std::string> SystemDnsServers() {
  std::ifstream in("/etc/resolv.conf", std::ios::binary);
  if (!in) return {};
  std::ostringstream content;
  content << in.rdbuf();
  return ParseResolvConf(content.str());
}

}  // namespace corvanta
