#pragma once
// One session of admind: frames in, commands dispatched, frames out, on the
// session's own thread, until the client leaves, falls silent for the idle
// time, has not logged on within the login time, breaks the framing, fails
// its login too often, or the server stops.
//
// Frame checks, before anything is held for a frame: the length prefix
// must announce at least one payload byte and at most kMaxFrameLength, or
// kPreLoginFrameLength before a successful login (the login sequence needs
// no more); the payload must decipher and, with compression on, inflate
// to at most the command buffer limit of the state. Any failed check
// closes the session: a peer that sends a broken frame is out of step.

#include <cstddef>

#include "link/server/admin_server_options.h"
#include "link/server/served_installation.h"
#include "link/server/server_connection.h"
#include "link/server/session_state.h"

namespace corvanta {

// Largest frame and command buffer accepted before the login; the login
// sequence's largest buffer (4096) is 772 bytes.
inline constexpr std::size_t kPreLoginFrameLength = 4096;
inline constexpr std::size_t kPreLoginBufferLimit = 4096;

// Serves one connection to its end. `tls` is null for a plain link.
void RunAdminSession(ServerConnection& connection, SessionState& state,
                     ServedInstallation& installation, const AdminServerOptions& options,
                     SSL_CTX* tls);

}  // namespace corvanta
