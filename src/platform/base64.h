#pragma once
// Base64 with the RFC 4648 alphabet and "=" padding, no line breaks.

#include <optional>
#include <string>
#include <string_view>

namespace corvanta {

std::string Base64Encode(std::string_view bytes);
// Ignores CR, LF, blanks and tabs; accepts missing padding; fails on any
// other character outside the alphabet or data after the padding.
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace corvanta
