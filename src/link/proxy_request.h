#pragma once
// The tunnelling proxy exchange that may precede the link's own traffic.
//
// The console sends "CONN host:port" followed by two CR LF pairs; the proxy
// answers with lines ended by a blank line. The answer's status line is not
// examined (the proxy closes the connection when it refuses), and bytes
// after the blank line are not kept. An answer is read in pieces of at most
// kProxyReadChunk bytes and may hold at most kMaxProxyAnswer bytes before its
// blank line, so a proxy that never ends its answer cannot grow it without
// bound.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace corvanta {

inline constexpr std::size_t kProxyReadChunk = 255;
inline constexpr std::size_t kMaxProxyAnswer = 8192;

// "CONN " + host + ":" + port + "\r\n\r\n".
std::string ProxyRequestText(std::string_view host, std::uint16_t port);

// Collects the proxy's answer as it arrives, in any split.
class ProxyAnswer {
 public:
  enum class State { More, Complete, TooLong };
  // Adds one piece; Complete once the text so far holds "\r\n\r\n",
  // TooLong once kMaxProxyAnswer bytes arrived without it.
  State Add(std::string_view piece);
  // How many bytes the next read may take without passing kMaxProxyAnswer.
  std::size_t NextReadSize() const;

 private:
  std::string text_;
};

}  // namespace corvanta
