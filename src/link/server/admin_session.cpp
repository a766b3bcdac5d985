#include "link/server/admin_session.h"

#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>

#include "link/command_buffer.h"
#include "link/frame_codec.h"
#include "link/link_cipher.h"
#include "link/server/command_table.h"

namespace corvanta {
namespace {

using Milliseconds = std::chrono::milliseconds;
using IoResult = ServerConnection::IoResult;

// Read in pieces of at most this size, so a large frame grows the buffer
// only as its bytes arrive.
constexpr std::size_t kReadPiece = 1 << 20;

const char* Describe(IoResult result) {
  switch (result) {
    case IoResult::Done:
      return "done";
    case IoResult::Closed:
      return "closed by the client";
    case IoResult::TimedOut:
      return "idle too long";
    case IoResult::Stopped:
      return "server stopping";
    case IoResult::Failed:
      return "connection error";
  }
  return "?";
}

class SessionLog {
 public:
  SessionLog(const ServerLogSink& sink, std::uint64_t id) : sink_(sink), id_(id) {}
  void Line(const std::string& text) const {
    if (sink_) sink_("session " + std::to_string(id_) + ": " + text);
  }

 private:
  const ServerLogSink& sink_;
  std::uint64_t id_;
};

}  // namespace

void RunAdminSession(ServerConnection& connection, SessionState& state,
                     ServedInstallation& installation, const AdminServerOptions& options,
                     const SessionLinks& links) {
  SSL_CTX* const tls = links.tls;
  const SessionLog log(options.log, state.id);
  log.Line(std::string("opened from ") + connection.PeerName() + (tls ? " (TLS)" : ""));
  std::string end = "done";
  auto idle_time = [&] {
    if (options.idle_timeout.count() > 0) return options.idle_timeout;
    std::lock_guard lock(installation.CommandLock());
    return Milliseconds(installation.GetStore().Settings().SessionTimeoutMs());
  };

  // The login must succeed within the login time from the accept, however
  // the client spends it (a slow handshake, slow frames, unread replies).
  const auto login_deadline = links.accepted + options.login_timeout;
  const auto before_login = [&] {
    return state.logged_in ? std::chrono::steady_clock::time_point::max() : login_deadline;
  };
  if (tls != nullptr) {
    const auto left =
        std::chrono::duration_cast<Milliseconds>(login_deadline - std::chrono::steady_clock::now());
    const IoResult handshake = connection.AcceptTls(
        tls, std::max(Milliseconds(0), std::min(options.tls_handshake_timeout, left)));
    if (handshake != IoResult::Done) {
      log.Line(std::string("TLS handshake failed (") + Describe(handshake) + ")");
      return;
    }
  }

  const LinkCipher cipher;
  FrameDecoder decoder(cipher);
  // A compressed request inflates no further than its command's longest
  // request (one byte more, so an over-long one is still refused by length).
  decoder.SetCommandLimit([](std::int32_t code) {
    const CommandEntry* entry = FindCommand(code);
    return entry != nullptr ? entry->max_length + 1 : kResultCodeSize;
  });
  CommandContext context{installation, state, options};
  for (;;) {
    const Milliseconds idle = idle_time();
    // Before the login every frame must arrive by the login deadline.
    const auto deadline = before_login();
    char prefix[kFrameLengthSize];
    IoResult read = connection.ReadExact(prefix, idle, deadline);
    if (read != IoResult::Done) {
      end = read == IoResult::TimedOut && !state.logged_in ? "no login in time" : Describe(read);
      break;
    }
    const std::uint32_t length = LoadLE<std::uint32_t>(reinterpret_cast<std::uint8_t*>(prefix));
    const std::size_t limit = state.logged_in ? kMaxFrameLength : kPreLoginFrameLength;
    if (length <= kFrameLengthSize || length > limit) {
      end = "frame length " + std::to_string(length) + " refused";
      break;
    }
    const bool compressed = state.compression;
    const std::size_t buffer_limit = state.logged_in ? kMaxCommandBuffer : kPreLoginBufferLimit;
    // The memory of this command, held from here until the reply is sent:
    // the frame now, what it inflates to and the reply once its command is
    // known, and whatever its handler adds (a download's content).
    struct Share {
      MemoryBudget* memory;
      std::size_t bytes;
      ~Share() {
        if (memory != nullptr) memory->Give(bytes);
      }
    } held{links.memory, 0};
    state.reserve_memory = [&](std::size_t bytes) {
      if (links.memory == nullptr) return true;
      if (!links.memory->Take(bytes, idle, [&] { return connection.Stopped(); })) return false;
      held.bytes += bytes;
      return true;
    };
    if (!state.reserve_memory(length)) {
      end = "no memory for a frame of " + std::to_string(length) + " bytes";
      break;
    }
    decoder.SetCompression(compressed);
    decoder.SetBufferLimit(buffer_limit);
    decoder.Feed(std::string_view(prefix, sizeof prefix));
    Bytes piece;
    while (const std::size_t wanted = decoder.BytesWanted()) {
      piece.resize(std::min(wanted, kReadPiece));
      read = connection.ReadExact(piece, idle, deadline);
      if (read != IoResult::Done) break;
      decoder.Feed(piece);
    }
    if (read != IoResult::Done) {
      end = std::string("frame cut short (") + Describe(read) + ")";
      break;
    }
    // The buffer, at most as long as its command allows, and as much again
    // for the reply.
    if (!state.reserve_memory(2 * decoder.BufferAtMost())) {
      end = "no memory for a frame of " + std::to_string(length) + " bytes";
      break;
    }
    Bytes request;
    if (decoder.Next(request) != FrameStatus::Ready) {
      end = "frame payload refused";
      break;
    }

    state.reply_delay = Milliseconds(0);
    state.close_after_reply = false;
    state.log_note.clear();
    Bytes().swap(state.reply_content);
    const bool login_attempt =
        request.size() >= sizeof(std::int32_t) &&
        LoadLE<std::int32_t>(reinterpret_cast<const std::uint8_t*>(request.data())) == CmdLogin;
    // The attempts of one address take turns, however many connections it
    // opens.
    if (login_attempt && links.throttle != nullptr) {
      const Milliseconds wait = links.throttle->TakeTurn(state.peer_address);
      if (wait.count() > 0 && !connection.Pause(wait)) {
        end = Describe(IoResult::Stopped);
        break;
      }
    }
    const int refusals_before = state.failed_logins;
    const bool was_logged_in = state.logged_in;
    const auto started = std::chrono::steady_clock::now();
    const DispatchOutcome outcome = Dispatch(context, request);
    // A login sent on a logged-in session is refused, and ends that login:
    // whoever sends it may not be the one who logged on.
    if (login_attempt && was_logged_in && outcome.result != 0) {
      state.logged_in = false;
      state.admin_name.clear();
      state.log_note = "login refused on a logged-in session: logged out";
    }
    if (links.logged_in != nullptr) *links.logged_in = state.logged_in;
    if (login_attempt && links.throttle != nullptr && outcome.served) {
      if (state.failed_logins > refusals_before) {
        const int refusals = links.throttle->Refused(state.peer_address);
        log.Line("login refused from " + state.peer_address + " (" + std::to_string(refusals) +
                 " in a row); its next attempt waits " +
                 std::to_string(links.throttle->DelayAfter(refusals).count()) + " ms");
      } else if (state.logged_in) {
        links.throttle->Accepted(state.peer_address);
      }
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count();
    char timing[32];
    std::snprintf(timing, sizeof timing, "%.3f ms", ms);
    log.Line("command " + std::to_string(outcome.code) + " result " +
             std::to_string(outcome.result) + " in " + timing +
             (state.log_note.empty() ? "" : " (" + state.log_note + ")"));

    if (state.reply_delay.count() > 0 && !connection.Pause(state.reply_delay)) {
      end = Describe(IoResult::Stopped);
      break;
    }
    // The reply travels as its request did, even when the command changed
    // the compression for the next one. It is enciphered and sent piece by
    // piece, so the client deciphers while the rest is still being made.
    IoResult written = IoResult::Done;
    const auto write = [&](std::string_view bytes) {
      written = connection.WriteAll(bytes, idle, before_login());
      return written == IoResult::Done;
    };
    const std::string_view parts[] = {outcome.reply, state.reply_content};
    FrameWriteResult sent = WriteFrame(parts, compressed, cipher, write);
    if (sent == FrameWriteResult::Refused) {
      const Bytes failure = FailureReply(outcome.code, 0);
      const std::string_view failure_part = failure;
      sent = WriteFrame(std::span(&failure_part, 1), compressed, cipher, write);
    }
    // Swapped, not assigned: an empty string assigned keeps the old buffer.
    Bytes().swap(state.reply_content);
    if (sent == FrameWriteResult::Refused) {
      end = "reply could not be framed";
      break;
    }
    if (sent == FrameWriteResult::WriteFailed) {
      end = std::string("reply not sent (") + Describe(written) + ")";
      break;
    }
    if (state.close_after_reply) {
      end = "too many refused logins";
      break;
    }
  }

  // It refers to the last command's share, which ended with that command.
  state.reserve_memory = nullptr;
  if (state.cursor.IsOpen()) {
    std::lock_guard lock(installation.CommandLock());
    installation.GetStore().EndAccounts(state.cursor);
  }
  log.Line("closed: " + end);
}

}  // namespace corvanta
