#include "store/resolution/ntlm_response.h"

#include <cstdint>

#include "platform/codepage.h"
#include "store/resolution/login_digests.h"

namespace corvanta {

namespace {

// Windows-1252 text as UTF-16LE. Every Windows-1252 character lies in the
// Basic Multilingual Plane, so the UTF-8 form has at most three bytes each.
Bytes Utf16Le(std::string_view ansi) {
  const std::string utf8 = AnsiToUtf8(ansi);
  Bytes out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    std::uint32_t cp = lead;
    std::size_t extra = 0;
    if (lead >= 0xE0) {
      cp = lead & 0x0F, extra = 2;
    } else if (lead >= 0xC0) {
      cp = lead & 0x1F, extra = 1;
    }
    for (std::size_t k = 1; k <= extra && i + k < utf8.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += 1 + extra;
    out += static_cast<char>(cp & 0xFF);
    out += static_cast<char>((cp >> 8) & 0xFF);
  }
  return out;
}

// A DES key from 7 bytes: 56 key bits spread over 8 bytes, the lowest bit of
// each byte left for parity (which DES ignores).
Bytes DesKey(std::string_view seven) {
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(seven[i]); };
  Bytes key(8, '\0');
  key[0] = static_cast<char>(b(0) & 0xFE);
  for (std::size_t i = 1; i < 7; ++i)
    key[i] = static_cast<char>(((b(i - 1) << (8 - i)) | (b(i) >> i)) & 0xFE);
  key[7] = static_cast<char>((b(6) << 1) & 0xFE);
  return key;
}

// Raw bytes of the given size, or the same as hexadecimal digits.
bool Binary(std::string_view text, std::size_t size, Bytes& out) {
  if (text.size() == size) {
    out.assign(text);
    return true;
  }
  return text.size() == size * 2 && ParseHex(text, out);
}

}  // namespace

Bytes NtPasswordHash(std::string_view password) {
  return Md4Digest(Utf16Le(password));
}

Bytes NtlmV1Response(std::string_view nt_hash, std::string_view challenge) {
  if (nt_hash.size() != 16 || challenge.size() != 8) return {};
  Bytes padded(nt_hash);
  padded.append(5, '\0');
  Bytes response;
  for (std::size_t part = 0; part < 3; ++part) {
    const Bytes block =
        DesEncryptBlock(DesKey(std::string_view(padded).substr(part * 7, 7)), challenge);
    if (block.size() != 8) return {};
    response += block;
  }
  return response;
}

bool NtlmResponseMatches(std::string_view password, std::string_view challenge,
                         std::string_view response) {
  Bytes challenge_bytes, response_bytes;
  if (!Binary(challenge, 8, challenge_bytes) || !Binary(response, 24, response_bytes)) return false;
  const Bytes expected = NtlmV1Response(NtPasswordHash(password), challenge_bytes);
  return expected.size() == 24 && ConstantTimeEquals(expected, response_bytes);
}

}  // namespace corvanta
