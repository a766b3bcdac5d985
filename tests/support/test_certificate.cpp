/*
 * Builds a self-signed X.509 certificate for a fresh P-256 key: subject and issuer carry the same
 * CN, and the key signs its own certificate with SHA-256. signed_ is set only when signing
 * succeeds, and Sha256Hex and WritePem refuse to work without it.
 */
#include "support/test_certificate.h"

#include <openssl/pem.h>

#include <cstdio>

namespace corvanta::testing {

TestCertificate::TestCertificate(const std::string& common_name) {
  key_ = EVP_EC_gen("P-256");
  certificate_ = X509_new();
  // On a failed allocation signed_ stays false; the destructor still frees whichever of the two
  // exists.
  if (key_ == nullptr || certificate_ == nullptr) return;
  // Version numbers are zero-based here, so 2 marks an X.509 v3 certificate.
  X509_set_version(certificate_, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(certificate_), 1);
  X509_gmtime_adj(X509_getm_notBefore(certificate_), 0);
  X509_gmtime_adj(X509_getm_notAfter(certificate_), 24 * 3600);
  X509_set_pubkey(certificate_, key_);
  X509_NAME* name = X509_get_subject_name(certificate_);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(common_name.c_str()), -1, -1,
                             0);
  X509_set_issuer_name(certificate_, name);
  signed_ = X509_sign(certificate_, key_, EVP_sha256()) > 0;
}

TestCertificate::~TestCertificate() {
  X509_free(certificate_);
  EVP_PKEY_free(key_);
}

std::string TestCertificate::Sha256Hex() const {
  static constexpr char kDigits[] = "0123456789abcdef";
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned length = 0;
  if (!signed_ || X509_digest(certificate_, EVP_sha256(), digest, &length) != 1) return {};
  std::string out;
  for (unsigned i = 0; i < length; ++i) {
    // High nibble first, then low: a digest byte 0xA7 becomes "a7", so 32 bytes give 64
    // characters.
    out.push_back(kDigits[digest[i] >> 4]);
    out.push_back(kDigits[digest[i] & 15]);
  }
  return out;
}

bool TestCertificate::WritePem(const std::string& certificate_path,
                               const std::string& key_path) const {
  if (!signed_) return false;
  FILE* out = std::fopen(certificate_path.c_str(), "w");
  if (out == nullptr) return false;
  bool written = PEM_write_X509(out, certificate_) == 1;
  written = std::fclose(out) == 0 && written;
  out = std::fopen(key_path.c_str(), "w");
  if (out == nullptr) return false;
  // The key is written without encryption; the certificate file stays on disk even when this step
  // fails.
  written = PEM_write_PrivateKey(out, key_, nullptr, nullptr, 0, nullptr, nullptr) == 1 && written;
  return std::fclose(out) == 0 && written;
}

}  // namespace corvanta::testing
