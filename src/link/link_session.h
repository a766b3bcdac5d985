#pragma once
// LinkSession: the administration link of one console (or ctl) process to
// one server: the connection, the compression switch, TLS, the cancel flag,
// the cipher, and the exchanges built on them.
//
// Every exchange is one request frame and one reply frame, carried by the
// session's worker thread (kept between exchanges, so an exchange costs no
// thread start), which holds StoreLock::Files while it runs the exchange
// (TCommandClientThread). The calling thread waits for it; when a
// ProcessEvents hook is installed it calls it between short waits, so the
// user interface stays live (and its Cancel button can act) while the
// exchange's end is noticed at once. At most one exchange is in flight; a
// second one started from an event handler runs after it.
//
// A network failure (write or read error, silence longer than the reply
// wait, a reply length out of range, a cancel) closes the socket; the
// operation then returns its failure value and OnDisconnect runs. A frame
// that cannot be built or a reply that cannot be decoded reports "Command
// error." through OnCommandError and leaves the connection open.
//
// All members are used from one (the user-interface) thread, except
// RequestCancel and CloseConnection, which may also come from an event
// handler while an exchange waits.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "link/command_buffer.h"
#include "link/custom_win_socket.h"
#include "link/frame_codec.h"
#include "link/link_cipher.h"
#include "link/tls_client_context.h"
#include "link/worker_thread.h"
#include "platform/bytes.h"
#include "platform/status.h"
#include "store/store_locks.h"

namespace corvanta {

inline constexpr std::int32_t kDefaultReplyWaitPolls = 300000;
inline constexpr std::string_view kCommandErrorText = "Command error.";

// Time limits of the link. Programs keep the defaults; tests shorten them.
struct LinkLimits {
  std::chrono::milliseconds io{300000};             // each read and write
  std::chrono::milliseconds connect{300000};        // the TCP connect
  std::chrono::milliseconds handshake{300000};      // the whole TLS handshake
  std::chrono::milliseconds handshake_step{10000};  // each wait inside it
  std::chrono::milliseconds event_slice{10};        // longest wait between ProcessEvents calls
  std::chrono::milliseconds busy_after{1000};       // an exchange this slow calls OnBusy
};

struct LinkHooks {
  // After an exchange that left the socket closed, on the calling thread.
  std::function<void()> OnDisconnect;
  // Processes pending user-interface events; called while an exchange or a
  // connect waits. Unset: the caller simply blocks.
  std::function<void()> ProcessEvents;
  // Called on the worker thread when it finishes, to wake an event loop
  // that sleeps in ProcessEvents. Must be safe from any thread.
  std::function<void()> WakeEvents;
  // Shows an error box with `text` and the caption "Error".
  std::function<void(std::string_view text)> OnCommandError;
  // With ProcessEvents set: called with true on the calling thread once an
  // exchange has waited Limits.busy_after for its reply, and with false
  // when that exchange ends, so the window can show that it waits and offer
  // to cancel (RequestCancel and CloseConnection end the wait at once).
  std::function<void(bool busy)> OnBusy;
};

class LinkSession {
 public:
  // `locks` are the store's; StoreLock::Files guards every exchange.
  explicit LinkSession(StoreLocks& locks);
  LinkSession(const LinkSession&) = delete;
  LinkSession& operator=(const LinkSession&) = delete;

  // Closes any open connection, clears CompressionOn, connects to the host
  // (or to the proxy, which is then asked to tunnel to the host), and runs
  // the TLS handshake when UseSSL is set and TLS is available. The work runs
  // on a worker while ProcessEvents keeps the interface live; Cancel
  // (RequestCancel or CloseConnection) ends it. True when every step
  // succeeded; LastError() then says nothing. A connect requested while one
  // is running (from an event handler) fails at once.
  [[nodiscard]] bool ConnectToServer(std::string_view host, std::uint16_t port, bool use_proxy,
                                     std::string_view proxy_host, std::uint16_t proxy_port);
  // Shuts the socket down and closes it; false when none was open.
  bool CloseConnection();
  bool IsConnected() const;
  const std::string& LastError() const { return last_error_; }

  // One exchange of a command buffer: writes `code` at offset 0, sends the
  // first `request_length` bytes, and copies the reply over the start of
  // `buffer`: at most `reply_capacity` bytes (0 = `request_length`); a
  // shorter reply leaves the rest of the buffer as it was. True when a whole
  // reply arrived and was decoded; the caller then reads the ResultCode.
  // False, with the buffer unchanged but for the code, otherwise (also when
  // a length exceeds the buffer).
  bool SendCommand(std::int32_t code, std::span<std::uint8_t> buffer, std::size_t request_length,
                   std::size_t reply_capacity = 0);
  template <std::size_t N>
  bool SendCommand(CommandBuffer<N>& buffer, std::size_t request_length = N,
                   std::size_t reply_capacity = 0) {
    return SendCommand(buffer.Code(), buffer.Span(), request_length, reply_capacity);
  }

  // The exchange under every operation: sends `request` as it is and
  // returns the decoded reply, cut to `reply_limit` bytes; nothing when the
  // exchange failed.
  std::optional<Bytes> Exchange(std::string_view request,
                                std::size_t reply_limit = kMaxCommandBuffer);
  // The same for a request made of `parts` one after the other (a header
  // and a large content), never joined into one copy.
  std::optional<Bytes> Exchange(std::span<const std::string_view> parts,
                                std::size_t reply_limit = kMaxCommandBuffer);

  // CmdUploadFile: writes (or, with `delete_file`, deletes) the file at the encoded
  // `server_path`. The content is `data` itself when `data_is_content`,
  // else the content of the local file named by `data` (none for an empty
  // name). True only when the server answered with ResultCode 0; false
  // without any exchange when the local file cannot be read or the path
  // does not fit.
  [[nodiscard]] bool UploadFile(std::string_view server_path, std::string_view data,
                                bool delete_file, bool data_is_content);
  // CmdDownloadFile: the file at the encoded `server_path`: its content when `as_text`,
  // else the path of a private temporary copy (WritePrivateTempFile in
  // TempFolder()). Nothing when the exchange failed or the server refused,
  // which is never confused with an empty file.
  std::optional<Bytes> DownloadFile(std::string_view server_path, bool as_text);
  // CmdExtractLog: the extract the server built (its reply content). Nothing
  // when the exchange failed or the server refused, never confused with an
  // empty extract.
  [[nodiscard]] std::optional<Bytes> ExtractLog(std::string_view from, std::string_view to,
                                                std::string_view filter, std::uint8_t flag);
  // CmdDeleteFolderTree: asks the server to remove a folder tree; true when the server
  // answered with ResultCode 0 (the folder is gone).
  [[nodiscard]] bool DeleteFolderTree(std::string_view server_path, std::string_view owner);
  // CmdNegotiateCompression: offers compression; CompressionOn becomes the server's answer when
  // the exchange succeeded with ResultCode 0. True in that case.
  bool NegotiateCompression();

  // Between exchanges (from a timer of the user interface): when the server
  // has closed the connection, or sent bytes nobody asked for, closes the
  // socket, runs OnDisconnect and returns true. Does nothing while a connect
  // or an exchange runs (StoreLock::Files is then held by its worker).
  bool CheckServerClosed();

  bool CompressionOn() const { return compression_on_; }
  bool UseSSL() const { return use_ssl_; }
  void SetUseSSL(bool on) { use_ssl_ = on; }
  bool TlsAvailable() const { return static_cast<bool>(tls_context_); }
  // SHA-256 of the server certificate of the current TLS connection, hex.
  std::string PeerCertificateSha256() const { return socket_.PeerCertificateSha256(); }
  // EnableIPv6 of the settings: IPv6 addresses and IPv6 name resolution.
  void SetEnableIPv6(bool on) { enable_ipv6_ = on; }

  // The longest silence (in milliseconds) before a reply is given up.
  std::int32_t ReplyWaitPolls() const { return reply_wait_polls_; }
  void SetReplyWaitPolls(std::int32_t polls) { reply_wait_polls_ = polls; }
  // After the settings were loaded from local files: SessionTimeout seconds
  // (0 counts as 300).
  void SetReplyWaitFromSettings(std::uint16_t session_timeout);

  // Cancel: ends a connect or a reply wait at once (the socket is closed).
  void RequestCancel();
  void ClearCancel() { cancel_ = false; }
  bool CancelRequested() const { return cancel_.load(); }

  // The folder for downloaded copies (Windows form). Unset: the TEMP
  // environment variable, else the program folder, else "/tmp".
  void SetTempFolder(std::string folder) { temp_folder_ = std::move(folder); }
  void SetProgramDir(std::string folder) { program_dir_ = std::move(folder); }
  std::string TempFolder() const;

  const LinkCipher& Cipher() const { return cipher_; }

  LinkHooks Hooks;
  LinkLimits Limits;

 private:
  Status Connect(std::string_view host, std::uint16_t port, bool use_proxy,
                 std::string_view proxy_host, std::uint16_t proxy_port);
  Status ProxyExchange(std::string_view host, std::uint16_t port);
  void ReportCommandError();

  StoreLocks& locks_;
  LinkCipher cipher_;
  TlsClientContext tls_context_;
  TCustomWinSocket socket_;
  std::atomic<bool> cancel_{false};
  bool compression_on_ = false;
  bool use_ssl_ = false;
  bool enable_ipv6_ = false;
  bool connecting_ = false;
  std::int32_t reply_wait_polls_ = kDefaultReplyWaitPolls;
  std::string temp_folder_;
  std::string program_dir_;
  std::string last_error_;
  WorkerThread worker_;  // last: its work uses the members above
};

}  // namespace corvanta
