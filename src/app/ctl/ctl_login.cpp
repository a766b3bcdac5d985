#include "app/ctl/ctl_login.h"

#include "app/ctl/ctl_texts.h"
#include "link/login_sequence.h"

namespace corvanta::ctl {

Status LogOn(LinkSession& link, const GlobalOptions& options, std::string_view user,
             std::string_view password) {
  const HostPort& server = *options.remote;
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
  // A pinned certificate must be the one shown; any other ends the
  // connection before the password goes out.
  std::string shown;
  LoginCallbacks callbacks;
  callbacks.accept_certificate = [&](const std::string& certificate_sha256) {
    shown = certificate_sha256;
    return options.fingerprint.empty() || certificate_sha256 == options.fingerprint;
  };
  const LinkLoginResult result = RunLoginSequence(link, target, user, password, callbacks);
  if (result.outcome == LoginOutcome::Cancelled && !options.fingerprint.empty())
    return Status::Error("the server's certificate is SHA256:" + shown +
                         ", not the pinned SHA256:" + options.fingerprint +
                         "; nothing was sent. If the server's certificate was replaced, pin the "
                         "new one with --fingerprint");
  switch (result.outcome) {
    case LoginOutcome::LoggedOn:
      return Status::Ok();
    case LoginOutcome::Refused:
      return Status::Error(Texts().cErrUser);
    case LoginOutcome::ConnectFailed:
      return Status::Error(Texts().cNoConnect +
                           (result.detail.empty() ? std::string() : ": " + result.detail));
    case LoginOutcome::LinkFailed:
    case LoginOutcome::Cancelled:
      break;
  }
  return Status::Error(Texts().cNoConnect + ": the server stopped answering");
}

}  // namespace corvanta::ctl
