#pragma once
// DIGEST-MD5 (RFC 2831) response check.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace corvanta {

// Directives of a digest challenge or response: comma-separated
// name=value pairs, values either tokens or quoted strings with backslash
// escapes. Names are returned in lower case. nullopt on a syntax error, an
// unterminated quoted string or a directive given twice.
using DigestDirectives = std::map<std::string, std::string>;
std::optional<DigestDirectives> ParseDigestDirectives(std::string_view text);

// The "response" value a client computes for `password` from the other
// directives of its digest-response (username, realm, nonce, cnonce, nc,
// qop, digest-uri and authzid), in lower-case hexadecimal. nullopt when a
// required directive is missing or qop is not auth, auth-int or auth-conf.
std::optional<std::string> DigestMd5ExpectedResponse(std::string_view password,
                                                     const DigestDirectives& response);

// True when the client's digest-response text is correct for `password`
// and answers `challenge`: the server's challenge text (its nonce
// directive is used) or the bare nonce. The response's nonce must equal
// the challenge's; an empty challenge fails. The password is used as
// stored, so it matches clients for passwords in the Latin-1 range.
bool DigestMd5ResponseMatches(std::string_view password, std::string_view challenge,
                              std::string_view response);

}  // namespace corvanta
