#include "link/server/admin_session.h"

#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>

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
    case IoResult::kDone:
      return "done";
    case IoResult::kClosed:
      return "closed by the client";
    case IoResult::kTimedOut:
      return "idle too long";
    case IoResult::kStopped:
      return "server stopping";
    case IoResult::kFailed:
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
                     SSL_CTX* tls) {
  const SessionLog log(options.log, state.id);
  log.Line(std::string("opened from ") + connection.PeerName() + (tls ? " (TLS)" : ""));
  std::string end = "done";
  auto idle_time = [&] {
    if (options.idle_timeout.count() > 0) return options.idle_timeout;
    std::lock_guard lock(installation.CommandLock());
    return Milliseconds(installation.GetStore().Settings().SessionTimeoutMs());
  };

  if (tls != nullptr) {
    const IoResult handshake = connection.AcceptTls(tls, options.tls_handshake_timeout);
    if (handshake != IoResult::kDone) {
      log.Line(std::string("TLS handshake failed (") + Describe(handshake) + ")");
      return;
    }
  }

  const auto login_deadline = std::chrono::steady_clock::now() + options.login_timeout;
  const LinkCipher cipher;
  FrameDecoder decoder(cipher);
  CommandContext context{installation, state, options};
  for (;;) {
    const Milliseconds idle = idle_time();
    // Before the login every frame must arrive by the login deadline.
    const auto deadline =
        state.logged_in ? std::chrono::steady_clock::time_point::max() : login_deadline;
    char prefix[kFrameLengthSize];
    IoResult read = connection.ReadExact(prefix, idle, deadline);
    if (read != IoResult::kDone) {
      end = read == IoResult::kTimedOut && !state.logged_in ? "no login in time" : Describe(read);
      break;
    }
    const std::uint32_t length = LoadLE<std::uint32_t>(reinterpret_cast<std::uint8_t*>(prefix));
    const std::size_t limit = state.logged_in ? kMaxFrameLength : kPreLoginFrameLength;
    if (length <= kFrameLengthSize || length > limit) {
      end = "frame length " + std::to_string(length) + " refused";
      break;
    }
    const bool compressed = state.compression;
    decoder.SetCompression(compressed);
    decoder.SetBufferLimit(state.logged_in ? kMaxCommandBuffer : kPreLoginBufferLimit);
    decoder.Feed(std::string_view(prefix, sizeof prefix));
    Bytes piece;
    while (const std::size_t wanted = decoder.BytesWanted()) {
      piece.resize(std::min(wanted, kReadPiece));
      read = connection.ReadExact(piece, idle, deadline);
      if (read != IoResult::kDone) break;
      decoder.Feed(piece);
    }
    if (read != IoResult::kDone) {
      end = std::string("frame cut short (") + Describe(read) + ")";
      break;
    }
    Bytes request;
    if (decoder.Next(request) != FrameStatus::kReady) {
      end = "frame payload refused";
      break;
    }

    state.reply_delay = Milliseconds(0);
    state.close_after_reply = false;
    state.log_note.clear();
    Bytes().swap(state.reply_content);
    const auto started = std::chrono::steady_clock::now();
    const DispatchOutcome outcome = Dispatch(context, request);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count();
    char timing[32];
    std::snprintf(timing, sizeof timing, "%.3f ms", ms);
    log.Line("command " + std::to_string(outcome.code) + " result " +
             std::to_string(outcome.result) + " in " + timing +
             (state.log_note.empty() ? "" : " (" + state.log_note + ")"));

    if (state.reply_delay.count() > 0 && !connection.Pause(state.reply_delay)) {
      end = Describe(IoResult::kStopped);
      break;
    }
    // The reply travels as its request did, even when the command changed
    // the compression for the next one. It is enciphered and sent piece by
    // piece, so the client deciphers while the rest is still being made.
    IoResult written = IoResult::kDone;
    const auto write = [&](std::string_view bytes) {
      written = connection.WriteAll(bytes, idle);
      return written == IoResult::kDone;
    };
    const std::string_view parts[] = {outcome.reply, state.reply_content};
    FrameWriteResult sent = WriteFrame(parts, compressed, cipher, write);
    if (sent == FrameWriteResult::kRefused) {
      const Bytes failure = FailureReply(outcome.code, 0);
      const std::string_view failure_part = failure;
      sent = WriteFrame(std::span(&failure_part, 1), compressed, cipher, write);
    }
    // Swapped, not assigned: an empty string assigned keeps the old buffer.
    Bytes().swap(state.reply_content);
    if (sent == FrameWriteResult::kRefused) {
      end = "reply could not be framed";
      break;
    }
    if (sent == FrameWriteResult::kWriteFailed) {
      end = std::string("reply not sent (") + Describe(written) + ")";
      break;
    }
    if (state.close_after_reply) {
      end = "too many refused logins";
      break;
    }
  }

  if (state.cursor.IsOpen()) {
    std::lock_guard lock(installation.CommandLock());
    installation.GetStore().EndAccounts(state.cursor);
  }
  log.Line("closed: " + end);
}

}  // namespace corvanta
