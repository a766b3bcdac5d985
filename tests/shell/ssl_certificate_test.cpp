// Self-signed certificates for the server's secure services: a request
// becomes a key and a certificate that OpenSSL reads back, signed by that
// key, with the subject and validity asked for; requests that cannot be a
// certificate are refused with a reason before anything is made.
#include "shell/lists/ssl_certificate.h"

#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace corvanta {
namespace {

struct ReadBack {
  std::string subject;  // one line, OpenSSL's form
  int days = 0;         // from notBefore to notAfter
  bool signed_by_key = false;
};

ReadBack Read(const CertificatePem& pem) {
  ReadBack back;
  BIO* cert_bio = BIO_new_mem_buf(pem.certificate.data(), static_cast<int>(pem.certificate.size()));
  BIO* key_bio = BIO_new_mem_buf(pem.private_key.data(), static_cast<int>(pem.private_key.size()));
  X509* certificate = PEM_read_bio_X509(cert_bio, nullptr, nullptr, nullptr);
  EVP_PKEY* key = PEM_read_bio_PrivateKey(key_bio, nullptr, nullptr, nullptr);
  if (certificate && key) {
    back.signed_by_key = X509_check_private_key(certificate, key) == 1 &&
                         X509_verify(certificate, key) == 1 &&
                         X509_check_issued(certificate, certificate) == X509_V_OK;
    char line[512];
    X509_NAME_oneline(X509_get_subject_name(certificate), line, sizeof line);
    back.subject = line;
    int seconds = 0;
    ASN1_TIME_diff(&back.days, &seconds, X509_get0_notBefore(certificate),
                   X509_get0_notAfter(certificate));
  }
  X509_free(certificate);
  EVP_PKEY_free(key);
  BIO_free(cert_bio);
  BIO_free(key_bio);
  return back;
}

TEST(SslCertificateTest, MakesASelfSignedCertificateOfTheRequest) {
  CertificateRequest request;
  request.common_name = "mail.example.com";
  request.organization = "Example Ltd";
  request.locality = "K\xC3\xB6ln";  // UTF-8 subject entries stay as typed
  request.country = "DE";
  request.days = 730;
  CertificatePem made;
  ASSERT_TRUE(CreateSelfSignedCertificate(request, made).ok());
  EXPECT_TRUE(made.private_key.starts_with("-----BEGIN PRIVATE KEY-----"));
  const ReadBack back = Read(made);
  EXPECT_TRUE(back.signed_by_key);
  EXPECT_EQ(back.days, 730);
  EXPECT_NE(back.subject.find("/C=DE"), std::string::npos) << back.subject;
  EXPECT_NE(back.subject.find("/O=Example Ltd"), std::string::npos) << back.subject;
  EXPECT_NE(back.subject.find("/CN=mail.example.com"), std::string::npos) << back.subject;

  // A second certificate has a key of its own.
  CertificatePem other;
  ASSERT_TRUE(CreateSelfSignedCertificate(request, other).ok());
  EXPECT_NE(other.private_key, made.private_key);
}

TEST(SslCertificateTest, RequestsThatCannotBeACertificateAreRefused) {
  struct Case {
    const char* why;
    void (*change)(CertificateRequest&);
  };
  const Case cases[] = {
      {"no host name", [](CertificateRequest& r) { r.common_name.clear(); }},
      {"host name over 64 characters",
       [](CertificateRequest& r) { r.common_name.assign(65, 'a'); }},
      {"country of three letters", [](CertificateRequest& r) { r.country = "USA"; }},
      {"country with a digit", [](CertificateRequest& r) { r.country = "U1"; }},
      {"no days", [](CertificateRequest& r) { r.days = 0; }},
      {"over a hundred years", [](CertificateRequest& r) { r.days = 36501; }},
      {"a key size not offered", [](CertificateRequest& r) { r.key_bits = 1024; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    CertificateRequest request;
    request.common_name = "mail.example.com";
    c.change(request);
    EXPECT_FALSE(CheckCertificateRequest(request).empty());
    CertificatePem made;
    const Status status = CreateSelfSignedCertificate(request, made);
    EXPECT_EQ(status.code(), StatusCode::Invalid);
    EXPECT_TRUE(made.private_key.empty());
  }
}

}  // namespace
}  // namespace corvanta
