#pragma once
// The login of corvanta-ctl: the link's login sequence with the target and
// administrator of the command line, and the console's error texts.

#include <string>
#include <string_view>

#include "app/ctl/ctl_arguments.h"
#include "link/link_session.h"
#include "platform/status.h"
#include "shell/known_hosts.h"

namespace corvanta::ctl {

// Connects to `options.remote` and logs on as `user`. The errors are the
// console's: "Could not connect to the server" (with the reason) and
// "Invalid username or password". On success the link is open and the
// caller switches to remote mode.
//
// Over TLS the server's certificate must be the one pinned with
// --fingerprint, or else the one `known_hosts` remembers for the server; a
// different one ends the connection before the password goes out. A server
// met for the first time is trusted, and its certificate remembered once
// the login succeeds; so is a pinned certificate, which is how a replaced
// one is accepted. `note` then says so, for the user to see.
Status LogOn(LinkSession& link, const GlobalOptions& options, std::string_view user,
             std::string_view password, const KnownHosts& known_hosts, std::string& note);

}  // namespace corvanta::ctl
