/*
 * Decides whether a typed entry may be stored. CheckListEntry applies the rules every member
 * shares, then calls IsAddressEntry for address members. IsAddressEntry reads IPv4 as dotted parts
 * checked one by one and hands any text containing ':' to the system's IPv6 parser.
 */
#include "shell/lists/list_entry_check.h"

#include <arpa/inet.h>

#include <charconv>

#include "platform/ansi_text.h"

namespace corvanta {
namespace {

// A decimal number of one to three digits no larger than `max`.
bool SmallNumber(std::string_view text, int max) {
  // The three-digit limit keeps from_chars within int. end must reach the end of the text, so
  // "12a" fails.
  if (text.empty() || text.size() > 3) return false;
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value <= max;
}

bool PatternPart(std::string_view part) {
  if (part == "*") return true;
  // A range such as "16-31" needs both ends in 0-255 and the low end not above the high end, so
  // "31-16" is refused.
  const std::size_t dash = part.find('-');
  if (dash == std::string_view::npos) return SmallNumber(part, 255);
  const std::string_view low = part.substr(0, dash), high = part.substr(dash + 1);
  return SmallNumber(low, 255) && SmallNumber(high, 255) &&
         std::stoi(std::string(low)) <= std::stoi(std::string(high));
}

// Splits at "."; false when there are more than `max_parts`.
bool DottedParts(std::string_view text, std::size_t min_parts, std::size_t max_parts,
                 bool (*part_ok)(std::string_view)) {
  std::size_t parts = 0, start = 0;
  while (true) {
    const std::size_t dot = text.find('.', start);
    const std::string_view part =
        text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    // An empty part, as in "10..1" or after a trailing dot, fails part_ok. Counting stops at the
    // first part beyond max_parts.
    if (++parts > max_parts || !part_ok(part)) return false;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return parts >= min_parts;
}

bool NumberPart(std::string_view part) {
  return SmallNumber(part, 255);
}

bool IPv6Entry(std::string_view text) {
  const std::size_t slash = text.find('/');
  // The prefix after '/' must be 0-128. The text before it must be an address inet_pton accepts,
  // which it signals by returning 1.
  if (slash != std::string_view::npos && !SmallNumber(text.substr(slash + 1), 128)) return false;
  const std::string address(text.substr(0, slash));
  in6_addr parsed{};
  return inet_pton(AF_INET6, address.c_str(), &parsed) == 1;
}

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

}  // namespace

bool IsAddressEntry(std::string_view text) {
  if (text.find(':') != std::string_view::npos) return IPv6Entry(text);
  if (const std::size_t slash = text.find('/'); slash != std::string_view::npos) {
    const std::string_view prefix = text.substr(slash + 1);
    // SmallNumber refuses an empty prefix before front() is read. The later checks refuse "0" and
    // leading zeros such as "08".
    return DottedParts(text.substr(0, slash), 1, 4, NumberPart) && SmallNumber(prefix, 32) &&
           prefix != "0" && prefix.front() != '0';
  }
  return DottedParts(text, 4, 4, PatternPart);
}

std::string CheckListEntry(const ListMember& member, std::string_view first,
                           std::string_view second) {
  // A zero separator marks a one-column member, and only two-column members refuse the separator
  // inside a value.
  const bool pair = member.separator != 0;
  const std::string_view first_name = member.columns[0];
  const std::string_view second_name = member.columns[1];
  // Only the first value is trimmed, and only for the emptiness and address checks; the loop below
  // checks both values as typed.
  const std::string trimmed = Trim(first);
  if (trimmed.empty()) return "Please enter the " + std::string(first_name) + ".";
  // The second value is checked even for one-column members, where its column name is empty.
  // Example: a Redirect source "a=b" is refused because it holds '='.
  for (const auto& [value, name] : {std::pair{first, first_name}, std::pair{second, second_name}}) {
    if (value.find_first_of("\r\n") != std::string_view::npos)
      return "The " + std::string(name) + " may not hold a line break.";
    if (pair && value.find(member.separator) != std::string_view::npos)
      return "The " + std::string(name) + " may not contain " +
             Quoted(std::string_view(&member.separator, 1)) + ".";
    if (value.size() > member.capacity)
      return "The " + std::string(name) + " is longer than " + std::to_string(member.capacity) +
             " characters.";
  }
  if (member.check == ListValueCheck::Address && !IsAddressEntry(trimmed))
    return Quoted(trimmed) +
           " is not an IP address or address pattern (for example 192.168.1.10, 10.*.*.*, "
           "172.16-31.*.*, 10.0.0.0/8 or 2001:db8::1).";
  return {};
}

}  // namespace corvanta
