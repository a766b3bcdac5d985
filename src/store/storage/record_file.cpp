/*
 * Reads, replaces, appends and deletes fixed-size scrambled records, deriving the record count and
 * torn tail from the file size on every call. Each free function opens its own descriptor and
 * closes it before returning, so no descriptor outlives a call. Writes and deletions refuse an
 * append or a copy over a torn tail, tighten the mode, and go through FileSystem. A part-way
 * failure is undone where possible. RecordAppender keeps scrambled records in memory between Open
 * and Flush and checks the count is unchanged before writing. RecordFileReader holds one
 * descriptor and a buffer of up to kCopyChunkRecords records across calls.
 */
#include "store/storage/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/beneath_open.h"
#include "platform/deferred_flush.h"
#include "platform/file_io.h"
#include "platform/win_path.h"
#include "store/settings/scramble.h"

namespace corvanta {

namespace {

// Records per buffer, both for the copy in DeleteRecordsAt and for RecordFileReader; with 100-byte
// records a buffer is 25 600 bytes.
constexpr std::size_t kCopyChunkRecords = 256;

// Reads errno, so callers build the message before a close that could change it.
std::string Describe(const char* what, const std::string& native) {
  return std::string(what) + " \"" + native + "\": " + std::strerror(errno);
}

// pread leaves the file offset alone; EINTR is retried, and end of file stops early with true, so
// callers must compare `got` with the size they asked for.
bool ReadFully(int fd, char* data, std::size_t size, off_t offset, std::size_t& got) {
  got = 0;
  while (got < size) {
    const ssize_t n = ::pread(fd, data + got, size - got, offset + static_cast<off_t>(got));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

// -1 when fstat fails or the record size is 0; a 1050-byte file of 100-byte records gives 10.
std::int64_t WholeRecords(int fd, std::size_t record_size) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || record_size == 0) return -1;
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(st.st_size) / record_size);
}

// Bytes after the last whole record; 0 when the size cannot be read.
std::size_t TornTail(int fd, std::size_t record_size) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || record_size == 0) return 0;
  // A 1050-byte file of 100-byte records gives 50 torn bytes.
  return static_cast<std::size_t>(static_cast<std::uint64_t>(st.st_size) % record_size);
}

// These files hold passwords: only the owner may read them. A file created
// before that rule is tightened by its next write.
constexpr mode_t kPrivateMode = 0600;
// Nothing changes when no group or other bit is set; otherwise only the owner bits stay, so 0644
// becomes 0600.
bool MakePrivate(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return false;
  return (st.st_mode & 077) == 0 || ::fchmod(fd, st.st_mode & 0700) == 0;
}

}  // namespace

// The path is shown in native form, as the other messages here show it.
std::string TornTailMessage(std::string_view path, std::size_t torn_bytes) {
  return "\"" + NativePath(path) + "\" ends in " + std::to_string(torn_bytes) +
         " bytes that are no whole record; records can be changed, but none added or removed, "
         "until the file is repaired";
}

// The file is opened only for its size; a record size of 0 also yields nullopt, through
// WholeRecords.
std::optional<std::int64_t> CountRecords(std::string_view path, std::size_t record_size) {
  const int fd = OpenPlainFile(NativePath(path), O_RDONLY);
  if (fd < 0) return std::nullopt;
  const std::int64_t count = WholeRecords(fd, record_size);
  ::close(fd);
  if (count < 0) return std::nullopt;
  return count;
}

// A missing file or a missing folder on the way gives Absent, any other open failure Error.
ReadOutcome ReadRecordAt(std::string_view path, std::int64_t index, std::size_t record_size,
                         Bytes& record) {
  const int fd = OpenPlainFile(NativePath(path), O_RDONLY);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? ReadOutcome::Absent : ReadOutcome::Error;
  const std::int64_t count = WholeRecords(fd, record_size);
  if (index < 0 || index >= count) {
    ::close(fd);
    // An index outside [0, count) is Absent, unless the size could not be read at all.
    return count < 0 ? ReadOutcome::Error : ReadOutcome::Absent;
  }
  record.assign(record_size, '\0');
  std::size_t got = 0;
  const bool ok = ReadFully(fd, record.data(), record_size,
                            static_cast<off_t>(index) * static_cast<off_t>(record_size), got);
  ::close(fd);
  // A short read means the file shrank since fstat; the record is not returned.
  if (!ok || got != record_size) return ReadOutcome::Error;
  // ScrambleRecord with phase 0 turns the stored bytes back into the plain record, in place.
  ScrambleRecord(std::span(reinterpret_cast<std::uint8_t*>(record.data()), record.size()), 0);
  return ReadOutcome::Read;
}

// The record size is taken from record.size(), so every write must use the file's size.
Status WriteRecordAt(FileSystem& files, std::string_view path, std::int64_t index,
                     std::string_view record, RecordWrite* result) {
  const std::string native = NativePath(path);
  const int fd = OpenPlainFile(native, O_RDWR | O_CREAT, kPrivateMode);
  if (fd < 0) return Status::Error(StatusCode::IoError, Describe("Cannot open", native));
  const std::int64_t count = WholeRecords(fd, record.size());
  // With 10 records, -1 and 0 to 10 are accepted; 11 or -2 is Invalid, and an unreadable size is
  // IoError.
  if (count < 0 || index < -1 || index > count) {
    ::close(fd);
    return Status::Error(count < 0 ? StatusCode::IoError : StatusCode::Invalid,
                         count < 0
                             ? Describe("Cannot read", native)
                             : "Record " + std::to_string(index) + " is beyond the end of \"" +
                                   native + "\" (" + std::to_string(count) + " records)");
  }
  const std::int64_t target = index == -1 ? count : index;
  // An append would overwrite the torn tail: those bytes are someone's.
  if (const std::size_t torn = TornTail(fd, record.size()); target == count && torn != 0) {
    ::close(fd);
    return Status::Error(StatusCode::Corrupt, TornTailMessage(path, torn));
  }
  if (!MakePrivate(fd)) {
    const std::string failure = Describe("Cannot restrict", native);
    ::close(fd);
    return Status::Error(StatusCode::IoError, failure);
  }
  const Bytes scrambled = ScrambledCopy(record, 0);
  const off_t offset = static_cast<off_t>(target) * static_cast<off_t>(record.size());
  // The bytes being replaced, to be written back when the write fails
  // part-way and leaves a record that is half old, half new.
  Bytes replaced;
  std::size_t got = 0;
  // Only a replacement has old bytes to save; an append undoes by truncation.
  if (target < count) {
    replaced.assign(record.size(), '\0');
    if (!ReadFully(fd, replaced.data(), replaced.size(), offset, got) || got != replaced.size()) {
      const std::string failure = Describe("Cannot read", native);
      ::close(fd);
      return Status::Error(StatusCode::IoError, failure);
    }
  }
  // Records appended within a DeferredFileSync (an import adds thousands)
  // are flushed once, by its Finish; a record replaced in place is flushed
  // at once, as a whole file that is replaced is.
  const bool appended = target == count;
  // An append is synced here only when DeferFlush declines it; a replacement always gets
  // fdatasync.
  const bool ok = files.WriteAt(fd, scrambled, offset) &&
                  ((appended && DeferFlush(fd)) || ::fdatasync(fd) == 0);
  const std::string failure = ok ? std::string() : Describe("Cannot write", native);
  if (!ok) {
    // Best effort: when this fails as well the error above is still the
    // one reported, and the file is no worse than the failed write left it.
    const bool undone =
        target == count ? ::ftruncate(fd, offset) == 0 : files.WriteAt(fd, replaced, offset);
    static_cast<void>(undone);
  }
  ::close(fd);
  if (!ok) return Status::Error(StatusCode::IoError, failure);
  // `result` is filled only on success.
  if (result) *result = RecordWrite{target, target == count};
  return Status::Ok();
}

Status DeleteRecordAt(FileSystem& files, std::string_view path, std::int64_t index,
                      std::size_t record_size, const std::function<void(const Bytes&)>& removed) {
  // A one-element array lets the single deletion share the batch path.
  const std::int64_t indexes[] = {index};
  return DeleteRecordsAt(files, path, indexes, record_size, removed);
}

Status DeleteRecordsAt(FileSystem& files, std::string_view path,
                       std::span<const std::int64_t> indexes_in, std::size_t record_size,
                       const std::function<void(const Bytes&)>& removed) {
  const std::string native = NativePath(path);
  // Sorting and removing duplicates turns {5, 2, 5} into {2, 5}; the copy loop needs ascending
  // order.
  std::vector<std::int64_t> indexes(indexes_in.begin(), indexes_in.end());
  std::sort(indexes.begin(), indexes.end());
  indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
  if (indexes.empty()) return Status::Ok();
  std::string name;
  // The file, the temporary copy and the rename are all reached through this one folder descriptor
  // and `name`.
  const int folder = OpenParentFolder(native, name);
  if (folder < 0) return Status::Error(StatusCode::IoError, Describe("Cannot open", native));
  const int in = OpenPlainFileBeneath(folder, name, O_RDONLY);
  if (in < 0) {
    const std::string message = Describe("Cannot open", native);
    ::close(folder);
    return Status::Error(StatusCode::IoError, message);
  }
  const std::int64_t count = WholeRecords(in, record_size);
  // Sorted, only the first and last index need checking; the message names the negative one first,
  // else the largest.
  if (indexes.front() < 0 || indexes.back() >= count) {
    ::close(in);
    ::close(folder);
    const std::int64_t bad = indexes.front() < 0 ? indexes.front() : indexes.back();
    return Status::Error(StatusCode::NotFound,
                         "Record " + std::to_string(bad) + " does not exist in \"" + native + "\"");
  }
  // The copy holds whole records only: it would drop the torn tail.
  if (const std::size_t torn = TornTail(in, record_size); torn != 0) {
    ::close(in);
    ::close(folder);
    return Status::Error(StatusCode::Corrupt, TornTailMessage(path, torn));
  }
  std::string temp;
  const int out = CreateTempBeside(folder, name, temp);
  // The copy is made private before any record is written into it.
  if (out < 0 || ::fchmod(out, kPrivateMode) != 0) {
    const std::string message = Describe("Cannot create a temporary file for", native);
    if (out >= 0) {
      ::close(out);
      (void)files.RemoveAt(folder, temp, false);  // the failure above is the one reported
    }
    ::close(in);
    ::close(folder);
    return Status::Error(StatusCode::IoError, message);
  }

  // Every kept record is copied once, in runs between the removed ones.
  std::vector<Bytes> removed_records;
  removed_records.reserve(indexes.size());
  std::string chunk(kCopyChunkRecords * record_size, '\0');
  off_t write_offset = 0;
  bool ok = true;
  std::size_t next_removed = 0;
  for (std::int64_t first = 0; ok && first < count;
       first += static_cast<std::int64_t>(kCopyChunkRecords)) {
    const std::int64_t n = std::min<std::int64_t>(kCopyChunkRecords, count - first);
    std::size_t got = 0;
    const std::size_t want = static_cast<std::size_t>(n) * record_size;
    ok = ReadFully(in, chunk.data(), want, static_cast<off_t>(first * record_size), got) &&
         got == want;
    if (!ok) break;
    const std::string_view block(chunk.data(), want);
    std::size_t kept_from = 0;  // start of the run of kept records in the block
    // Writes the run of kept bytes [kept_from, until) of this block at write_offset and moves
    // write_offset past it.
    auto flush = [&](std::size_t until) {
      if (until > kept_from) {
        ok = ok && files.WriteAt(out, block.substr(kept_from, until - kept_from), write_offset);
        write_offset += static_cast<off_t>(until - kept_from);
      }
    };
    // With 10-byte records and index 3 in the block starting at 0: bytes 0 to 30 are written, 30
    // to 40 saved as removed, and kept_from becomes 40. Indexes past this block wait for the next
    // one, since next_removed carries over.
    while (next_removed < indexes.size() && indexes[next_removed] < first + n) {
      const std::size_t cut = static_cast<std::size_t>(indexes[next_removed] - first) * record_size;
      flush(cut);
      removed_records.emplace_back(block.substr(cut, record_size));
      kept_from = cut + record_size;
      ++next_removed;
    }
    flush(want);
  }
  const std::string failure = ok ? std::string() : Describe("Cannot copy", native);
  // The copy is synced before the rename, so the renamed file holds every record.
  ok = ok && ::fsync(out) == 0;
  ::close(in);
  if (::close(out) != 0) ok = false;
  // The complete copy replaces the file in one step; a failed copy leaves
  // the file as it was.
  const bool replaced = ok && files.RenameAt(folder, temp, name);
  const std::string replace_failure = replaced ? std::string() : Describe("Cannot replace", native);
  // A copy left behind is a temporary file RemoveStaleTempFiles removes.
  if (!replaced) (void)files.RemoveAt(folder, temp, false);
  ::close(folder);
  // A failed copy keeps its own message; a copy that succeeded but failed to sync or close reports
  // "Cannot write".
  if (!ok)
    return Status::Error(StatusCode::IoError,
                         failure.empty() ? Describe("Cannot write", native) : failure);
  if (!replaced) return Status::Error(StatusCode::IoError, replace_failure);
  // Records are handed over only after the rename, descrambled in place, in ascending file order.
  if (removed) {
    for (Bytes& record : removed_records) {
      ScrambleRecord(std::span(reinterpret_cast<std::uint8_t*>(record.data()), record.size()), 0);
      removed(record);
    }
  }
  return Status::Ok();
}

// State is reset first, so a failed Open leaves IsOpen false; a record size of 0 fails through
// WholeRecords as IoError.
Status RecordAppender::Open(std::string_view path, std::size_t record_size) {
  path_ = std::string(path);
  record_size_ = 0;
  count_ = 0;
  kept_.clear();
  const std::string native = NativePath(path);
  const int fd = OpenPlainFile(native, O_RDWR | O_CREAT, kPrivateMode);
  if (fd < 0) return Status::Error(StatusCode::IoError, Describe("Cannot open", native));
  const std::int64_t count = WholeRecords(fd, record_size);
  const std::size_t torn = TornTail(fd, record_size);
  const std::string failure = count < 0 ? Describe("Cannot read", native) : std::string();
  ::close(fd);
  if (count < 0) return Status::Error(StatusCode::IoError, failure);
  // An append would overwrite the torn tail: those bytes are someone's.
  if (torn != 0) return Status::Error(StatusCode::Corrupt, TornTailMessage(path, torn));
  // The record size is set only here, which is what marks the appender open.
  record_size_ = record_size;
  count_ = count;
  return Status::Ok();
}

// The position is the count before this record: with 10 records in the file and 2 kept, it returns
// 12. Only the appended bytes are scrambled.
std::int64_t RecordAppender::Add(std::string_view record) {
  const std::int64_t position = Count();
  const std::size_t at = kept_.size();
  kept_.append(record);
  ScrambleRecord(std::span(reinterpret_cast<std::uint8_t*>(kept_.data() + at), record.size()), 0);
  return position;
}

Status RecordAppender::Flush(FileSystem& files) {
  if (kept_.empty()) return Status::Ok();
  std::string& kept = kept_;
  // Written or lost: either way no longer kept; the buffer is used again.
  struct Emptied {
    std::string& kept;
    ~Emptied() { kept.clear(); }
  } emptied{kept_};
  const std::string native = NativePath(path_);
  const int fd = OpenPlainFile(native, O_RDWR | O_CREAT, kPrivateMode);
  if (fd < 0) return Status::Error(StatusCode::IoError, Describe("Cannot open", native));
  const std::int64_t count = WholeRecords(fd, record_size_);
  const std::size_t torn = TornTail(fd, record_size_);
  Status refused;
  // The refusals are checked in order: unreadable size, then torn tail, then a changed count, then
  // the mode.
  if (count < 0) {
    refused = Status::Error(StatusCode::IoError, Describe("Cannot read", native));
  } else if (torn != 0) {
    refused = Status::Error(StatusCode::Corrupt, TornTailMessage(path_, torn));
  } else if (count != count_) {
    // The positions handed out would name other records.
    refused = Status::Error(StatusCode::Refused,
                            "\"" + native + "\" was changed by someone else while " +
                                std::to_string(kept.size() / record_size_) +
                                " records were being added to it; they were not added");
  } else if (!MakePrivate(fd)) {
    refused = Status::Error(StatusCode::IoError, Describe("Cannot restrict", native));
  }
  if (!refused.ok()) {
    ::close(fd);
    return refused;
  }
  // count_ was just checked against the file, so this offset is the current end of the file.
  const off_t offset = static_cast<off_t>(count_) * static_cast<off_t>(record_size_);
  const bool ok = files.WriteAt(fd, kept, offset) && (DeferFlush(fd) || ::fdatasync(fd) == 0);
  const std::string failure = ok ? std::string() : Describe("Cannot write", native);
  // Best effort, as in WriteRecordAt: the error above is the one reported.
  if (!ok) {
    // Truncating to `offset` restores the size the file had before the write.
    const bool undone = ::ftruncate(fd, offset) == 0;
    static_cast<void>(undone);
  }
  ::close(fd);
  if (!ok) return Status::Error(StatusCode::IoError, failure);
  // count_ advances by the records written, so Count() stays the same once the guard empties
  // kept_.
  count_ += static_cast<std::int64_t>(kept.size() / record_size_);
  return Status::Ok();
}

RecordFileReader::~RecordFileReader() {
  Close();
}

// A previous file is closed first; count and torn tail are fixed at open and not updated later.
bool RecordFileReader::Open(std::string_view path, std::size_t record_size) {
  Close();
  if (record_size == 0) return false;
  fd_ = OpenPlainFile(NativePath(path), O_RDONLY);
  if (fd_ < 0) return false;
  record_size_ = record_size;
  count_ = WholeRecords(fd_, record_size);
  torn_bytes_ = TornTail(fd_, record_size);
  if (count_ < 0) {
    Close();
    return false;
  }
  ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
  buffer_.resize(record_size * kCopyChunkRecords);
  return true;
}

// Resets every position, but keeps record_size_ and the buffer for the next Open.
void RecordFileReader::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  count_ = 0;
  torn_bytes_ = 0;
  next_index_ = 0;
  buffer_pos_ = buffer_len_ = 0;
  failed_ = false;
}

// A negative index starts at 0; emptying the buffer makes the next read refill from the new index.
void RecordFileReader::Seek(std::int64_t index) {
  next_index_ = index < 0 ? 0 : index;
  buffer_pos_ = buffer_len_ = 0;
}

// Reads up to kCopyChunkRecords records from next_index_. A read error sets failed_; a short read
// from a shrunk file is cut to whole records, so 2550 bytes of 100-byte records keep 2500, and 0
// ends without failed_.
bool RecordFileReader::Fill() {
  const std::int64_t left = count_ - next_index_;
  if (left <= 0) return false;
  const std::size_t want =
      static_cast<std::size_t>(std::min<std::int64_t>(left, kCopyChunkRecords)) * record_size_;
  std::size_t got = 0;
  if (!ReadFully(fd_, buffer_.data(), want,
                 static_cast<off_t>(next_index_) * static_cast<off_t>(record_size_), got)) {
    failed_ = true;
    return false;
  }
  buffer_pos_ = 0;
  buffer_len_ = got - got % record_size_;  // the file may have shrunk since it was opened
  return buffer_len_ > 0;
}

// Copies the stored bytes and descrambles the copy, leaving the buffer scrambled.
bool RecordFileReader::Next(Bytes& record) {
  std::string_view stored;
  if (!NextScrambled(stored)) return false;
  record.assign(stored);
  ScrambleRecord(std::span(reinterpret_cast<std::uint8_t*>(record.data()), record.size()), 0);
  return true;
}

bool RecordFileReader::NextScrambled(std::string_view& record) {
  // Past the count taken at open, the reader stops even if the file has grown since.
  if (fd_ < 0 || next_index_ >= count_) return false;
  if (buffer_pos_ >= buffer_len_ && !Fill()) return false;
  record = std::string_view(buffer_.data() + buffer_pos_, record_size_);
  buffer_pos_ += record_size_;
  ++next_index_;
  return true;
}

}  // namespace corvanta
