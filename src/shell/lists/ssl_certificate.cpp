/*
 * Checks a certificate request, then makes an RSA key and a self-signed X.509 version 3
 * certificate whose issuer is its own subject. It signs the certificate with SHA-256 and returns
 * the certificate and key as PEM text. OpenSSL objects are held in unique_ptrs that use the
 * library's free functions as deleters, so each early return frees what was made so far. Each
 * OpenSSL failure becomes an error Status carrying the first queued error.
 */
#include "shell/lists/ssl_certificate.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>

#include <cctype>
#include <memory>

namespace corvanta {
namespace {

template <typename T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* p) const { Free(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;
using ContextPtr = std::unique_ptr<EVP_PKEY_CTX, Deleter<EVP_PKEY_CTX, EVP_PKEY_CTX_free>>;
using BigPtr = std::unique_ptr<BIGNUM, Deleter<BIGNUM, BN_free>>;

// The most common limit of a subject entry (RFC 5280's ub-common-name).
constexpr std::size_t kMaxEntry = 64;

// Only the first queued error code is reported. The queue is then cleared so a later failure does
// not show a stale error.
Status OpenSslError(std::string_view step) {
  std::string reason(step);
  const unsigned long code = ERR_get_error();
  if (code != 0) {
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    reason += ": ";
    reason += text;
  }
  ERR_clear_error();
  return Status::Error(reason);
}

bool AddEntry(X509_NAME* name, const char* field, const std::string& value) {
  // Empty values are left out of the subject, and -1 appends the entry at the end.
  if (value.empty()) return true;
  return X509_NAME_add_entry_by_txt(name, field, MBSTRING_UTF8,
                                    reinterpret_cast<const unsigned char*>(value.data()),
                                    static_cast<int>(value.size()), -1, 0) == 1;
}

// The memory BIO's buffer is copied into the string before the BIO is freed; an empty result means
// the write failed.
std::string PemOf(int (*write)(BIO*, void*), void* object) {
  BioPtr bio(BIO_new(BIO_s_mem()));
  if (!bio || write(bio.get(), object) != 1) return {};
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio.get(), &data);
  return size > 0 ? std::string(data, static_cast<std::size_t>(size)) : std::string();
}

int WriteCertificate(BIO* bio, void* certificate) {
  return PEM_write_bio_X509(bio, static_cast<X509*>(certificate));
}

int WriteKey(BIO* bio, void* key) {
  // No cipher and no password are given, so the private key is written unencrypted.
  return PEM_write_bio_PrivateKey(bio, static_cast<EVP_PKEY*>(key), nullptr, nullptr, 0, nullptr,
                                  nullptr);
}

KeyPtr NewRsaKey(int bits) {
  ContextPtr context(EVP_PKEY_CTX_new_id(EVP_PKEY_RSA, nullptr));
  EVP_PKEY* key = nullptr;
  // The key is handed to a KeyPtr only after keygen succeeded.
  if (!context || EVP_PKEY_keygen_init(context.get()) != 1 ||
      EVP_PKEY_CTX_set_rsa_keygen_bits(context.get(), bits) != 1 ||
      EVP_PKEY_keygen(context.get(), &key) != 1)
    return nullptr;
  return KeyPtr(key);
}

}  // namespace

std::string CheckCertificateRequest(const CertificateRequest& request) {
  if (request.common_name.empty()) return "Enter the server's host name.";
  for (const std::string* value : {&request.common_name, &request.organization, &request.unit,
                                   &request.locality, &request.state}) {
    if (value->size() > kMaxEntry)
      return "\"" + *value + "\" is longer than " + std::to_string(kMaxEntry) + " characters.";
  }
  // An empty country is allowed and then left out of the subject; otherwise it must be exactly two
  // letters.
  if (!request.country.empty() && (request.country.size() != 2 ||
                                   !std::isalpha(static_cast<unsigned char>(request.country[0])) ||
                                   !std::isalpha(static_cast<unsigned char>(request.country[1]))))
    return "The country is a code of two letters, for example \"US\".";
  if (request.days < 1 || request.days > 36500)
    return "A certificate is valid for 1 to 36500 days.";
  if (request.key_bits != 2048 && request.key_bits != 4096) return "The key has 2048 or 4096 bits.";
  return {};
}

Status CreateSelfSignedCertificate(const CertificateRequest& request, CertificatePem& made) {
  if (const std::string refused = CheckCertificateRequest(request); !refused.empty())
    return Status::Error(StatusCode::Invalid, refused);
  KeyPtr key = NewRsaKey(request.key_bits);
  if (!key) return OpenSslError("The key could not be made");
  CertPtr certificate(X509_new());
  if (!certificate) return OpenSslError("The certificate could not be made");

  // A random positive 63-bit serial number.
  unsigned char serial_bytes[8];
  if (RAND_bytes(serial_bytes, sizeof serial_bytes) != 1)
    return OpenSslError("No random serial number");
  // Clearing the top bit of the first byte keeps the big-endian number below 2^63, so the serial
  // is positive.
  serial_bytes[0] &= 0x7F;
  BigPtr serial(BN_bin2bn(serial_bytes, sizeof serial_bytes, nullptr));
  X509_NAME* name = X509_get_subject_name(certificate.get());
  // Version 2 means X.509 v3, since the value is zero-based. Validity runs from now to now plus
  // days times 86400 seconds; for example, 365 days add 31,536,000 seconds. The subject is filled
  // in as C, ST, L, O, OU, CN and then copied as the issuer.
  if (!serial || !BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(certificate.get())) ||
      X509_set_version(certificate.get(), 2) != 1 ||
      !X509_gmtime_adj(X509_getm_notBefore(certificate.get()), 0) ||
      !X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 86400L * request.days) ||
      X509_set_pubkey(certificate.get(), key.get()) != 1 || !AddEntry(name, "C", request.country) ||
      !AddEntry(name, "ST", request.state) || !AddEntry(name, "L", request.locality) ||
      !AddEntry(name, "O", request.organization) || !AddEntry(name, "OU", request.unit) ||
      !AddEntry(name, "CN", request.common_name) ||
      X509_set_issuer_name(certificate.get(), name) != 1)
    return OpenSslError("The certificate could not be filled in");
  if (X509_sign(certificate.get(), key.get(), EVP_sha256()) == 0)
    return OpenSslError("The certificate could not be signed");

  CertificatePem pem{PemOf(WriteCertificate, certificate.get()), PemOf(WriteKey, key.get())};
  if (pem.certificate.empty() || pem.private_key.empty())
    return OpenSslError("The certificate could not be written as text");
  // `made` is written only on success, so a failure leaves the caller's value as it was.
  made = std::move(pem);
  return Status::Ok();
}

}  // namespace corvanta
