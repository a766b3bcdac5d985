// The login sequence as admind sees it: the compression offer (CmdNegotiateCompression), the
// server version (CmdGetServerVersion) and the login itself (CmdLogin).

#include <algorithm>

#include "link/login_commands.h"
#include "link/login_sequence.h"
#include "link/server/command_handlers.h"
#include "link/server/request_text.h"
#include "platform/ansi_text.h"

namespace corvanta::handlers {
namespace {

// Accepts exactly 32 characters, each a hexadecimal digit of either case; Login lowercases the
// accepted text before the lookup.
bool IsDigestText(std::string_view text) {
  if (text.size() != 32) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

}  // namespace

// Reads the name and password, blanks the password in the reply buffer, builds the login in the
// form the server version asks for, and admits only an account with the Administrator flag; the
// outcome, the failure count and any reply delay go to the session.
Bytes Login(CommandContext& context, std::string_view request) {
  auto buffer = RequestOf<LoginBuffer>(request);
  const auto name = ReadRequestText(buffer.Span(), cmd_login::AdminName);
  const auto password = ReadRequestText(buffer.Span(), cmd_login::Password);
  // Nothing of the password is sent back.
  std::fill_n(buffer.bytes.begin() + cmd_login::Password.offset, cmd_login::Password.width, 0);

  bool accepted = false;
  if (name && password && !Trim(*name).empty()) {
    AdminLogin login;
    login.name = *name;
    login.client_address = context.session.peer_address;
    if (ServerTakesPasswordDigest(context.options.version)) {
      // The digest form: 32 hexadecimal digits of MD5(password), which is
      // what the APOP test computes for an empty challenge.
      if (IsDigestText(*password)) {
        login.method = LoginMethod::Apop;
        login.response = LowerAnsi(*password);
      }
    } else {
      login.method = LoginMethod::Plain;
      login.response = *password;
    }
    // An empty response comes from an empty plain password or from text that is not a digest;
    // nothing is looked up then and the login is refused.
    if (!login.response.empty()) {
      const auto account = context.installation.Checks().LoginLookup(login);
      accepted = account && account->Get(account::user::Administrator);
    }
  }

  SessionState& session = context.session;
  session.log_note = "administrator \"" + (name ? *name : std::string("?")) + "\"";
  if (accepted) {
    session.logged_in = true;
    session.failed_logins = 0;
    session.admin_name = *name;
    session.log_note += " logged on";
  } else {
    ++session.failed_logins;
    session.reply_delay = context.options.failed_login_delay;
    // The session closes once refusals reach the configured maximum; with a maximum of 3, the
    // third refused login closes it.
    session.close_after_reply = session.failed_logins >= context.options.max_failed_logins;
    session.log_note += " refused";
  }
  return ReplyOf(buffer, accepted);
}

Bytes NegotiateCompression(CommandContext& context, std::string_view request) {
  auto buffer = RequestOf<NegotiateCompressionBuffer>(request);
  // Any value other than 1 means no compression, and the reply carries back the value actually
  // chosen, 1 or 0.
  const bool compress = buffer.Get(cmd_negotiate_compression::Compress) == 1;
  buffer.Set(cmd_negotiate_compression::Compress, static_cast<std::uint8_t>(compress ? 1 : 0));
  context.session.compression = compress;
  return ReplyOf(buffer, true);
}

Bytes GetServerVersion(CommandContext& context, std::string_view request) {
  auto buffer = RequestOf<GetServerVersionBuffer>(request);
  buffer.Set(cmd_get_server_version::Version, context.options.version);
  return ReplyOf(buffer, true);
}

}  // namespace corvanta::handlers
