#pragma once
// A self-signed SSL certificate for the server's secure services, made by
// "Create SSL Certificate..." of the IP certificate list: an RSA key and an
// X.509 certificate signed with it (SHA-256), both as PEM text. The key is
// written only to a ".key" file, which is kept private (mode 0600) both
// locally and when admind takes an upload (store/secret_files.h).

#include <string>
#include <string_view>

#include "platform/status.h"

namespace corvanta {

struct CertificateRequest {
  std::string common_name;  // the server's host name; required
  std::string organization;
  std::string unit;
  std::string locality;
  std::string state;
  std::string country;  // two letters, or empty
  int days = 365;       // 1 to 36500
  int key_bits = 2048;  // 2048 or 4096
};

struct CertificatePem {
  std::string certificate;
  std::string private_key;
};

// Why the request cannot be made into a certificate; empty when it can.
std::string CheckCertificateRequest(const CertificateRequest& request);

// The key and the certificate; an error with OpenSSL's reason when the
// request is refused or OpenSSL failed.
Status CreateSelfSignedCertificate(const CertificateRequest& request, CertificatePem& made);

}  // namespace corvanta
