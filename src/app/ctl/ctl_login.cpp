/*
 * Logs the command-line tool on to a server through the link's login sequence, checking the
 * server's TLS certificate against an expected SHA-256 fingerprint. LogOn builds the login target
 * from the options and asks ExpectedCertificate for the fingerprint to match: the pinned one
 * first, else the known-hosts entry. It hands RunLoginSequence a callback that records the
 * certificate shown and accepts it when nothing is expected or it matches. A cancelled login with
 * a different certificate becomes RefusedCertificate's error, and a successful one with a new
 * certificate is remembered. `options.remote` is dereferenced throughout, so it must be set.
 */
#include "app/ctl/ctl_login.h"

#include "app/ctl/ctl_texts.h"
#include "link/login_sequence.h"

namespace corvanta::ctl {

namespace {

// The certificate the server must show: the pinned one, else the one
// remembered; empty when the server is met for the first time.
struct Expected {
  std::string sha256;
  // True only when the fingerprint came from --fingerprint; RefusedCertificate uses it to choose
  // between the pinned wording and the known-hosts wording.
  bool pinned = false;
};

// A pinned fingerprint wins without reading known hosts. A lookup error does not stop the login:
// it goes into `note`, and the expectation stays empty, so the server is handled as met for the
// first time.
Expected ExpectedCertificate(const GlobalOptions& options, const KnownHosts& known_hosts,
                             std::string& note) {
  if (!options.fingerprint.empty()) return {options.fingerprint, true};
  std::string error;
  const HostPort& server = *options.remote;
  // value_or("") turns both a missing entry and a failed lookup into an empty expectation, which
  // the certificate callback accepts.
  Expected expected{known_hosts.Lookup(server.host, server.port, &error).value_or(""), false};
  if (!error.empty()) note = "cannot read the known hosts in " + known_hosts.File() + ": " + error;
  return expected;
}

Status RefusedCertificate(const GlobalOptions& options, const Expected& expected,
                          const std::string& shown, const KnownHosts& known_hosts) {
  const std::string server = KnownHostKey(options.remote->host, options.remote->port);
  // Both refusal messages end with this advice, which gives the shown fingerprint in the exact
  // form --fingerprint takes.
  const std::string advice =
      "; nothing was sent. If the server's certificate was replaced, pin the new one with "
      "--fingerprint SHA256:" +
      shown;
  if (expected.pinned)
    return Status::Error("the server's certificate is SHA256:" + shown +
                         ", not the pinned SHA256:" + expected.sha256 + advice);
  return Status::Error("the certificate of " + server + " is SHA256:" + shown + ", not SHA256:" +
                       expected.sha256 + " trusted earlier (" + known_hosts.File() + ")" + advice);
}

}  // namespace

Status LogOn(LinkSession& link, const GlobalOptions& options, std::string_view user,
             std::string_view password, const KnownHosts& known_hosts, std::string& note) {
  const HostPort& server = *options.remote;
  // IPv6 is switched on when either the server address or the proxy address is IPv6.
  link.SetEnableIPv6(server.ipv6 || (options.proxy && options.proxy->ipv6));
  LoginTarget target;
  target.host = server.host;
  target.port = server.port;
  target.use_ssl = options.ssl;
  if (options.proxy) {
    target.use_proxy = true;
    target.proxy_host = options.proxy->host;
    target.proxy_port = options.proxy->port;
  }
  // Without TLS no fingerprint is looked up, so `expected` is empty and the callback accepts
  // whatever it is given.
  const Expected expected =
      options.ssl ? ExpectedCertificate(options, known_hosts, note) : Expected{};
  std::string shown;
  LoginCallbacks callbacks;
  // The lambda captures `shown` and `expected` by reference; both outlive RunLoginSequence. It
  // keeps the last fingerprint shown so the code after the sequence can tell a certificate refusal
  // from other cancellations.
  callbacks.accept_certificate = [&](const std::string& certificate_sha256) {
    shown = certificate_sha256;
    return expected.sha256.empty() || certificate_sha256 == expected.sha256;
  };
  const LinkLoginResult result = RunLoginSequence(link, target, user, password, callbacks);
  // A cancel after a certificate that differs from the expected one is reported as a refused
  // certificate, not as a server that stopped answering.
  if (result.outcome == LoginOutcome::Cancelled && !shown.empty() && shown != expected.sha256)
    return RefusedCertificate(options, expected, shown, known_hosts);
  switch (result.outcome) {
    case LoginOutcome::LoggedOn:
      // Comparing with a fresh lookup rather than with `expected` also stores a pinned certificate
      // that known hosts does not hold yet. A first meeting is stored the same way.
      if (!shown.empty() && shown != known_hosts.Lookup(server.host, server.port)) {
        const Status remembered = known_hosts.Remember(server.host, server.port, shown);
        // With no known-hosts file the result of Remember is dropped and `note` is left as it was.
        if (!known_hosts.File().empty())
          note = remembered.ok()
                     ? "trusting the certificate of " + KnownHostKey(server.host, server.port) +
                           " (SHA256:" + shown + "); it is remembered in " + known_hosts.File()
                     : "cannot remember the server's certificate in " + known_hosts.File() + ": " +
                           remembered.message();
      }
      return Status::Ok();
    case LoginOutcome::Refused:
      return Status::Error(Texts().cErrUser);
    case LoginOutcome::ConnectFailed:
    case LoginOutcome::LinkFailed:
      return Status::Error(Texts().cNoConnect +
                           (result.detail.empty() ? std::string() : ": " + result.detail));
    // A cancel without a certificate mismatch leaves the switch and gets the generic "stopped
    // answering" error below.
    case LoginOutcome::Cancelled:
      break;
  }
  return Status::Error(Texts().cNoConnect + ": the server stopped answering");
}

}  // namespace corvanta::ctl
