/*
 * Implements whole-file reading and writing with POSIX descriptors on native paths. Reads pass
 * through ReadOpenedFile. Writes pass through WritePiecesAt: it fills a temporary file from
 * CreateTempBeside, sets its mode, flushes it, renames it over the target and flushes the folder.
 * The thread_local deferred_sync is the shared state. While it is set, writes that create a new
 * file skip both flushes and hand their folder to Remember, and Finish later runs syncfs once per
 * file system.
 */
#include "platform/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <random>

#include "platform/beneath_open.h"
#include "platform/file_pieces.h"
#include "platform/win_path.h"

namespace corvanta {

namespace {

std::string ErrnoText(const std::string& what, const std::string& path) {
  return what + " \"" + path + "\": " + std::strerror(errno);
}

// write may accept fewer bytes than asked or be interrupted, so the loop resumes from `done` until
// everything is written.
bool WriteAll(int fd, std::string_view data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

FileContent ReadFileBytes(std::string_view path, std::size_t max_bytes) {
  const std::string native = NativePath(path);
  return ReadOpenedFile(OpenPlainFile(native, O_RDONLY), max_bytes, native);
}

FileContent ReadOpenedFile(int fd, std::size_t max_bytes, const std::string& shown) {
  FileContent result;
  if (fd < 0) {
    // A missing file, or a path component that is not a folder, reads as Absent, the default
    // outcome, rather than as an error.
    if (errno == ENOENT || errno == ENOTDIR) return result;
    result.outcome = ReadOutcome::Error;
    result.error = errno == EISDIR ? "\"" + shown + "\" is a folder, not a file"
                                   : ErrnoText("Cannot open", shown);
    return result;
  }
  struct stat st {};
  const bool stated = ::fstat(fd, &st) == 0;
  // A regular file says its size: one allocation instead of a doubling
  // buffer (which would copy, and briefly hold, half as much again).
  if (stated && S_ISREG(st.st_mode) && st.st_size > 0)
    result.data.reserve(std::min<std::size_t>(static_cast<std::size_t>(st.st_size), max_bytes));
  char buffer[65536];
  // Reading stops at max_bytes with outcome Read, so a longer file is cut short. Example:
  // max_bytes 10 on a 100-byte file gives its first 10 bytes.
  while (result.data.size() < max_bytes) {
    const std::size_t want = std::min(sizeof buffer, max_bytes - result.data.size());
    const ssize_t n = ::read(fd, buffer, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      result.outcome = ReadOutcome::Error;
      result.error = ErrnoText("Cannot read", shown);
      // Bytes read before a failure are dropped, so an error never comes with partial data.
      result.data.clear();
      ::close(fd);
      return result;
    }
    if (n == 0) break;
    result.data.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  result.outcome = ReadOutcome::Read;
  return result;
}

namespace {

// The pointer is thread_local, so a scope on one thread never defers writes made on another.
thread_local DeferredFileSync* deferred_sync = nullptr;

Status WritePiecesAt(int folder, const std::string& name, const FilePieces& produce,
                     FileSecrecy secrecy, const std::string& native) {
  std::string temp;
  const int fd = CreateTempBeside(folder, name, temp);
  if (fd < 0)
    return Status::Error(StatusCode::IoError,
                         ErrnoText("Cannot create a temporary file for", native));

  // Secret always means 0600, even when replacing. A Normal write over an existing regular file
  // keeps its permission bits. A new Normal file gets 0666 minus the umask, for example 0644 under
  // umask 022.
  mode_t mode = secrecy == FileSecrecy::Secret ? 0600 : 0644;
  struct stat existing;
  // The check does not follow links, so a link at the name counts as replaced but its mode is not
  // copied. Any replaced file is flushed even inside a deferred scope.
  const bool replaces = ::fstatat(folder, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
  // A new file written in a DeferredFileSync scope is flushed by its Finish.
  const bool deferred = deferred_sync != nullptr && !replaces;
  if (secrecy == FileSecrecy::Normal && replaces && S_ISREG(existing.st_mode))
    mode = existing.st_mode & 07777;
  else if (secrecy == FileSecrecy::Normal) {
    // The umask can only be read by setting it, so it is put back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }

  // fchmod is needed because the temporary file was created 0600. The data is flushed before the
  // rename so that the name never points at unwritten bytes.
  const bool written = produce([fd](std::string_view piece) { return WriteAll(fd, piece); }) &&
                       ::fchmod(fd, mode) == 0 && (deferred || ::fsync(fd) == 0);
  const std::string failure = written ? std::string() : ErrnoText("Cannot write", native);
  // close can report a failed write, so its result counts too. On any failure the temporary file
  // is unlinked.
  if (::close(fd) != 0 || !written) {
    ::unlinkat(folder, temp.c_str(), 0);
    return Status::Error(StatusCode::IoError,
                         failure.empty() ? ErrnoText("Cannot write", native) : failure);
  }
  // renameat within one folder swaps the target in a single step.
  if (::renameat(folder, temp.c_str(), folder, name.c_str()) != 0) {
    const std::string message = ErrnoText("Cannot replace", native);
    ::unlinkat(folder, temp.c_str(), 0);
    return Status::Error(StatusCode::IoError, message);
  }
  // The folder flush makes the rename itself durable. In a deferred scope the folder goes to
  // Remember instead.
  if (deferred)
    deferred_sync->Remember(folder);
  else
    ::fsync(folder);
  return Status::Ok();
}

}  // namespace

// Remember duplicates what it keeps, so the caller may close `fd` afterwards.
bool DeferFlush(int fd) {
  if (deferred_sync == nullptr) return false;
  deferred_sync->Remember(fd);
  return true;
}

DeferredFileSync::DeferredFileSync() {
  // An inner scope leaves active_ false, so its Finish returns true without clearing the outer
  // scope's pointer.
  if (deferred_sync != nullptr) return;
  deferred_sync = this;
  active_ = true;
}

DeferredFileSync::~DeferredFileSync() {
  (void)Finish();
}

void DeferredFileSync::Remember(int folder_fd) {
  struct stat folder;
  // If the file system cannot be told, everything is flushed now rather than risking a missed one.
  if (::fstat(folder_fd, &folder) != 0) {
    ::sync();  // cannot tell the file system: flush them all now
    return;
  }
  const auto device = static_cast<std::uint64_t>(folder.st_dev);
  // syncfs flushes a whole file system, so one descriptor per device is enough.
  for (const auto& known : file_systems_)
    if (known.first == device) return;
  // A duplicate is kept because the writer closes its own folder descriptor right after the write.
  const int kept = ::fcntl(folder_fd, F_DUPFD_CLOEXEC, 0);
  if (kept < 0) {
    ::sync();
    return;
  }
  file_systems_.emplace_back(device, kept);
}

bool DeferredFileSync::Finish() {
  if (!active_) return true;
  active_ = false;
  // The pointer is cleared before flushing, so later writes on this thread flush themselves again.
  // A second Finish returns true at once.
  deferred_sync = nullptr;
  bool ok = true;
  for (const auto& [device, fd] : file_systems_) {
    // Every descriptor is closed even after a failed flush; `ok` records whether any flush failed.
    if (::syncfs(fd) != 0) ok = false;
    ::close(fd);
  }
  file_systems_.clear();
  return ok;
}

Status WriteFileAtomicPieces(std::string_view path, const FilePieces& produce,
                             FileSecrecy secrecy) {
  const std::string native = NativePath(path);
  std::string name;
  // The path is split so that `name` holds the last component, which is opened relative to the
  // returned folder.
  const int folder = OpenParentFolder(native, name);
  if (folder < 0)
    return Status::Error(StatusCode::IoError, ErrnoText("Cannot open the folder of", native));
  Status status = WritePiecesAt(folder, name, produce, secrecy, native);
  ::close(folder);
  return status;
}

Status WriteFileAtomic(std::string_view path, std::string_view data, FileSecrecy secrecy) {
  return WriteFileAtomicPieces(
      path, [data](const FilePieceWriter& write) { return write(data); }, secrecy);
}

Status WriteFileAtomicAt(int folder, const std::string& name, std::string_view data,
                         FileSecrecy secrecy, const std::string& native) {
  return WritePiecesAt(
      folder, name, [data](const FilePieceWriter& write) { return write(data); }, secrecy, native);
}

bool CreateFileExclusive(std::string_view path) {
  const std::string native = NativePath(path);
  // O_EXCL makes the existence check and the creation a single step, so two claimants cannot both
  // succeed.
  const int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool FileExists(std::string_view path) {
  struct stat st;
  return ::stat(NativePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FolderExists(std::string_view path) {
  struct stat st;
  return ::stat(NativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PathExists(std::string_view path) {
  struct stat st;
  return ::lstat(NativePath(path).c_str(), &st) == 0;
}

bool CreateFolder(std::string_view path) {
  const std::string native = NativePath(path);
  if (::mkdir(native.c_str(), 0755) == 0) return true;
  // A link in place of the folder is not the folder: files made "in" it
  // would land wherever it points.
  struct stat st;
  // lstat does not follow a link, so a link to a folder does not count as the folder.
  return errno == EEXIST && ::lstat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool RemoveFile(std::string_view path) {
  // Removed from its folder as OpenPlainFile finds it: never through a link.
  std::string name;
  const int folder = OpenParentFolder(NativePath(path), name);
  if (folder < 0) return false;
  // Flag 0 removes a non-folder entry; for a link, the link itself goes.
  const bool removed = ::unlinkat(folder, name.c_str(), 0) == 0;
  ::close(folder);
  return removed;
}

bool RenameFile(std::string_view from, std::string_view to) {
  return ::rename(NativePath(from).c_str(), NativePath(to).c_str()) == 0;
}

std::optional<FileStamp> StatFile(std::string_view path) {
  struct stat st;
  if (::stat(NativePath(path).c_str(), &st) != 0) return std::nullopt;
  FileStamp stamp;
  stamp.size = static_cast<std::uint64_t>(st.st_size);
  // Example: an mtime of 1 s plus 500000000 ns gives 1500000000.
  stamp.modified_ns =
      static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  stamp.inode = st.st_ino;
  return stamp;
}

std::vector<std::string> ListFolder(std::string_view path) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(NativePath(path).c_str());
  if (!dir) return names;
  while (dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    names.push_back(FromNativePath(name));
  }
  ::closedir(dir);
  return names;
}

int CreateTempBeside(int folder_fd, std::string_view name, std::string& temp_name) {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  // Each thread seeds its own generator once, so no generator is shared between threads.
  thread_local std::mt19937_64 random(std::random_device{}());
  // Only a name collision leads to another try; any other open error returns -1 at once.
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp_name = std::string(name) + std::string(kTempInfix);
    for (std::size_t i = 0; i < kTempSuffixLength; ++i)
      temp_name += kLetters[random() % (sizeof kLetters - 1)];
    const int fd = ::openat(folder_fd, temp_name.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool IsStoreTempName(std::string_view name) {
  const std::size_t infix = name.rfind(kTempInfix);
  // rfind finds the last ".tmp", which must have a name before it and exactly six characters after
  // it. "a.txt.tmpAb3xYz" matches; ".tmpAb3xYz" and "a.tmpAb3" do not.
  if (infix == std::string_view::npos || infix == 0 ||
      name.size() != infix + kTempInfix.size() + kTempSuffixLength)
    return false;
  for (const char c : name.substr(infix + kTempInfix.size()))
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

int RemoveStaleTempFiles(std::string_view folder, std::chrono::seconds min_age) {
  const int dir = ::open(NativePath(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return 0;
  // fdopendir takes ownership of the descriptor it is given and closedir closes it, so a duplicate
  // is used and `dir` stays open for fstatat and unlinkat.
  const int listing = ::dup(dir);
  DIR* stream = listing < 0 ? nullptr : ::fdopendir(listing);
  if (stream == nullptr) {
    if (listing >= 0) ::close(listing);
    ::close(dir);
    return 0;
  }
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  int removed = 0;
  while (dirent* entry = ::readdir(stream)) {
    if (!IsStoreTempName(entry->d_name)) continue;
    struct stat st;
    // Links are not followed, so only regular files are removed and a link with a
    // temporary-looking name stays.
    if (::fstatat(dir, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
      continue;
    // Age is measured in whole seconds of mtime against the system clock. A file dated in the
    // future has a negative age and stays.
    if (now - std::chrono::seconds(st.st_mtim.tv_sec) < min_age) continue;
    if (::unlinkat(dir, entry->d_name, 0) == 0) ++removed;
  }
  ::closedir(stream);
  ::close(dir);
  return removed;
}

std::vector<std::string> SplitTextLines(std::string_view data) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (data[i] != '\r' && data[i] != '\n') continue;
    lines.emplace_back(data.substr(start, i - start));
    // CR LF counts as a single break. "a\r\nb\n" gives "a" and "b"; "a\n\nb" gives "a", "" and
    // "b".
    if (data[i] == '\r' && i + 1 < data.size() && data[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < data.size()) lines.emplace_back(data.substr(start));
  return lines;
}

}  // namespace corvanta
