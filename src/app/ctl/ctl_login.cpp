#include "app/ctl/ctl_login.h"

#include "app/ctl/ctl_texts.h"
#include "link/login_commands.h"
#include "platform/ansi_text.h"
#include "store/resolution/login_digests.h"

namespace corvanta::ctl {

std::array<long long, 3> ServerVersionParts(std::string_view version) {
  std::array<long long, 3> parts{};
  const std::vector<std::string> items = SplitAll(version, '.');
  for (std::size_t i = 0; i < parts.size() && i < items.size(); ++i)
    parts[i] = LeadingInteger(items[i]);
  return parts;
}

bool ServerTakesPasswordDigest(std::string_view version) {
  return ServerVersionParts(version) >= std::array<long long, 3>{7, 9, 1};
}

std::string StoredPasswordForm(std::string_view password) {
  if (!password.empty() && static_cast<unsigned char>(password.front()) == 0xFF)
    return std::string(password);
  return "\xFF" + LowerHex(Md5Digest(password));
}

std::string LoginPasswordText(std::string_view password, bool digest) {
  if (!digest) return std::string(password);
  return StoredPasswordForm(password).substr(1);
}

Status LogOn(LinkSession& link, const GlobalOptions& options, std::string_view user,
             std::string_view password) {
  const HostPort& server = *options.remote;
  link.SetUseSSL(options.ssl);
  if (options.ssl && !link.TlsAvailable())
    return Status::Error(Texts().cNoConnect + ": SSL is not available");
  link.SetEnableIPv6(server.ipv6 || (options.proxy && options.proxy->ipv6));
  const bool use_proxy = options.proxy.has_value();
  if (!link.ConnectToServer(server.host, server.port, use_proxy,
                            use_proxy ? options.proxy->host : std::string(),
                            use_proxy ? options.proxy->port : 0)) {
    link.CloseConnection();
    std::string message = Texts().cNoConnect;
    if (!link.LastError().empty()) message += ": " + link.LastError();
    return Status::Error(message);
  }
  // A server that does not compress simply says no.
  link.NegotiateCompression();

  GetServerVersionBuffer version_request = BuildGetServerVersionRequest();
  link.SendCommand(version_request);
  const auto version = ReadServerVersionReply(version_request);
  const bool digest = version && ServerTakesPasswordDigest(*version);

  LoginBuffer login = BuildLoginRequest(user, LoginPasswordText(password, digest));
  link.SendCommand(login);
  if (login.ResultCode() != 0) {
    link.CloseConnection();
    return Status::Error(Texts().cErrUser);
  }
  return Status::Ok();
}

}  // namespace corvanta::ctl
