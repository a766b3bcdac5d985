// corvanta-ctl over TLS with a pinned certificate: the pinned one logs on,
// any other ends the connection before the password goes out; without a
// pin, trust on first use in the known-hosts file.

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
  AdminServerOptions options = TlsServerOptions(files.Native());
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

// Without a pin the first certificate a server shows is trusted and
// remembered in the known-hosts file; another one later is refused before
// the password goes out, until the new one is pinned.
TEST(CtlTls, CertificatesAreTrustedOnFirstUseInTheKnownHostsFile) {
  TempDir files;
  AdminServerOptions options = TlsServerOptions(files.Native());
  AdmindServer server(options);
  const std::string shown = CertificateSha256(options.tls_certificate_file);
  ASSERT_EQ(shown.size(), 64u);
  const std::string key = "127.0.0.1:" + std::to_string(server.Port());

  ctl::CtlEnvironment environment = TestEnvironment(files.Native());
  environment.known_hosts_file = files.Native() + "/config/Halvermin/corvanta-known-hosts";
  auto run = [&](std::vector<std::string> extra) {
    std::vector<std::string> args{"--remote",   key,
                                  "--user",     std::string(kAdminName),
                                  "--password", std::string(kAdminPassword),
                                  "--ssl"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.insert(args.end(), {"domain", "list"});
    return RunCtlArgs(args, environment);
  };

  const CtlRun first = run({});
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_NE(first.err.find("trusting the certificate of " + key), std::string::npos) << first.err;
  EXPECT_EQ(files.Read("config/Halvermin/corvanta-known-hosts"), key + " SHA256:" + shown + "\n");
  const CtlRun again = run({});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.err, "");  // nothing new to say

  // The file remembers another certificate for this server.
  const std::string earlier(64, 'c');
  files.Write("config/Halvermin/corvanta-known-hosts", key + " SHA256:" + earlier + "\n");
  const CtlRun changed = run({});
  EXPECT_EQ(changed.status, 1);
  EXPECT_NE(changed.err.find("not SHA256:" + earlier + " trusted earlier"), std::string::npos)
      << changed.err;
  EXPECT_NE(changed.err.find("--fingerprint SHA256:" + shown), std::string::npos) << changed.err;
  EXPECT_EQ(server.checks.logins.size(), 2u);  // the refused run sent no password

  const CtlRun pinned = run({"--fingerprint", "SHA256:" + shown});
  EXPECT_EQ(pinned.status, 0) << pinned.err;
  EXPECT_EQ(files.Read("config/Halvermin/corvanta-known-hosts"), key + " SHA256:" + shown + "\n");
}

}  // namespace
}  // namespace corvanta::testing
