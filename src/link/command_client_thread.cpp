#include "link/command_client_thread.h"

#include <algorithm>
#include <exception>

namespace corvanta {

namespace {
// Until the length prefix is known, small replies are read in small pieces.
constexpr std::size_t kHeaderReadChunk = 255;
}  // namespace

TCommandClientThread::TCommandClientThread(WorkerThread& worker, TCustomWinSocket& socket,
                                           std::recursive_mutex& files_lock,
                                           const LinkCipher& cipher,
                                           const std::atomic<bool>& cancel,
                                           std::span<const std::string_view> request,
                                           const ExchangeSettings& settings,
                                           std::function<void()> on_finish)
    : worker_(worker),
      socket_(socket),
      files_lock_(files_lock),
      cancel_(cancel),
      cipher_(cipher),
      request_(request),
      settings_(settings),
      decoder_(cipher) {
  decoder_.SetCompression(settings_.compression);
  decoder_.SetBufferLimit(settings_.reply_limit);
  ticket_ = worker_.Post([this] { Execute(); }, std::move(on_finish));
}

TCommandClientThread::~TCommandClientThread() {
  worker_.Wait(ticket_);
}

void TCommandClientThread::Wait(const std::function<void()>& process_events,
                                std::chrono::milliseconds slice) {
  WaitProcessingEvents(worker_, ticket_, process_events, slice);
}

void TCommandClientThread::Execute() {
  std::lock_guard lock(files_lock_);
  if (!socket_.IsOpen()) return;
  try {
    if (Send() && Receive()) return_value_ = 0;
  } catch (const std::exception&) {
    // No memory for the reply, or another failure in the middle of the
    // exchange: the stream cannot be kept in step.
    socket_.Close();
  }
}

bool TCommandClientThread::Send() {
  const FrameWriteResult sent =
      WriteFrame(request_, settings_.compression, cipher_,
                 [this](std::string_view piece) { return socket_.WriteAll(piece, settings_.io); });
  if (sent == FrameWriteResult::Refused) refused_ = true;
  // A frame cut short leaves the stream out of step.
  if (sent == FrameWriteResult::WriteFailed) socket_.Close();
  return sent == FrameWriteResult::Written;
}

bool TCommandClientThread::Receive() {
  Bytes work;  // sized once, by the first read that needs it
  for (;;) {
    if (!socket_.IsOpen()) return false;
    if (socket_.WaitReadable(settings_.reply_wait, cancel_) !=
        TCustomWinSocket::WaitResult::Readable) {
      socket_.Close();
      return false;
    }
    const std::size_t wanted = decoder_.BytesWanted();
    const std::size_t chunk = std::min(
        wanted, decoder_.Buffered() < kFrameLengthSize ? kHeaderReadChunk : kReplyReadChunk);
    if (work.size() < chunk) work.resize(chunk);
    const std::size_t n = socket_.Read({work.data(), chunk}, settings_.io);
    if (n == 0) return false;  // Read closed the socket
    decoder_.Feed(std::string_view(work.data(), n));
    if (decoder_.broken()) {
      // A length below 5 or above the limit: the stream is out of step.
      socket_.Close();
      return false;
    }
    if (decoder_.BytesWanted() == 0) return true;
  }
}

}  // namespace corvanta
