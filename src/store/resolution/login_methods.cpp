/*
 * Decides whether a client's secret proves an account. PasswordTestPasses branches on AuthMode: it
 * either checks the stored password through CheckPassword for the chosen login method, or hands a
 * plain password to the injected OS logon or directory bind service. OsLogonTargetOf and
 * DirectoryTargetOf split the two ';'-separated fields of AuthModeValue into what those services
 * take.
 */
#include "store/resolution/login_methods.h"

#include "platform/ansi_text.h"
#include "store/resolution/digest_md5.h"
#include "store/resolution/login_digests.h"
#include "store/resolution/ntlm_response.h"
#include "store/resolution/one_time_password.h"
#include "store/text_conventions.h"

namespace corvanta {

namespace {

// "host", "host:port", "[v6 address]" or "[v6 address]:port".
void SplitHostPort(std::string_view text, DirectoryTarget& target) {
  std::string_view host = text;
  std::string_view port;
  // This branch handles a bracketed IPv6 literal: the host is the text between the brackets, and a
  // port counts only when ':' directly follows ']'. Example: "[::1]:636" gives host "::1" and port
  // "636". Without a closing bracket, the whole text stays the host.
  if (!text.empty() && text.front() == '[') {
    const std::size_t close = text.find(']');
    if (close != std::string_view::npos) {
      host = text.substr(1, close - 1);
      const std::string_view rest = text.substr(close + 1);
      if (!rest.empty() && rest.front() == ':') port = rest.substr(1);
    }
  } else if (const std::size_t colon = text.rfind(':');
             colon != std::string_view::npos && text.find(':') == colon) {
    // This is reached only when the text holds exactly one colon, so a bare IPv6 address such as
    // "fe80::1" is taken whole as the host, with no port.
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
  }
  target.host = host.empty() ? std::string("localhost") : Trim(host);
  const long long number = LeadingInteger(port);
  // A port number outside 1..65535 falls back to kDefaultDirectoryPort. For example, "mail:70000"
  // keeps host "mail" and uses the default port.
  target.port = number >= 1 && number <= 65535 ? static_cast<int>(number) : kDefaultDirectoryPort;
}

bool CheckPassword(const LoginAccount& account, LoginMethod method, std::string_view response,
                   std::string_view challenge) {
  const std::string& password = account.password;
  if (password.empty()) return false;
  // APOP and SHA-1 both hash the challenge followed by the password, so the concatenation is built
  // once, before the switch.
  const std::string challenged = std::string(challenge) + password;
  switch (method) {
    case LoginMethod::Plain:
      return ConstantTimeEquals(response, password);
    case LoginMethod::Apop:
      return ConstantTimeEquals(response, LowerHex(Md5Digest(challenged)));
    case LoginMethod::CramMd5:
      // CRAM-MD5 keys the HMAC with the password and hashes the challenge alone, unlike the
      // concatenation used by APOP and SHA-1.
      return ConstantTimeEquals(response, LowerHex(HmacMd5Digest(password, challenge)));
    case LoginMethod::Ntlm:
      return NtlmResponseMatches(password, challenge, response);
    case LoginMethod::DigestMd5:
      return DigestMd5ResponseMatches(password, challenge, response);
    case LoginMethod::Sha1:
      return ConstantTimeEquals(response, LowerHex(Sha1Digest(challenged)));
    case LoginMethod::OneTimePassword:
      return OtpResponseMatches(password, challenge, response);
  }
  // This is reached only for a method value outside the enumerators, such as one cast from a
  // stored integer.
  return false;
}

}  // namespace

OsLogonTarget OsLogonTargetOf(const LoginAccount& account) {
  OsLogonTarget target;
  target.domain = SplitItem(account.auth_mode_value, 0, ';');
  target.user = SplitItem(account.auth_mode_value, 1, ';');
  if (target.user.empty()) target.user = account.mailbox;
  return target;
}

DirectoryTarget DirectoryTargetOf(const LoginAccount& account) {
  DirectoryTarget target;
  SplitHostPort(SplitItem(account.auth_mode_value, 0, ';'), target);
  std::string name = SplitItem(account.auth_mode_value, 1, ';');
  if (name.empty()) {
    name = SplitItem(account.alias, 0, ';') + "@" + account.domain;
  } else if (name.find('@') == std::string::npos && name.find('=') == std::string::npos) {
    name += "@" + account.domain;
  }
  target.bind_name = std::move(name);
  return target;
}

bool PasswordTestPasses(const LoginAccount& account, LoginMethod method, std::string_view response,
                        std::string_view challenge, const LoginBackends& backends) {
  switch (account.auth_mode) {
    case kAuthAnyPassword:
      return true;
    case kAuthPassword:
      return CheckPassword(account, method, response, challenge);
    case kAuthOsLogon: {
      if (method != LoginMethod::Plain || !backends.os_logon) return false;
      const OsLogonTarget target = OsLogonTargetOf(account);
      return backends.os_logon->Logon(target.domain, target.user, response);
    }
    case kAuthDirectory: {
      if (method != LoginMethod::Plain || !backends.directory) return false;
      const DirectoryTarget target = DirectoryTargetOf(account);
      return backends.directory->Bind(target.host, target.port, target.bind_name, response);
    }
    default:
      return false;
  }
}

}  // namespace corvanta
