#pragma once
// Address syntax shared by every lookup: the canonical form of an e-mail
// address, its split into local part and domain, and IPv4 address patterns.

#include <string>
#include <string_view>

namespace corvanta {

// The address inside angle brackets when the text has any: the characters
// after the last "<" up to the first ">" that follows it (or the end),
// trimmed. Without "<", the whole text trimmed.
std::string CanonicalAddress(std::string_view text);

struct AddressParts {
  std::string local;   // before the first at sign, or the whole canonical text
  std::string domain;  // after the first at sign, or the primary domain's name
};

// Splits the canonical form at its first at sign. An address without one
// belongs to the primary domain, whose name the caller passes.
AddressParts SplitAddress(std::string_view address, std::string_view primary_domain);

// True when the text can be an IPv4 address pattern: longer than 5
// characters, first and last character a digit or "*", and only digits,
// "*", "-", ".", "/" in it.
bool IsAddressShaped(std::string_view text);

// True when the dotted IPv4 address matches the pattern:
//  - no "*", "-" or "/" in the pattern: the two texts are equal;
//  - "N/n": N <= address <= N + 2^(32-n) - 1, with N taken as written (it is
//    not masked to the prefix). n must be 1 to 32, and N and the address
//    four (or fewer, missing parts reading 0) decimal parts of 0 to 255;
//    anything else matches nothing;
//  - otherwise part by part over four "."-separated parts: "*" accepts any
//    part, "low-high" accepts a decimal part in that inclusive range (a
//    bound or an address part that is not a decimal number is refused),
//    any other part must be equal. More than four parts on either side
//    match nothing.
bool MatchAddressPattern(std::string_view address, std::string_view pattern);

}  // namespace corvanta
