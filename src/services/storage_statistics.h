#pragma once
// StorageStatistics: the volume figures of the server, one domain and one
// account, and the walk that counts message files for them.
//
// The 84-byte record (little-endian), the reply of CmdGetStorageStatistics
// at offset 260:
//    0 i32 domains               4 i32 user accounts        8 i32 mail files
//   12 i32 queue files          16 i64 mail bytes          24 i64 free bytes
//   32 i64 queue bytes          40 i32 domain users        44 i32 domain files
//   48 i64 domain bytes         56 i64 copy of 16          64 i32 account files
//   68 i64 account bytes        76 i64 bytes of the account's domain
// Message files are files whose name contains ".imap" or ".tmp", in a
// folder and every sub-folder below it.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/bytes.h"
#include "store/records/account_record.h"
#include "store/storage/store.h"

namespace corvanta {

struct StorageStatistics {
  static constexpr std::size_t kSize = 84;
  std::int32_t domains = 0, users = 0, mail_files = 0, queue_files = 0;
  std::int64_t mail_bytes = 0, free_bytes = 0, queue_bytes = 0;
  std::int32_t domain_users = 0, domain_files = 0;
  std::int64_t domain_bytes = 0, domain_whole = 0;
  std::int32_t account_files = 0;
  std::int64_t account_bytes = 0, account_domain_bytes = 0;

  Bytes Encode() const;
  // The first 84 bytes; nothing when shorter.
  static std::optional<StorageStatistics> Decode(std::string_view bytes);
  friend bool operator==(const StorageStatistics&, const StorageStatistics&) = default;
};

// Called now and then during a walk with the files seen so far; returning
// false cancels the walk.
using StorageWalkProgress = std::function<bool(std::int64_t files_seen)>;

struct MessageFileCount {
  std::int64_t files = 0;
  std::int64_t bytes = 0;
};
// Counts the message files below the native folder `folder`. Symbolic
// links are never followed (neither to files nor to folders); unreadable
// folders count as empty. Nothing when `progress` cancelled.
std::optional<MessageFileCount> CountMessageFiles(const std::string& folder,
                                                  const StorageWalkProgress& progress = {});
// The same below an open folder; takes ownership of `folder_fd`.
MessageFileCount CountMessageFilesAt(int folder_fd);

// Free bytes available to the caller on the volume of the native path
// (its nearest existing ancestor); 0 when unknown.
std::int64_t FreeBytesOnVolume(const std::string& native_path);

// ComputeStorageStatistics: the record for `domain` and `address` (each
// may be empty: no such figures). `lookup` finds the account an address
// delivers to. Nothing when cancelled.
using AccountLookup = std::function<std::optional<AccountRecord>(std::string_view address)>;
std::optional<StorageStatistics> ComputeStorageStatistics(Store& store, std::string_view domain,
                                                          std::string_view address,
                                                          const AccountLookup& lookup,
                                                          const StorageWalkProgress& progress = {});

// "512.00kB", "0.50MB", "0.50GB": kB up to 524288 bytes, GB above 536870912.
std::string FormatStorageSize(std::int64_t bytes);
// The queue and log size text: MB above 1048576 bytes, else kB.
std::string FormatQueueSize(std::int64_t bytes);

// The pie of a volume panel: the used share p in percent (0..100, half to
// even) after whole 0 -> 1 and part > whole -> whole.
int PiePercent(std::int64_t part, std::int64_t whole);
// " 37%  "
std::string PieLabel(int percent);

}  // namespace corvanta
