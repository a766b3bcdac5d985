#pragma once
// The server's message queues: TMessageQueue entries, the listing, the
// actions on queued messages and the start of a message.
//
// TMessageQueue, 1039 bytes (little-endian, text[N] slots of N+1 bytes):
//      0  256  text[255]  file name inside its folder
//    256  256  text[255]  "From: " value, decoded
//    512  256  text[255]  "To: " value, decoded
//    768  256  text[255]  "Subject: " value, decoded
//   1024    8  double     last write time, local, days since 1899-12-30
//   1032    4  i32        file size
//   1036    1  u8         QueueAction (0 in listings)
//   1037    1  u8         QueueFolderCode
//   1038    1  u8         1 = being sent (the name contains ".tm$")

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bytes.h"
#include "store/records/account_record.h"
#include "store/server_layout.h"

namespace corvanta {

enum class QueueFolderCode : std::uint8_t {
  Outgoing = 0,
  Incoming = 1,
  Retry = 2,
  AllQueues = 3,  // a request code only: folders 0, 2 and 1
  Mailbox = 4,
  Spam = 5,
};
enum class QueueAction : std::uint8_t { None = 0, Delete = 1, BounceBack = 2, SendNow = 3 };

struct TMessageQueue {
  static constexpr std::size_t kSize = 1039;
  std::string name, from, to, subject;  // each at most 255 characters
  double time = 0;
  std::int32_t size = 0;
  std::uint8_t action = 0;
  std::uint8_t folder = 0;
  std::uint8_t sending = 0;

  Bytes Encode() const;
  // The first 1039 bytes of `bytes` (which must hold them).
  static TMessageQueue Decode(std::string_view bytes);
  friend bool operator==(const TMessageQueue&, const TMessageQueue&) = default;
};
Bytes EncodeQueueEntries(const std::vector<TMessageQueue>& entries);
// floor(length / 1039) entries; extra bytes are ignored.
std::vector<TMessageQueue> DecodeQueueEntries(std::string_view bytes);

inline constexpr int kQueueListLimit = 2000;
inline constexpr std::size_t kMessageStartBytes = 31744;

// Finds the account an address delivers to (cache allowed).
using QueueAccountLookup = std::function<std::optional<AccountRecord>(std::string_view address)>;

class MessageQueue {
 public:
  // `layout` and the lookup must outlive the object.
  MessageQueue(const ServerLayout& layout, QueueAccountLookup lookup);

  // The folder of a code (Windows form, trailing backslash); nothing for
  // code 3, an unknown code, or codes 4 and 5 without an account.
  std::optional<std::string> QueueFolder(std::uint8_t code, std::string_view address) const;
  // Up to `limit` entries of the request code's folders (3: 0, 2, 1). The
  // directory read stops as soon as the limit is reached.
  std::vector<TMessageQueue> ListQueue(int limit, std::uint8_t code,
                                       std::string_view address) const;
  // Applies each entry's action in order; failures are skipped. Only
  // Delete is taken for folders 1, 4 and 5.
  void ApplyQueueActions(const std::vector<TMessageQueue>& entries, std::string_view address) const;

 private:
  const ServerLayout& layout_;
  QueueAccountLookup lookup_;
};

// The first 31744 bytes of a file (Windows-form path); "" when it cannot
// be read.
std::string ReadMessageStart(std::string_view path);

// The value of header `name` ("From: ") in the text of a message's head:
// the first line that starts with it (letter case aside), its folded
// continuation lines appended without their first character, trimmed and
// RFC 2047-decoded. Reading stops at an empty line, after 2048 lines or
// 65535 bytes.
std::string ReadHeaderValue(std::string_view head, std::string_view name);

// Names of the queue actions. A file name is confined to its folder:
// nothing for names with "/", "\" or "..".
bool IsQueueFileName(std::string_view name);
// "q1-1234_3.tmp" -> "q1-<packed>_129.tmp"; `packed` is the local time as
// a packed file-system date-time.
std::string BounceName(std::string_view name, std::uint32_t packed);
// "q7-1234_2.tmp" -> "q7.tmp"; nothing when the name has no "-".
std::optional<std::string> SendNowName(std::string_view name);
// The packed date-time of the local time now.
std::uint32_t PackedLocalNow();

// "Created On": "yyyy-mm-dd hh:nn"; "" for a time that is no date.
std::string FormatQueueTime(double time);

}  // namespace corvanta
