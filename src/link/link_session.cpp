/*
 * Runs the administration link. LinkSession connects, either directly or through a proxy tunnel
 * and then optionally TLS, on its worker thread. Every later operation goes through Exchange,
 * which runs one request and reply on that worker through TCommandClientThread while the calling
 * thread pumps ProcessEvents. The upload, download, log extract, folder delete and compression
 * commands build their frames with the command helpers and read the reply's ResultCode or content.
 * The socket, connecting_, compression_on_ and cancel_ are shared state: a connect resets
 * compression, a cancel wakes the socket, and CheckServerClosed probes only while StoreLock::Files
 * is free.
 */
#include "link/link_session.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "link/command_client_thread.h"
#include "link/file_commands.h"
#include "link/host_address.h"
#include "link/login_commands.h"
#include "link/private_temp_file.h"
#include "link/proxy_request.h"
#include "link/worker_thread.h"
#include "platform/file_io.h"
#include "platform/win_path.h"

namespace corvanta {

namespace {

// ProcessEvents for one exchange, which also tells OnBusy when the exchange
// has waited long and when it has ended.
class BusyWatch {
 public:
  // The deadline is fixed when the watch is built, so busy_after is counted from that moment, not
  // from each ProcessEvents call.
  BusyWatch(const LinkHooks& hooks, std::chrono::milliseconds after)
      : hooks_(hooks), deadline_(std::chrono::steady_clock::now() + after) {}
  // OnBusy(false) follows only a reported OnBusy(true), so the two come in pairs; this also runs
  // on the early return for a refused exchange.
  ~BusyWatch() {
    if (busy_) hooks_.OnBusy(false);
  }
  BusyWatch(const BusyWatch&) = delete;
  BusyWatch& operator=(const BusyWatch&) = delete;

  // Without both hooks the plain ProcessEvents hook is passed on and OnBusy is never called.
  // Otherwise the lambda captures this, so it must not be called after the watch is gone. With
  // busy_after at 1000 ms, a call at 1010 ms reports busy once and later calls only process
  // events.
  std::function<void()> ProcessEvents() {
    if (!hooks_.ProcessEvents || !hooks_.OnBusy) return hooks_.ProcessEvents;
    return [this] {
      if (!busy_ && std::chrono::steady_clock::now() >= deadline_) {
        busy_ = true;
        hooks_.OnBusy(true);
      }
      hooks_.ProcessEvents();
    };
  }

 private:
  // Held by reference, so the session's Hooks must outlive the watch.
  const LinkHooks& hooks_;
  const std::chrono::steady_clock::time_point deadline_;
  bool busy_ = false;
};

}  // namespace

LinkSession::LinkSession(StoreLocks& locks) : locks_(locks) {}

bool LinkSession::IsConnected() const {
  return socket_.IsOpen();
}

bool LinkSession::CloseConnection() {
  return socket_.Close();
}

void LinkSession::RequestCancel() {
  cancel_ = true;
  socket_.Wake();
}

void LinkSession::SetReplyWaitFromSettings(std::uint16_t session_timeout) {
  // Seconds become milliseconds: 0 counts as 300 s and gives 300000, and 60 gives 60000. The
  // largest input, 65535, gives 65535000, which is still within int32.
  reply_wait_polls_ = (session_timeout == 0 ? 300 : session_timeout) * 1000;
}

// The folders are tried in order: the explicitly set folder, TEMP converted from native form, the
// program folder, then "/tmp".
std::string LinkSession::TempFolder() const {
  if (!temp_folder_.empty()) return temp_folder_;
  if (const char* temp = std::getenv("TEMP"); temp != nullptr && *temp != '\0') {
    return FromNativePath(temp);
  }
  if (!program_dir_.empty()) return program_dir_;
  return "/tmp";
}

void LinkSession::ReportCommandError() {
  if (Hooks.OnCommandError) Hooks.OnCommandError(kCommandErrorText);
}

bool LinkSession::ConnectToServer(std::string_view host, std::uint16_t port, bool use_proxy,
                                  std::string_view proxy_host, std::uint16_t proxy_port) {
  // This guards against a second connect started from an event handler that ProcessEvents runs
  // while this connect waits.
  if (connecting_) {
    last_error_ = "a connect is already running";
    return false;
  }
  connecting_ = true;
  // A new connect always starts from a closed socket with compression off; only
  // NegotiateCompression turns compression on again.
  socket_.Close();
  compression_on_ = false;
  Status result;
  // The lambda refers to this frame's arguments and to result, so the wait below must last until
  // the posted work is done.
  const WorkerThread::Ticket ticket = worker_.Post(
      [&] { result = Connect(host, port, use_proxy, proxy_host, proxy_port); }, Hooks.WakeEvents);
  WaitProcessingEvents(worker_, ticket, Hooks.ProcessEvents, Limits.event_slice);
  connecting_ = false;
  // This is set on success too, from the Ok status's message.
  last_error_ = result.message();
  return result.ok();
}

Status LinkSession::Connect(std::string_view host, std::uint16_t port, bool use_proxy,
                            std::string_view proxy_host, std::uint16_t proxy_port) {
  // Through a proxy, the TCP connection goes to the proxy; host and port serve only the tunnel
  // request and the TLS server name.
  const std::string_view target_host = use_proxy ? proxy_host : host;
  const std::uint16_t target_port = use_proxy ? proxy_port : port;
  std::string unresolved;
  const auto address = ResolveHost(target_host, target_port, enable_ipv6_, &unresolved);
  if (!address) return Status::Error(unresolved);
  if (Status connected = socket_.Connect(*address, Limits.connect, cancel_); !connected) {
    return connected;
  }
  if (use_proxy) {
    if (Status tunnelled = ProxyExchange(host, port); !tunnelled) return tunnelled;
  }
  // TLS starts after the tunnel, so the handshake runs with the host through the proxy. Without a
  // TLS context the link stays plain even when use_ssl_ is set; RunLoginSequence refuses that case
  // before connecting.
  if (use_ssl_ && tls_context_) {
    // The server name goes out only for a name; an address is no name.
    const bool is_name = ClassifyHost(host, enable_ipv6_) == HostKind::Name;
    return socket_.StartTls(tls_context_.Get(), is_name ? host : std::string_view(),
                            Limits.handshake, Limits.handshake_step, cancel_);
  }
  return Status::Ok();
}

Status LinkSession::ProxyExchange(std::string_view host, std::uint16_t port) {
  if (!socket_.WriteAll(ProxyRequestText(host, port), Limits.io)) {
    return Status::Error("proxy: the request could not be sent");
  }
  ProxyAnswer answer;
  std::array<char, kProxyReadChunk> piece;
  for (;;) {
    // Any result other than Readable, such as a timeout or a cancel, closes the socket before the
    // error is returned.
    if (socket_.WaitReadable(Limits.io, cancel_) != TCustomWinSocket::WaitResult::Readable) {
      socket_.Close();
      return Status::Error("proxy: no answer");
    }
    const std::size_t n = socket_.Read({piece.data(), answer.NextReadSize()}, Limits.io);
    if (n == 0) return Status::Error("proxy: connection closed");
    // More loops back for another read; Complete leaves the socket open for TLS or the first
    // exchange.
    switch (answer.Add(std::string_view(piece.data(), n))) {
      case ProxyAnswer::State::Complete:
        return Status::Ok();
      case ProxyAnswer::State::TooLong:
        socket_.Close();
        return Status::Error("proxy: answer too long");
      case ProxyAnswer::State::More:
        break;
    }
  }
}

std::optional<Bytes> LinkSession::Exchange(std::string_view request, std::size_t reply_limit) {
  // The single request is wrapped as a one-part span.
  return Exchange(std::span(&request, 1), reply_limit);
}

std::optional<Bytes> LinkSession::Exchange(std::span<const std::string_view> parts,
                                           std::size_t reply_limit) {
  const bool compress = compression_on_;  // one setting for the request and its reply
  ExchangeSettings settings;
  // A negative wait setting counts as 0 ms; for example, -5 gives 0.
  settings.reply_wait = std::chrono::milliseconds(std::max<std::int32_t>(reply_wait_polls_, 0));
  settings.io = Limits.io;
  settings.compression = compress;
  // The caller's limit is capped, so a reply is never allowed past kMaxCommandBuffer.
  settings.reply_limit = std::min(reply_limit, kMaxCommandBuffer);

  std::optional<Bytes> reply;
  {
    // The exchange runs on worker_ under StoreLock::Files. The inner scope ends the exchange
    // object and the busy watch before the disconnect check below.
    TCommandClientThread exchange(worker_, socket_, locks_.Get(StoreLock::Files), cipher_, cancel_,
                                  parts, settings, Hooks.WakeEvents);
    BusyWatch busy(Hooks, Limits.busy_after);
    exchange.Wait(busy.ProcessEvents(), Limits.event_slice);
    if (exchange.Refused()) {
      ReportCommandError();  // too long to send, or zlib failed: nothing was sent
      return std::nullopt;
    }
    // A non-zero ReturnValue leaves nothing to decode; reply stays empty, and the socket check
    // below reports a closed link.
    if (exchange.ReturnValue() == 0) {
      Bytes buffer;
      if (exchange.Reply().Next(buffer) == FrameStatus::Ready) {
        reply = std::move(buffer);
      } else {
        ReportCommandError();  // the frame arrived whole but did not inflate
      }
    }
  }
  // This runs after every exchange, successful or not, so a socket closed by a failure or a cancel
  // reaches OnDisconnect.
  if (!socket_.IsOpen() && Hooks.OnDisconnect) Hooks.OnDisconnect();
  return reply;
}

bool LinkSession::SendCommand(std::int32_t code, std::span<std::uint8_t> buffer,
                              std::size_t request_length, std::size_t reply_capacity) {
  // A capacity of 0 lets the reply fill as much as the request used; a 772-byte login buffer sent
  // whole takes up to 772 reply bytes back.
  if (reply_capacity == 0) reply_capacity = request_length;
  // The request must at least hold the ResultCode slot, and neither length may pass the buffer's
  // end; the code is written only after these checks pass.
  if (request_length < kResultCodeSize || request_length > buffer.size() ||
      reply_capacity > buffer.size()) {
    return false;
  }
  StoreLE<std::int32_t>(buffer.data(), code);
  const auto reply =
      Exchange(std::string_view(reinterpret_cast<const char*>(buffer.data()), request_length),
               reply_capacity);
  if (!reply) return false;
  // A longer reply is cut at reply_capacity; a shorter one overwrites only its own length.
  std::memcpy(buffer.data(), reply->data(), std::min(reply->size(), reply_capacity));
  return true;
}

bool LinkSession::UploadFile(std::string_view server_path, std::string_view data, bool delete_file,
                             bool data_is_content) {
  // file owns the bytes read from disk, and content only views them, so file must live until the
  // exchange ends.
  FileContent file;
  std::string_view content;
  if (data_is_content) {
    content = data;
  } else if (!data.empty()) {
    file = ReadFileBytes(data);
    if (file.outcome != ReadOutcome::Read) return false;
    content = file.data;
  }
  const auto header = BuildUploadFileHeader(server_path, delete_file, content.size());
  if (!header) return false;
  const std::string_view parts[] = {header->View(), content};
  // Only the ResultCode is wanted from the reply.
  const auto reply = Exchange(parts, kResultCodeSize);
  return reply && ResultCodeOf(*reply) == 0;
}

std::optional<Bytes> LinkSession::DownloadFile(std::string_view server_path, bool as_text) {
  const auto request = BuildDownloadFileRequest(server_path);
  if (!request) return std::nullopt;
  auto reply = Exchange(request->View());
  if (!reply) return std::nullopt;
  auto content = ReplyContent(std::move(*reply));
  // A failed decode returns nothing in both modes. With as_text the bytes come back; otherwise the
  // result of writing them to a private temporary file in TempFolder() is returned.
  if (!content || as_text) return content;
  return WritePrivateTempFile(TempFolder(), *content);
}

std::optional<Bytes> LinkSession::ExtractLog(std::string_view from, std::string_view to,
                                             std::string_view filter, std::uint8_t flag) {
  const ExtractLogBuffer request = BuildExtractLogRequest(from, to, filter, flag);
  auto reply = Exchange(request.View());
  if (!reply) return std::nullopt;
  return ReplyContent(std::move(*reply));
}

bool LinkSession::DeleteFolderTree(std::string_view server_path, std::string_view owner) {
  const auto request = BuildDeleteFolderTreeRequest(server_path, owner);
  if (!request) return false;
  const auto reply = Exchange(request->View(), kResultCodeSize);
  return reply && ResultCodeOf(*reply) == 0;
}

bool LinkSession::NegotiateCompression() {
  NegotiateCompressionBuffer buffer = BuildNegotiateCompressionRequest(true);
  // The buffer's defaults apply: 8 bytes go out, and up to 8 come back into the same buffer.
  if (!SendCommand(buffer)) return false;
  const auto compress = ReadNegotiateCompressionReply(buffer);
  if (!compress) return false;
  // This is reached only with ResultCode 0; otherwise compression stays as ConnectToServer left
  // it, off.
  compression_on_ = *compress;
  return true;
}

bool LinkSession::CheckServerClosed() {
  // During a connect the worker owns the socket, and a closed socket has nothing to probe.
  if (connecting_ || !socket_.IsOpen()) return false;
  {
    // A failed try-lock means an exchange holds StoreLock::Files, so this returns at once instead
    // of waiting.
    std::unique_lock exchange(locks_.Get(StoreLock::Files), std::try_to_lock);
    if (!exchange.owns_lock()) return false;
    // Between exchanges the server sends nothing, so anything readable is
    // its end of stream, a reset, or a breach of the protocol.
    const std::atomic<bool> no_cancel{false};
    if (socket_.WaitReadable(std::chrono::milliseconds(1), no_cancel) !=
        TCustomWinSocket::WaitResult::Readable)
      return false;
    socket_.Close();
  }
  // OnDisconnect runs after the lock is released.
  if (Hooks.OnDisconnect) Hooks.OnDisconnect();
  return true;
}

}  // namespace corvanta
