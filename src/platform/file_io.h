#pragma once
// Whole-file reading and writing on Windows-form paths (see win_path.h).
//
// Reading tells "absent", "read" and "error" apart, so a file that exists
// but cannot be read is never mistaken for a missing one. Whole-file writes
// are atomic: the data goes to a temporary file in the same folder, which is
// flushed and renamed over the target, so a crash leaves the old file or the
// new one, never a torn one.

#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/bytes.h"
#include "platform/status.h"

namespace corvanta {

enum class ReadOutcome { Absent, Read, Error };

struct FileContent {
  ReadOutcome outcome = ReadOutcome::Absent;
  Bytes data;         // the bytes read when outcome is Read
  std::string error;  // what went wrong when outcome is Error
};

// Reads at most `max_bytes` from the start of the file. Files are opened
// as OpenPlainFile (beneath_open.h) opens them: a link as the file or as
// its folder, a FIFO or a device is an error.
FileContent ReadFileBytes(std::string_view path,
                          std::size_t max_bytes = std::numeric_limits<std::size_t>::max());

// The same for a file already opened (the descriptor is closed); an fd of
// -1 reports errno as the open's failure. `shown` names it in errors.
FileContent ReadOpenedFile(int fd, std::size_t max_bytes, const std::string& shown);

enum class FileSecrecy { Normal, Secret };  // Secret files are created with mode 0600

// Replaces the whole file atomically. A new file gets mode 0644 (0600 when
// secret); an existing file keeps its mode unless the write is secret.
Status WriteFileAtomic(std::string_view path, std::string_view data,
                       FileSecrecy secrecy = FileSecrecy::Normal);

// Within the lifetime of a DeferredFileSync, whole-file writes on this
// thread that create a new file skip their own flushes; Finish() then
// flushes each file system written to once. A batch of a thousand new files
// (an import writes a filter's condition, action and header files, then the
// list that names them) thus waits for the disk once instead of per file.
// Files that already exist are still flushed before they are replaced, so a
// crash before Finish can leave only a new file short, one that nothing
// names yet. Scopes do not nest: an inner one does nothing.
class DeferredFileSync {
 public:
  DeferredFileSync();
  ~DeferredFileSync();  // finishes when Finish was not called
  DeferredFileSync(const DeferredFileSync&) = delete;
  DeferredFileSync& operator=(const DeferredFileSync&) = delete;

  // Flushes what the deferred writes left; false when a flush failed (the
  // files may not be on disk).
  [[nodiscard]] bool Finish();
  // Called by the writes: keeps `folder_fd`'s file system to be flushed.
  void Remember(int folder_fd);

 private:
  bool active_ = false;
  std::vector<std::pair<std::uint64_t, int>> file_systems_;  // device -> an open folder on it
};

// The same for `name` in the open folder `folder_fd`; `shown` names the
// file in errors.
Status WriteFileAtomicAt(int folder_fd, const std::string& name, std::string_view data,
                         FileSecrecy secrecy, const std::string& shown);

// Creates the file only when it does not exist yet (used to claim unique
// names); false when it exists or cannot be created.
[[nodiscard]] bool CreateFileExclusive(std::string_view path);

bool FileExists(std::string_view path);    // a regular file (or a link to one)
bool FolderExists(std::string_view path);  // a folder (or a link to one)
bool PathExists(std::string_view path);    // anything, links not followed
// Creates one folder level; true when it exists afterwards.
[[nodiscard]] bool CreateFolder(std::string_view path);
// Removes a file (or a link itself), never anything through a link to its
// folder.
[[nodiscard]] bool RemoveFile(std::string_view path);
[[nodiscard]] bool RenameFile(std::string_view from, std::string_view to);

struct FileStamp {
  std::uint64_t size = 0;
  std::int64_t modified_ns = 0;  // modification time, nanoseconds since 1970
  std::uint64_t inode = 0;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
std::optional<FileStamp> StatFile(std::string_view path);

// Names of the entries of a folder (without "." and ".."), as Windows-form
// names; empty when the folder cannot be read.
std::vector<std::string> ListFolder(std::string_view path);

// Temporary files of whole-file writes: the target's name, ".tmp" and six
// letters or digits, made in the target's folder.
inline constexpr std::string_view kTempInfix = ".tmp";
inline constexpr std::size_t kTempSuffixLength = 6;
// Creates a new temporary file (mode 0600) for `name` in the open folder
// `folder_fd`; its name goes to `temp_name`. -1 with errno on failure.
int CreateTempBeside(int folder_fd, std::string_view name, std::string& temp_name);
// Whether `name` has the form of such a temporary file.
bool IsStoreTempName(std::string_view name);
// Removes the temporary files (regular files of that form) in `folder` not
// modified for `min_age`, which a killed writer left behind; returns how
// many. Younger ones may belong to a write still running in another program.
int RemoveStaleTempFiles(std::string_view folder, std::chrono::seconds min_age);

// Text lines of a file's bytes: split at CR LF, LF or CR; the line breaks
// are not part of the lines; a final line break does not add an empty line.
std::vector<std::string> SplitTextLines(std::string_view data);

}  // namespace corvanta
