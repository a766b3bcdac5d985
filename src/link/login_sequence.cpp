/*
 * Logs on to a server through a LinkSession without any dialog: connect, certificate check,
 * compression offer, version query, then CmdLogin with the password form the server's version
 * calls for. Each failing step goes through Fail, which closes the link and turns the outcome into
 * Cancelled when a cancel was requested, so every result other than LoggedOn leaves the socket
 * closed. The version helpers choose the digest form, and the password helpers turn a typed
 * password into the 0xFF-prefixed stored form and its 32 hex digits.
 */
#include "link/login_sequence.h"

#include <vector>

#include "link/login_commands.h"
#include "platform/ansi_text.h"
#include "store/resolution/login_digests.h"

namespace corvanta {

namespace {

constexpr std::array<long long, 3> kFirstDigestVersion{7, 9, 1};

LinkLoginResult Fail(LinkSession& link, LinkLoginResult result, LoginOutcome outcome) {
  link.CloseConnection();
  // A cancel that came while a step waited is what ended that step.
  result.outcome = link.CancelRequested() ? LoginOutcome::Cancelled : outcome;
  return result;
}

// The connection ended (or the server stopped answering) after the connect.
LinkLoginResult LinkLost(LinkSession& link, LinkLoginResult result) {
  result.detail =
      "the server closed the connection or stopped answering during the login (is it a "
      "Corvanta administration service, and does it expect SSL as chosen?)";
  return Fail(link, std::move(result), LoginOutcome::LinkFailed);
}

}  // namespace

std::array<long long, 3> ServerVersionParts(std::string_view version) {
  std::array<long long, 3> parts{};
  const std::vector<std::string> items = SplitAll(version, '.');
  // Parts past the third are ignored and missing ones stay 0; "8.1" gives {8,1,0}.
  for (std::size_t i = 0; i < parts.size() && i < items.size(); ++i)
    parts[i] = LeadingInteger(items[i]);
  return parts;
}

bool ServerTakesPasswordDigest(std::string_view version) {
  // Arrays compare number by number from the left: "7.10" gives {7,10,0}, which is at or above
  // {7,9,1}, while "7.9" gives {7,9,0}, which is below it.
  return ServerVersionParts(version) >= kFirstDigestVersion;
}

bool IsStoredPasswordForm(std::string_view password) {
  return !password.empty() && static_cast<unsigned char>(password.front()) == 0xFF;
}

std::string StoredPasswordForm(std::string_view password) {
  if (IsStoredPasswordForm(password)) return std::string(password);
  // A typed password becomes the marker byte followed by 32 hex digits, 33 bytes in all.
  return "\xFF" + LowerHex(Md5Digest(password));
}

std::string LoginPasswordText(std::string_view password, bool digest) {
  if (!digest) return std::string(password);
  // substr(1) drops the marker byte and leaves the 32 digits; an already stored form is sent the
  // same way.
  return StoredPasswordForm(password).substr(1);
}

LinkLoginResult RunLoginSequence(LinkSession& link, const LoginTarget& target,
                                 std::string_view admin_name, std::string_view password,
                                 const LoginCallbacks& callbacks) {
  // The flag is cleared first so a cancel left over from an earlier operation does not end this
  // sequence.
  link.ClearCancel();
  LinkLoginResult result;
  const auto step = [&](LoginStep which) {
    if (callbacks.on_step) callbacks.on_step(which);
  };

  step(LoginStep::Connecting);
  link.SetUseSSL(target.use_ssl);
  // This is checked before connecting, so use_ssl never falls back to a plain connection.
  if (target.use_ssl && !link.TlsAvailable()) {
    result.detail = "SSL is not available";
    return Fail(link, result, LoginOutcome::ConnectFailed);
  }
  if (!link.ConnectToServer(target.host, target.port, target.use_proxy, target.proxy_host,
                            target.proxy_port)) {
    result.detail = link.LastError();
    return Fail(link, result, LoginOutcome::ConnectFailed);
  }
  if (link.CancelRequested()) return Fail(link, result, LoginOutcome::Cancelled);

  // Without TLS the certificate callback receives an empty string.
  result.certificate_sha256 = target.use_ssl ? link.PeerCertificateSha256() : std::string();
  if (callbacks.accept_certificate && !callbacks.accept_certificate(result.certificate_sha256))
    return Fail(link, result, LoginOutcome::Cancelled);

  step(LoginStep::Authenticating);
  // A server that does not compress simply says no; only a broken link
  // ends the sequence here.
  link.NegotiateCompression();
  // NegotiateCompression's result is ignored, so only a closed socket counts as a lost link here.
  if (!link.IsConnected()) return LinkLost(link, result);

  GetServerVersionBuffer version_request = BuildGetServerVersionRequest();
  // The buffer doubles as the reply: SendCommand copies up to 260 bytes back over it before
  // ReadServerVersionReply reads it.
  if (!link.SendCommand(version_request)) return LinkLost(link, result);
  // A refused version request leaves the password as typed, as for an old
  // server.
  result.server_version = ReadServerVersionReply(version_request).value_or("");
  result.digest = ServerTakesPasswordDigest(result.server_version);
  if (link.CancelRequested()) return Fail(link, result, LoginOutcome::Cancelled);
  // The warning comes only when the password would go out as typed over a link without TLS.
  if (!result.digest && !target.use_ssl) step(LoginStep::ClearPassword);

  LoginBuffer login = BuildLoginRequest(admin_name, LoginPasswordText(password, result.digest));
  if (!link.SendCommand(login)) return LinkLost(link, result);
  // After SendCommand, login holds the reply, so its ResultCode is the server's verdict.
  if (login.ResultCode() != 0) return Fail(link, result, LoginOutcome::Refused);
  if (link.CancelRequested()) return Fail(link, result, LoginOutcome::Cancelled);
  result.outcome = LoginOutcome::LoggedOn;
  return result;
}

}  // namespace corvanta
