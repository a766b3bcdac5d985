#pragma once
// The login of corvanta-ctl: the link's login sequence with the target and
// administrator of the command line, and the console's error texts.

#include <string_view>

#include "app/ctl/ctl_arguments.h"
#include "link/link_session.h"
#include "platform/status.h"

namespace corvanta::ctl {

// Connects to `options.remote` and logs on as `user`. The errors are the
// console's: "Could not connect to the server" (with the reason) and
// "Invalid username or password". On success the link is open and the
// caller switches to remote mode.
Status LogOn(LinkSession& link, const GlobalOptions& options, std::string_view user,
             std::string_view password);

}  // namespace corvanta::ctl
