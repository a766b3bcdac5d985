// corvanta-ctl over TLS with a pinned certificate: the pinned one logs on,
// any other ends the connection before the password goes out.

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>

#include "admind/admind_test_support.h"
#include "ctl/ctl_test_support.h"

namespace corvanta::testing {
namespace {

// The SHA-256 of a PEM certificate file, lower-case hex.
std::string CertificateSha256(const std::string& file) {
  FILE* in = std::fopen(file.c_str(), "r");
  if (in == nullptr) return {};
  X509* certificate = PEM_read_X509(in, nullptr, nullptr, nullptr);
  std::fclose(in);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  std::string hex;
  if (certificate != nullptr && X509_digest(certificate, EVP_sha256(), digest, &length) == 1) {
    static constexpr char kDigits[] = "0123456789abcdef";
    for (unsigned int i = 0; i < length; ++i) {
      hex += kDigits[digest[i] >> 4];
      hex += kDigits[digest[i] & 15];
    }
  }
  X509_free(certificate);
  return hex;
}

TEST(CtlTls, APinnedCertificateMustBeTheOneShown) {
  TempDir files;
  WriteTestCertificate(files.Native());
  AdminServerOptions options = TestServerOptions();
  options.tls_certificate_file = files.Native() + "/admind.crt";
  options.tls_key_file = files.Native() + "/admind.key";
  AdmindServer server(options);
  const std::string pinned = CertificateSha256(options.tls_certificate_file);
  ASSERT_EQ(pinned.size(), 64u);

  auto run = [&](const std::string& fingerprint) {
    return RunCtlArgs({"--remote", "127.0.0.1:" + std::to_string(server.Port()), "--user",
                       std::string(kAdminName), "--password", std::string(kAdminPassword), "--ssl",
                       "--fingerprint", fingerprint, "domain", "list"},
                      TestEnvironment(files.Native()));
  };
  const CtlRun right = run("SHA256:" + pinned);
  EXPECT_EQ(right.status, 0) << right.err;
  const std::string other(64, 'a');
  const CtlRun wrong = run("sha256:" + other);
  EXPECT_EQ(wrong.status, 1);
  EXPECT_NE(wrong.err.find("not the pinned SHA256:" + other), std::string::npos) << wrong.err;
  EXPECT_EQ(server.checks.logins.size(), 1u);  // the password went to the pinned server only
  EXPECT_EQ(run("SHA256:12ab").status, 2);     // not a fingerprint
}

}  // namespace
}  // namespace corvanta::testing
