#pragma once
// The login to a server, without any dialog: connect (through the proxy and
// TLS when asked), offer compression (CmdNegotiateCompression), ask the server's version
// (CmdGetServerVersion) and log on (CmdLogin) with the password in the form that version expects.
// The connect dialog and corvanta-ctl both log on through RunLoginSequence.
//
// Every step that fails closes the socket and says which step it was; a
// cancel (LinkSession::RequestCancel, from an event handler while a step
// waits) ends the sequence at the next step with the socket closed.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "link/link_session.h"

namespace corvanta {

// "major.minor.build" as three numbers; a missing or non-numeric part
// counts as 0.
std::array<long long, 3> ServerVersionParts(std::string_view version);
// Servers from 7.9.1 on take the password's digest instead of the password.
bool ServerTakesPasswordDigest(std::string_view version);

// The stored password form: the byte 0xFF and the 32 lower-case hex digits
// of the MD5 of the password's bytes. A password that begins with 0xFF is
// in that form already and comes back unchanged.
bool IsStoredPasswordForm(std::string_view password);
std::string StoredPasswordForm(std::string_view password);

// The password text of the login request: the 32 digits of the stored form
// for a server that takes the digest, else the password as given (a stored
// form then goes out unchanged, 0xFF included).
std::string LoginPasswordText(std::string_view password, bool digest);

// Where to connect.
struct LoginTarget {
  std::string host;
  std::uint16_t port = 0;
  bool use_ssl = false;
  bool use_proxy = false;
  std::string proxy_host;
  std::uint16_t proxy_port = 0;
};

enum class LoginStep {
  Connecting,      // before the connect
  Authenticating,  // connected; the compression offer and version follow
  ClearPassword,   // the password is about to travel readable: the server
                   // takes it as typed and the link is not enciphered by TLS
};

enum class LoginOutcome {
  LoggedOn,       // the server accepted the login; the link is open
  ConnectFailed,  // no connection (detail says why)
  LinkFailed,     // the connection broke or fell silent during the exchanges
  Refused,        // the server refused the name or password
  Cancelled,      // cancelled by the user, or the certificate was not trusted
};

struct LinkLoginResult {
  LoginOutcome outcome = LoginOutcome::ConnectFailed;
  std::string detail;              // why the connect failed or the link was lost, in words
  std::string server_version;      // as CmdGetServerVersion reported it; empty when it did not
  bool digest = false;             // the password went out as its digest
  std::string certificate_sha256;  // of the TLS connection; empty without TLS
  bool ok() const { return outcome == LoginOutcome::LoggedOn; }
};

struct LoginCallbacks {
  // Each step as it starts (status texts).
  std::function<void(LoginStep)> on_step;
  // Right after the connect, before anything is sent, with the SHA-256 of
  // the server certificate (empty without TLS). False ends the sequence as
  // cancelled.
  std::function<bool(const std::string& certificate_sha256)> accept_certificate;
};

// Clears the link's cancel flag, then runs the sequence. `password` is the
// password as typed or its stored form. On LoggedOn the link is open and
// the caller switches to remote mode; otherwise the socket is closed.
// With use_ssl set but no TLS available the connect fails rather than
// going out in clear.
LinkLoginResult RunLoginSequence(LinkSession& link, const LoginTarget& target,
                                 std::string_view admin_name, std::string_view password,
                                 const LoginCallbacks& callbacks = {});

}  // namespace corvanta
