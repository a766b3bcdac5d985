#pragma once
// The TLS client context of the administration link, created once per link
// session.
//
// OpenSSL 3 offers no SSLv3 (the method the link was first designed with),
// so the context negotiates TLS 1.2 or later. Resumable handshakes are not
// cached, no client certificate is sent, and the server's certificate is
// not verified: the link authenticates the administrator itself, and the
// connection records the certificate's SHA-256 fingerprint so that a caller
// can pin it.

#include <openssl/ssl.h>

#include <memory>

namespace corvanta {

class TlsClientContext {
 public:
  // Creates the context; Get() is null when OpenSSL cannot make one, and
  // the link then simply has no TLS.
  TlsClientContext();

  SSL_CTX* Get() const { return context_.get(); }
  explicit operator bool() const { return context_ != nullptr; }

 private:
  struct Free {
    void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
  };
  std::unique_ptr<SSL_CTX, Free> context_;
};

}  // namespace corvanta
