/*
 * Computes the digests and the single DES block that the login checks need, and converts and
 * compares their results. MD5, SHA-1 and HMAC-MD5 run through OpenSSL, while MD4 and DES run
 * through Crypto++. The APOP, CRAM-MD5 and SHA-1 checks turn the raw Bytes into lower-case hex
 * with LowerHex and compare them with ConstantTimeEquals.
 */
#include "store/resolution/login_digests.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

// Crypto++ declares MD4 only in its Weak namespace, which this define enables; it must come before
// the Crypto++ headers are included.
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <cryptopp/des.h>
#include <cryptopp/md4.h>

namespace corvanta {

namespace {

Bytes EvpDigest(const EVP_MD* md, std::string_view data) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  // size receives the digest length, 16 bytes for MD5 and 20 for SHA-1; a null md or a failed call
  // gives empty Bytes.
  if (md == nullptr || EVP_Digest(data.data(), data.size(), out, &size, md, nullptr) != 1)
    return {};
  return Bytes(reinterpret_cast<const char*>(out), size);
}

const unsigned char* Raw(std::string_view s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

Bytes Md5Digest(std::string_view data) {
  return EvpDigest(EVP_md5(), data);
}

Bytes Sha1Digest(std::string_view data) {
  return EvpDigest(EVP_sha1(), data);
}

Bytes HmacMd5Digest(std::string_view key, std::string_view data) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (HMAC(EVP_md5(), key.data(), static_cast<int>(key.size()), Raw(data), data.size(), out,
           &size) == nullptr)
    return {};
  return Bytes(reinterpret_cast<const char*>(out), size);
}

Bytes Md4Digest(std::string_view data) {
  CryptoPP::Weak::MD4 md4;
  Bytes out(CryptoPP::Weak::MD4::DIGESTSIZE, '\0');
  md4.CalculateDigest(reinterpret_cast<CryptoPP::byte*>(out.data()), Raw(data), data.size());
  return out;
}

Bytes DesEncryptBlock(std::string_view key, std::string_view block) {
  if (key.size() != CryptoPP::DES::DEFAULT_KEYLENGTH || block.size() != CryptoPP::DES::BLOCKSIZE)
    return {};
  CryptoPP::DES::Encryption des(Raw(key), key.size());
  Bytes out(CryptoPP::DES::BLOCKSIZE, '\0');
  des.ProcessBlock(Raw(block), reinterpret_cast<CryptoPP::byte*>(out.data()));
  return out;
}

std::string LowerHex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    out += kDigits[b >> 4];
    out += kDigits[b & 0x0F];
  }
  return out;
}

bool ParseHex(std::string_view hex, Bytes& out) {
  // An odd length fails at once, so the loop can always read hex[i + 1]. Bytes build up in a local
  // so a bad digit leaves out untouched. Example: "0aFf" gives 0x0A and 0xFF.
  if (hex.size() % 2 != 0) return false;
  Bytes bytes;
  bytes.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexValue(hex[i]);
    const int low = HexValue(hex[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes += static_cast<char>((high << 4) | low);
  }
  out = std::move(bytes);
  return true;
}

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
  // The size test short-circuits, so texts of different length fail without a memory comparison,
  // and CRYPTO_memcmp only ever sees equal lengths.
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace corvanta
