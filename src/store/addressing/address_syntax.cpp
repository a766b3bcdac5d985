/*
 * Parses and matches address text. It extracts the canonical address from angle brackets, splits
 * it at the at sign, and recognises text shaped like an IPv4 pattern. It matches a dotted IPv4
 * address against exact, prefix ("N/n") or part-by-part patterns, and MatchAddressPattern picks
 * the matcher from the pattern's characters. Numbers go through ParseDecimal, which saturates
 * instead of wrapping, and AddressNumber, which packs up to four dotted parts into one value.
 */
#include "store/addressing/address_syntax.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/ansi_text.h"

namespace corvanta {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// A decimal number of digits only. Computed in 64 bits and saturated far
// above any address value, so a long run of digits cannot wrap around into
// a small number.
std::optional<std::uint64_t> ParseDecimal(std::string_view text) {
  // 2^40 lies above both 255 and any 32-bit address value, so a saturated number still fails the
  // 0..255 part check and the 1..32 prefix check.
  constexpr std::uint64_t kCeiling = std::uint64_t{1} << 40;
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > kCeiling) value = kCeiling;
  }
  return value;
}

// Dotted IPv4 text as a number (first part the highest byte). Up to four
// parts, each trimmed and 0..255; missing trailing parts read as 0.
std::optional<std::uint64_t> AddressNumber(std::string_view text) {
  const std::vector<std::string> parts = SplitAll(text, '.');
  if (parts.size() > 4) return std::nullopt;
  std::uint64_t number = 0;
  // Missing parts still shift the number, so "10.1" becomes (10<<24)|(1<<16) = 167837696, the
  // value of 10.1.0.0.
  for (std::size_t i = 0; i < 4; ++i) {
    std::uint64_t part = 0;
    if (i < parts.size()) {
      const std::optional<std::uint64_t> value = ParseDecimal(Trim(parts[i]));
      if (!value || *value > 255) return std::nullopt;
      part = *value;
    }
    number = (number << 8) | part;
  }
  return number;
}

bool MatchPrefixPattern(std::string_view address, std::string_view pattern) {
  const std::size_t slash = pattern.find('/');
  // Only reached for patterns holding '/', so slash is a real index here.
  const std::optional<std::uint64_t> prefix = ParseDecimal(Trim(pattern.substr(slash + 1)));
  // A prefix of 0 would admit every address and one above 32 has no
  // meaning; neither is taken as a rule.
  if (!prefix || *prefix < 1 || *prefix > 32) return false;
  const std::optional<std::uint64_t> network = AddressNumber(Trim(pattern.substr(0, slash)));
  const std::optional<std::uint64_t> value = AddressNumber(address);
  if (!network || !value) return false;
  const std::uint64_t last = *network + (std::uint64_t{1} << (32 - *prefix)) - 1;
  return *network <= *value && *value <= last;
}

bool MatchPatternPart(std::string_view part, std::string_view pattern) {
  if (pattern == "*") return true;
  const std::size_t dash = pattern.find('-');
  // Without a dash the texts must be equal, so "010" does not match "10". An empty pattern part,
  // from a shorter pattern, matches only an empty address part.
  if (dash == std::string_view::npos) return part == pattern;
  const std::optional<std::uint64_t> low = ParseDecimal(Trim(pattern.substr(0, dash)));
  const std::optional<std::uint64_t> high = ParseDecimal(Trim(pattern.substr(dash + 1)));
  const std::optional<std::uint64_t> value = ParseDecimal(Trim(part));
  return low && high && value && *low <= *value && *value <= *high;
}

bool MatchPartPattern(std::string_view address, std::string_view pattern) {
  const std::vector<std::string> pattern_parts = SplitAll(pattern, '.');
  const std::vector<std::string> address_parts = SplitAll(address, '.');
  if (pattern_parts.size() > 4 || address_parts.size() > 4) return false;
  for (std::size_t i = 0; i < 4; ++i) {
    const std::string_view want =
        i < pattern_parts.size() ? std::string_view(pattern_parts[i]) : std::string_view();
    const std::string_view have =
        i < address_parts.size() ? std::string_view(address_parts[i]) : std::string_view();
    if (!MatchPatternPart(have, want)) return false;
  }
  return true;
}

}  // namespace

std::string CanonicalAddress(std::string_view text) {
  const std::size_t open = text.rfind('<');
  // Without '<' the trimmed whole text is the address.
  if (open == std::string_view::npos) return Trim(text);
  const std::string_view inner = text.substr(open + 1);
  // When no '>' follows, find gives npos and substr keeps everything after the '<'.
  return Trim(inner.substr(0, inner.find('>')));
}

AddressParts SplitAddress(std::string_view address, std::string_view primary_domain) {
  std::string canonical = CanonicalAddress(address);
  const std::size_t at = canonical.find('@');
  // No at sign: the whole text is the local part and the caller's primary domain is the domain.
  if (at == std::string::npos) return {std::move(canonical), std::string(primary_domain)};
  return {canonical.substr(0, at), canonical.substr(at + 1)};
}

bool IsAddressShaped(std::string_view text) {
  // Five characters or fewer never count, so an item such as "1.2.3" is treated as a domain by
  // address lists.
  if (text.size() <= 5) return false;
  const auto edge = [](char c) { return IsDigit(c) || c == '*'; };
  if (!edge(text.front()) || !edge(text.back())) return false;
  for (char c : text)
    if (!IsDigit(c) && c != '*' && c != '-' && c != '.' && c != '/') return false;
  return true;
}

bool MatchAddressPattern(std::string_view address, std::string_view pattern) {
  if (pattern.find_first_of("*-/") == std::string_view::npos) return address == pattern;
  if (pattern.find('/') != std::string_view::npos) return MatchPrefixPattern(address, pattern);
  return MatchPartPattern(address, pattern);
}

}  // namespace corvanta
