#pragma once
// Service channels on Linux: Unix-domain sockets of type SOCK_SEQPACKET
// (one request or reply per packet) named after the channel, under the
// installation's run folder.
//
// Every connect, write and read has a deadline on the monotonic clock. A
// caller on the user-interface thread passes `process_events`: the waits
// are cut into slices and the events run between them, so a wedged, slow
// or closed service never freezes the window.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/bytes.h"

namespace corvanta {

struct ChannelLimits {
  std::chrono::milliseconds connect{2000};       // a full backlog is waited for this long
  std::chrono::milliseconds reply{2000};         // one reply packet
  std::chrono::milliseconds session_list{5000};  // a whole session list
  std::chrono::milliseconds slice{10};           // longest wait between process_events calls
};

enum class ChannelReply {
  None,         // a post: no reply is read
  Packet,       // one packet of at most kChannelReplyMax bytes (empty at end of file)
  CountedText,  // an i32 length and that many bytes (capped at kSessionListMax)
};

// Connects to the channel socket `path` (a native path), sends `request` as
// one packet and reads the reply of `shape`. Nothing when the channel is
// missing or refused, a deadline passed, the service closed the channel
// before a counted text was whole, or the announced length is out of range.
std::optional<Bytes> ChannelExchange(const std::string& path, std::string_view request,
                                     ChannelReply shape, const ChannelLimits& limits,
                                     const std::function<void()>& process_events = {});

// Whether `path` fits a Unix-domain socket address.
bool FitsSocketAddress(const std::string& path);

// The listening side, for the services (and the stand-in service).
class ChannelListener {
 public:
  ChannelListener() = default;
  ~ChannelListener();
  ChannelListener(const ChannelListener&) = delete;
  ChannelListener& operator=(const ChannelListener&) = delete;
  // Replaces a stale socket at `path` and listens there (owner and group). The
  // caller owns the channel's name (it holds the service's lock).
  bool Listen(const std::string& path);
  int fd() const { return fd_; }
  // Accepts one client (non-blocking, close-on-exec); -1 when none waits.
  int Accept();

 private:
  int fd_ = -1;
  std::string path_;
};

}  // namespace corvanta
