#pragma once
// Internationalised domain names as the store keeps them: labels written
// "xn--..." decoded into Windows-1252, the code page of every name in the
// records.

#include <optional>
#include <string>
#include <string_view>

namespace corvanta {

// The label's characters in Windows-1252 when `label` is "xn--" (any letter
// case) followed by valid Punycode whose every character Windows-1252 holds
// (control characters excluded). nullopt otherwise.
std::optional<std::string> DecodeIdnLabel(std::string_view label);

// The domain with each "xn--" label decoded by DecodeIdnLabel. A name
// shorter than 5 characters or without "xn--" comes back unchanged, and so
// does every label that cannot be decoded or holds a character outside
// Windows-1252: such a name stays in its ASCII form, which still names the
// domain, rather than turning into "?" characters that would name another.
std::string DecodeIdnDomain(std::string_view name);

}  // namespace corvanta
