#include "link/proxy_request.h"

#include <algorithm>

namespace corvanta {

std::string ProxyRequestText(std::string_view host, std::uint16_t port) {
  std::string text = "CONN ";
  text += host;
  text += ':';
  text += std::to_string(port);
  text += "\r\n\r\n";
  return text;
}

ProxyAnswer::State ProxyAnswer::Add(std::string_view piece) {
  // Only the last three bytes held can join a new piece to form the
  // terminator, so the search starts there.
  const std::size_t from = text_.size() < 3 ? 0 : text_.size() - 3;
  text_.append(piece.substr(0, kMaxProxyAnswer - std::min(text_.size(), kMaxProxyAnswer)));
  if (text_.find("\r\n\r\n", from) != std::string::npos) return State::Complete;
  return text_.size() >= kMaxProxyAnswer ? State::TooLong : State::More;
}

std::size_t ProxyAnswer::NextReadSize() const {
  return std::min(kProxyReadChunk, kMaxProxyAnswer - std::min(text_.size(), kMaxProxyAnswer));
}

}  // namespace corvanta
