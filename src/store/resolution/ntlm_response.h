#pragma once
// NTLM (version 1) response check: the client proves it knows the password
// by encrypting the server's 8-byte challenge with the NT password hash.

#include <string_view>

#include "platform/bytes.h"

namespace corvanta {

// MD4 of the password in UTF-16LE; the password is Windows-1252 text.
Bytes NtPasswordHash(std::string_view password);

// The 24-byte NT response: the challenge DES-encrypted under each of three
// keys cut from the 16-byte hash padded with zeros to 21 bytes. Empty when
// the hash is not 16 bytes or the challenge not 8.
Bytes NtlmV1Response(std::string_view nt_hash, std::string_view challenge);

// True when `response` is the NT response to `challenge` for `password`.
// The challenge is 8 bytes or 16 hexadecimal digits, the response 24 bytes
// or 48 hexadecimal digits; anything else fails. NTLMv2 and the session
// security variant need the user and target names and are not accepted.
bool NtlmResponseMatches(std::string_view password, std::string_view challenge,
                         std::string_view response);

}  // namespace corvanta
