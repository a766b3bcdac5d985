#pragma once
// Admind's dispatch: one table of {command, allowed session states,
// request length bounds, handler}. A request whose code is not in the
// table, that is not allowed in the session's state, or whose length is
// out of bounds gets the failure reply and runs nothing. Every handler
// runs under StoreLock::Files, after the settings and the domain table
// were brought up to date with the files.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "link/command_buffer.h"
#include "link/server/admin_server_options.h"
#include "link/server/served_installation.h"
#include "link/server/session_state.h"
#include "platform/bytes.h"

namespace corvanta {

// Session states a command is allowed in.
enum SessionStates : std::uint8_t {
  kBeforeLogin = 1,
  kAfterLogin = 2,
  kAnyState = kBeforeLogin | kAfterLogin,
};

struct CommandContext {
  ServedInstallation& installation;
  SessionState& session;
  const AdminServerOptions& options;
};

// Returns the whole reply buffer, ResultCode first. The request's length
// lies within the entry's bounds.
using CommandHandler = Bytes (*)(CommandContext& context, std::string_view request);

struct CommandEntry {
  std::int32_t code;
  std::uint8_t states;
  std::size_t min_length;  // of the request
  std::size_t max_length;
  std::size_t reply_length;  // of the failure reply
  CommandHandler handler;    // null: not served by this server yet; always refused
};

std::span<const CommandEntry> CommandTable();
// The entry of `code`; null when the table has none.
const CommandEntry* FindCommand(std::int32_t code);

// The failure reply: `length` zero bytes (at least the ResultCode) with
// ResultCode 1. For CmdNextAccount it also says that the walk is over, so a client
// never reads an empty record as an account.
Bytes FailureReply(std::int32_t code, std::size_t length);

// Reply helpers for handlers: the buffer with its ResultCode set.
template <typename Buffer>
Bytes ReplyOf(Buffer& buffer, bool ok) {
  buffer.Set(CommandCodeField, ok ? 0 : 1);
  return Bytes(buffer.View());
}
// A buffer of type `Buffer` holding the request (the dispatcher has checked
// its length).
template <typename Buffer>
Buffer RequestOf(std::string_view request) {
  Buffer buffer;
  buffer.Assign(request);
  return buffer;
}

struct DispatchOutcome {
  Bytes reply;
  std::int32_t code = 0;    // the request's command code (0 for a request under 4 bytes)
  std::int32_t result = 1;  // the reply's ResultCode
  bool served = false;      // a handler ran
};

DispatchOutcome Dispatch(CommandContext& context, std::string_view request);

}  // namespace corvanta
