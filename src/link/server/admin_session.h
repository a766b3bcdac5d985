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

#include <atomic>
#include <chrono>
#include <cstddef>

#include "link/server/admin_server_options.h"
#include "link/server/login_throttle.h"
#include "link/server/memory_budget.h"
#include "link/server/served_installation.h"
#include "link/server/server_connection.h"
#include "link/server/session_state.h"

namespace corvanta {

// Largest frame and command buffer accepted before the login; the login
// sequence's largest buffer (CmdLogin's) is 772 bytes.
inline constexpr std::size_t kPreLoginFrameLength = 4096;
inline constexpr std::size_t kPreLoginBufferLimit = 4096;

// What a session shares with the server that accepted it.
struct SessionLinks {
  SSL_CTX* tls = nullptr;  // null for a plain link
  LoginThrottle* throttle = nullptr;
  MemoryBudget* memory = nullptr;  // shared by all sessions; null: no cap
  // Whether the session is logged in, for the server's count of sessions
  // still before their login.
  std::atomic<bool>* logged_in = nullptr;
  // The login time counts from here, whatever the client does meanwhile.
  std::chrono::steady_clock::time_point accepted = std::chrono::steady_clock::now();
};

// Serves one connection to its end.
void RunAdminSession(ServerConnection& connection, SessionState& state,
                     ServedInstallation& installation, const AdminServerOptions& options,
                     const SessionLinks& links);

}  // namespace corvanta
