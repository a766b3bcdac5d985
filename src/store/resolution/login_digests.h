#pragma once
// Digests behind the challenge-response login methods. MD5, SHA-1 and
// HMAC-MD5 come from OpenSSL's EVP interface. MD4 and single DES, which
// only NTLM needs and which OpenSSL 3 keeps in its optional "legacy"
// provider, come from Crypto++ (already linked for the link cipher), so
// NTLM works without that provider being installed or loaded.
//
// A digest that cannot be computed comes back empty, which no expected
// value equals.

#include <string>
#include <string_view>

#include "platform/bytes.h"

namespace corvanta {

Bytes Md5Digest(std::string_view data);
Bytes Sha1Digest(std::string_view data);
Bytes HmacMd5Digest(std::string_view key, std::string_view data);
Bytes Md4Digest(std::string_view data);
// Encrypts one 8-byte block with single DES under an 8-byte key (parity
// bits ignored); empty when either size is wrong.
Bytes DesEncryptBlock(std::string_view key, std::string_view block);

// Lower-case hexadecimal of bytes.
std::string LowerHex(std::string_view bytes);
// Bytes of a hexadecimal text (either letter case). False, with `out`
// unchanged, when the text is not an even number of hex digits.
bool ParseHex(std::string_view hex, Bytes& out);

// Compares without leaking, through its running time, where two equally
// long texts first differ.
bool ConstantTimeEquals(std::string_view a, std::string_view b);

}  // namespace corvanta
