#pragma once
// What one admind session knows between commands.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/bytes.h"
#include "store/storage/store.h"

namespace corvanta {

struct SessionState {
  std::uint64_t id = 0;
  std::string peer;          // the client's address and port, for the log
  std::string peer_address;  // the client's address alone
  bool logged_in = false;
  int failed_logins = 0;
  std::string admin_name;  // after a successful login
  // Whether frames are zlib streams. A command that changes it (CmdNegotiateCompression) takes
  // effect from the next request on; its own reply keeps the old setting.
  bool compression = false;
  // The session's one account walk (CmdOpenAccountList, CmdNextAccount, CmdCloseAccountList).
  AccountCursor cursor;

  // Set by a handler for the reply at hand, cleared before each command.
  std::chrono::milliseconds reply_delay{0};
  bool close_after_reply = false;
  std::string log_note;  // a few words for the log line; never a secret
  // Bytes that follow the handler's reply buffer in the same frame (the
  // content of a download), kept apart so a large reply is never joined
  // into one copy before it is sent.
  Bytes reply_content;
  // Takes this many bytes more of admind's memory for the commands in
  // flight, held until the reply is sent; false when they cannot be had.
  // Set for each command by the session.
  std::function<bool(std::size_t bytes)> reserve_memory;
};

}  // namespace corvanta
