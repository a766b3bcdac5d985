#pragma once
// The login of the connect dialog, without the dialog: connect (through the
// proxy and TLS when asked), offer compression (4137), ask the server's
// version (4148) and log on (4096) with the password in the form that
// version expects.

#include <array>
#include <string>
#include <string_view>

#include "app/ctl/ctl_arguments.h"
#include "link/link_session.h"
#include "platform/status.h"

namespace corvanta::ctl {

// "major.minor.build" as three numbers; a missing or non-numeric part
// counts as 0.
std::array<long long, 3> ServerVersionParts(std::string_view version);
// Servers from 7.9.1 on take the password's digest instead of the password.
bool ServerTakesPasswordDigest(std::string_view version);

// The stored password form: the byte 0xFF and the 32 lower-case hex digits
// of the MD5 of the password's bytes. A password that begins with 0xFF is
// in that form already and comes back unchanged.
std::string StoredPasswordForm(std::string_view password);

// The password text of the login request: the 32 digits of the stored form
// for a server that takes the digest, else the password as typed.
std::string LoginPasswordText(std::string_view password, bool digest);

// Connects to `options.remote` and logs on as `options.user`. The errors are
// the console's: "Could not connect to the server" (with the reason) and
// "Invalid username or password". On success the link is open and the
// caller switches to remote mode.
Status LogOn(LinkSession& link, const GlobalOptions& options, std::string_view user,
             std::string_view password);

}  // namespace corvanta::ctl
