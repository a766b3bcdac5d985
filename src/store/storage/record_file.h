#pragma once
// Files of fixed-size records, each scrambled by itself with phase 0:
// "users.cfg" (account records) and "remote.cfg" (remote accounts).
//
// The position of a record in the file is its index. A torn tail shorter
// than one record is not a record: it is neither counted nor returned, but
// its bytes are kept: appends and deletions, which would overwrite or drop
// them, are refused with TornTailMessage until the file is repaired. The
// files hold passwords, so they are created with mode 0600 and a looser
// file is tightened by its next write. Single records are written in place (the
// server's services read these files concurrently); deletions copy every
// other record into "<file>.tmp" and rename that over the file, so a reader
// sees the old file or the new one, never a partial one. Callers hold StoreLock::Files
// of the store around every change.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/bytes.h"
#include "platform/file_io.h"
#include "platform/file_system.h"
#include "platform/status.h"

namespace corvanta {

// What the store says about a file that ends in `torn_bytes` bytes that are
// no whole record.
std::string TornTailMessage(std::string_view path, std::size_t torn_bytes);

// Number of whole records; nullopt when the file is missing or unreadable.
std::optional<std::int64_t> CountRecords(std::string_view path, std::size_t record_size);

// Reads and descrambles record `index`. Absent when the file or the record
// does not exist, Error when the file cannot be read.
ReadOutcome ReadRecordAt(std::string_view path, std::int64_t index, std::size_t record_size,
                         Bytes& record);

struct RecordWrite {
  std::int64_t index = -1;  // where the record went
  bool appended = false;    // true when it was added at the end
};
// Writes `record` (unscrambled; scrambled on the way out) at `index`, or at
// the end when index is -1 or equals the number of records. The file is
// created when missing. An index beyond the end, or an append to a file
// with a torn tail, fails and changes nothing. A write that fails part-way
// is undone: an append is cut off again, a replaced record is written back.
// The writes go through `files`.
Status WriteRecordAt(FileSystem& files, std::string_view path, std::int64_t index,
                     std::string_view record, RecordWrite* result = nullptr);

// Removes record `index` by copying every other record into path + ".tmp"
// and renaming it over the file. `removed` (when given) receives the
// descrambled record after the replacement succeeded. An index out of range
// or a torn tail fails and changes nothing; so does a failed copy or
// rename. The writes, the rename and the removal of a failed copy go
// through `files`.
Status DeleteRecordAt(FileSystem& files, std::string_view path, std::int64_t index,
                      std::size_t record_size,
                      const std::function<void(const Bytes&)>& removed = nullptr);

// Removes every record of `indexes` (any order; duplicates count once) in
// one copy and rename, giving the bytes that deleting them one by one
// would give. `removed` receives each removed record, in file order, after
// the replacement succeeded. An index out of range fails and changes
// nothing; so does everything DeleteRecordAt refuses. No index: nothing
// happens.
Status DeleteRecordsAt(FileSystem& files, std::string_view path,
                       std::span<const std::int64_t> indexes, std::size_t record_size,
                       const std::function<void(const Bytes&)>& removed = nullptr);

// Adds records at the end of a file a chunk at a time, for a caller that
// adds thousands (an import). Open learns the number of records, creating
// the file when missing; Add keeps a scrambled copy and returns the
// position the record gets; Flush writes what was kept in one write at the
// end. The file is open only within Open and Flush. Flush first checks that
// the file still holds the records it held, so the positions Add returned
// are the ones the records get: a file changed in between, or a write that
// fails, loses the kept records and leaves the file as it was (a part
// written is cut off again). Open refuses a file with a torn tail, as
// WriteRecordAt refuses an append to it. The bytes written are the ones
// WriteRecordAt would write record by record. Callers hold
// StoreLock::Files of the store around Open and Flush.
class RecordAppender {
 public:
  Status Open(std::string_view path, std::size_t record_size);
  bool IsOpen() const { return record_size_ != 0; }
  // `record` is unscrambled and record_size long.
  std::int64_t Add(std::string_view record);
  // Records in the file and kept: the position of the next Add.
  std::int64_t Count() const { return count_ + static_cast<std::int64_t>(Kept()); }
  std::size_t Kept() const { return record_size_ == 0 ? 0 : kept_.size() / record_size_; }
  // Kept records are flushed within a DeferredFileSync as WriteRecordAt
  // flushes its appends. Nothing kept: nothing happens.
  Status Flush(FileSystem& files);

 private:
  std::string path_;
  std::size_t record_size_ = 0;
  std::int64_t count_ = 0;  // records in the file
  std::string kept_;        // scrambled records not written yet
};

// Sequential reader with its own buffer, for walks over large files.
class RecordFileReader {
 public:
  RecordFileReader() = default;
  ~RecordFileReader();
  RecordFileReader(const RecordFileReader&) = delete;
  RecordFileReader& operator=(const RecordFileReader&) = delete;

  // Opens read-only; false when the file cannot be opened.
  bool Open(std::string_view path, std::size_t record_size);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  // Number of whole records when the file was opened.
  std::int64_t Count() const { return count_; }
  // Bytes after the last whole record when the file was opened.
  std::size_t TornBytes() const { return torn_bytes_; }
  // Index the next Next() returns.
  std::int64_t Position() const { return next_index_; }
  // Positions the reader so that Next() returns record `index`.
  void Seek(std::int64_t index);
  // The next record, descrambled; false at the end or on a read error.
  bool Next(Bytes& record);
  // The next record as stored (still scrambled), without a copy: the view
  // points into the reader's buffer and is valid until the next call of
  // Next, NextScrambled, Seek or Close. False at the end or on a read error.
  bool NextScrambled(std::string_view& record);
  bool Failed() const { return failed_; }

 private:
  bool Fill();

  int fd_ = -1;
  std::size_t record_size_ = 0;
  std::int64_t count_ = 0;
  std::size_t torn_bytes_ = 0;
  std::int64_t next_index_ = 0;
  std::string buffer_;
  std::size_t buffer_pos_ = 0;
  std::size_t buffer_len_ = 0;
  bool failed_ = false;
};

}  // namespace corvanta
