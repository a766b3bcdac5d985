#pragma once
// A throwaway self-signed certificate (P-256 key, valid for a day) made in
// memory, for the TLS tests: a scripted peer serves it, an admind reads it
// from PEM files.

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <string>

namespace corvanta::testing {

class TestCertificate {
 public:
  // `common_name` is the subject and issuer CN. Valid() is false when
  // OpenSSL could not make the key or sign the certificate.
  explicit TestCertificate(const std::string& common_name = "corvanta-test");
  ~TestCertificate();
  TestCertificate(const TestCertificate&) = delete;
  TestCertificate& operator=(const TestCertificate&) = delete;

  bool Valid() const { return signed_; }
  X509* Certificate() const { return certificate_; }
  EVP_PKEY* Key() const { return key_; }
  // SHA-256 of the certificate's DER form, lower-case hex.
  std::string Sha256Hex() const;
  // Writes the certificate and the key as PEM files; false when a file
  // could not be written.
  bool WritePem(const std::string& certificate_path, const std::string& key_path) const;

 private:
  EVP_PKEY* key_ = nullptr;
  X509* certificate_ = nullptr;
  bool signed_ = false;
};

}  // namespace corvanta::testing
