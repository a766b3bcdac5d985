/*
 * Gathers the storage figures of the server, one domain and one account, and packs them into the
 * fixed 84-byte record. Counting walks a folder tree through directory descriptors with Walk,
 * which recurses once per sub-folder, adds up the count and size of matching regular files, and
 * asks the progress callback every few thousand entries whether to go on. ComputeStorageStatistics
 * runs these walks in turn over the mail folder, the forward folder, a domain folder and a mailbox
 * folder. It gives up the whole record as soon as any walk is cancelled. The remaining functions
 * turn byte counts into panel texts and pie percentages.
 */
#include "services/storage_statistics.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/ansi_text.h"
#include "platform/win_path.h"

namespace corvanta {
namespace {

// Folders deeper than this are not entered: each level holds a descriptor.
constexpr int kMaxDepth = 128;
// The progress callback runs on every 4096th entry counted in `seen`, dot entries excluded, so a
// huge tree still gets regular chances to cancel without one call per file.
constexpr std::int64_t kProgressEvery = 4096;

// Matches the marker anywhere in the name, not only as a suffix, so a name with ".tmp" in the
// middle also counts.
bool IsMessageFileName(std::string_view name) {
  return name.find(".imap") != std::string_view::npos ||
         name.find(".tmp") != std::string_view::npos;
}

// `count` accumulates across all recursive Folder calls, and once `cancelled` is set every open
// level leaves its loop and closes its directory on the way back up.
struct Walk {
  const StorageWalkProgress& progress;
  MessageFileCount count;
  std::int64_t seen = 0;
  bool cancelled = false;

  // Takes ownership of `fd`.
  void Folder(int fd, int depth) {
    // On success the DIR owns fd, and closedir below closes it; on failure fd is closed here to
    // keep the ownership promise.
    DIR* dir = fdopendir(fd);
    if (!dir) {
      close(fd);
      return;
    }
    while (!cancelled) {
      const dirent* entry = readdir(dir);
      if (!entry) break;
      const std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      // The callback receives files counted so far, not entries seen; after a cancel this entry is
      // still handled, and a child folder it opens closes at once.
      if (progress && ++seen % kProgressEvery == 0 && !progress(count.files)) cancelled = true;
      unsigned char type = entry->d_type;
      struct stat st {};
      bool have_stat = false;
      if (type == DT_UNKNOWN) {
        // When the file system reports no type, one stat without following links settles it, and
        // entries that vanished in the meantime are skipped. Anything neither folder nor regular
        // file is given the link type and so is ignored.
        if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        have_stat = true;
        type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_LNK;
      }
      if (type == DT_DIR) {
        // Folders at this depth are skipped silently and their files are left out of the count.
        if (depth >= kMaxDepth) continue;
        const int child =
            openat(dirfd(dir), entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // The child descriptor passes to the recursive call, which closes it. O_NOFOLLOW makes a
        // link to a folder fail to open, so it is not entered. At most kMaxDepth + 1 directories
        // are open at once.
        if (child >= 0) Folder(child, depth + 1);
      } else if (type == DT_REG && IsMessageFileName(name)) {
        // A typed entry has not been stat'ed yet, and its size is only known after a stat.
        if (!have_stat && fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
          continue;
        // Rechecks the type, because the entry may have been replaced between readdir and fstatat;
        // a link is reported as not regular.
        if (!S_ISREG(st.st_mode)) continue;
        ++count.files;
        count.bytes += st.st_size;
      }
    }
    closedir(dir);
  }
};

// Counts are 64-bit but the record holds i32 fields, so anything above INT32_MAX is shown as
// INT32_MAX rather than wrapping.
std::int32_t Clamp32(std::int64_t value) {
  return value > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(value);
}

std::string TwoDecimals(double value, const char* unit) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f%s", value, unit);
  return text;
}

}  // namespace

// Fields are packed without padding. account_files at 64 is 4 bytes wide, so the two 8-byte fields
// after it sit at 68 and 76 and end exactly at kSize. The offsets here and in Decode must stay
// identical.
Bytes StorageStatistics::Encode() const {
  Bytes bytes(kSize, '\0');
  auto* p = reinterpret_cast<std::uint8_t*>(bytes.data());
  StoreLE<std::int32_t>(p + 0, domains);
  StoreLE<std::int32_t>(p + 4, users);
  StoreLE<std::int32_t>(p + 8, mail_files);
  StoreLE<std::int32_t>(p + 12, queue_files);
  StoreLE<std::int64_t>(p + 16, mail_bytes);
  StoreLE<std::int64_t>(p + 24, free_bytes);
  StoreLE<std::int64_t>(p + 32, queue_bytes);
  StoreLE<std::int32_t>(p + 40, domain_users);
  StoreLE<std::int32_t>(p + 44, domain_files);
  StoreLE<std::int64_t>(p + 48, domain_bytes);
  StoreLE<std::int64_t>(p + 56, domain_whole);
  StoreLE<std::int32_t>(p + 64, account_files);
  StoreLE<std::int64_t>(p + 68, account_bytes);
  StoreLE<std::int64_t>(p + 76, account_domain_bytes);
  return bytes;
}

std::optional<StorageStatistics> StorageStatistics::Decode(std::string_view bytes) {
  // Bytes past kSize are ignored.
  if (bytes.size() < kSize) return std::nullopt;
  const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
  StorageStatistics s;
  s.domains = LoadLE<std::int32_t>(p + 0);
  s.users = LoadLE<std::int32_t>(p + 4);
  s.mail_files = LoadLE<std::int32_t>(p + 8);
  s.queue_files = LoadLE<std::int32_t>(p + 12);
  s.mail_bytes = LoadLE<std::int64_t>(p + 16);
  s.free_bytes = LoadLE<std::int64_t>(p + 24);
  s.queue_bytes = LoadLE<std::int64_t>(p + 32);
  s.domain_users = LoadLE<std::int32_t>(p + 40);
  s.domain_files = LoadLE<std::int32_t>(p + 44);
  s.domain_bytes = LoadLE<std::int64_t>(p + 48);
  s.domain_whole = LoadLE<std::int64_t>(p + 56);
  s.account_files = LoadLE<std::int32_t>(p + 64);
  s.account_bytes = LoadLE<std::int64_t>(p + 68);
  s.account_domain_bytes = LoadLE<std::int64_t>(p + 76);
  return s;
}

std::optional<MessageFileCount> CountMessageFiles(const std::string& folder,
                                                  const StorageWalkProgress& progress) {
  Walk walk{progress, {}};
  // A folder that cannot be opened, including one that is a symbolic link, yields a zero count
  // rather than nothing; only cancellation gives nothing.
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) walk.Folder(fd, 0);
  if (walk.cancelled) return std::nullopt;
  return walk.count;
}

MessageFileCount CountMessageFilesAt(int folder_fd) {
  // An empty callback is never called, so this walk cannot cancel. A negative descriptor gives a
  // zero count.
  const StorageWalkProgress none;
  Walk walk{none, {}};
  if (folder_fd >= 0) walk.Folder(folder_fd, 0);
  return walk.count;
}

std::int64_t FreeBytesOnVolume(const std::string& native_path) {
  std::string path = native_path.empty() ? std::string("/") : native_path;
  struct statvfs vfs {};
  // Climbs to the nearest existing ancestor. For "/var/mail/x/", the search starts before the
  // trailing slash and tries "/var/mail", then "/var", then "/". A relative path without a slash,
  // or a failing "/", gives 0.
  while (statvfs(path.c_str(), &vfs) != 0) {
    const auto slash = path.find_last_of('/', path.size() > 1 ? path.size() - 2 : 0);
    if (slash == std::string::npos || path == "/") return 0;
    path = slash == 0 ? "/" : path.substr(0, slash);
  }
  const std::uint64_t unit = vfs.f_frsize;
  const std::uint64_t blocks = vfs.f_bavail;
  // f_bavail counts the blocks available to unprivileged callers in units of f_frsize; the product
  // saturates at INT64_MAX instead of overflowing.
  if (unit != 0 && blocks > static_cast<std::uint64_t>(INT64_MAX) / unit) return INT64_MAX;
  return static_cast<std::int64_t>(blocks * unit);
}

std::optional<StorageStatistics> ComputeStorageStatistics(Store& store, std::string_view domain,
                                                          std::string_view address,
                                                          const AccountLookup& lookup,
                                                          const StorageWalkProgress& progress) {
  StorageStatistics s;
  const ServerPaths& paths = store.Layout().Paths;
  s.domains = store.Domains().Count();
  s.users = store.CountUserAccounts("");
  // Free space is measured on the volume of the mail folder, falling back to the program folder
  // when no mail folder is set.
  const std::string mail_dir = paths.MailDir.empty() ? paths.ProgramDir : paths.MailDir;
  s.free_bytes = FreeBytesOnVolume(NativePath(mail_dir));
  const auto count = [&progress](std::string_view windows_folder) {
    return CountMessageFiles(NativePath(windows_folder), progress);
  };
  const auto mail = count(paths.MailDir);
  // The queue is only walked when the mail walk finished; a cancel in either walk drops the whole
  // record.
  const auto queue = mail ? count(paths.ForwardDir) : std::nullopt;
  if (!queue) return std::nullopt;
  s.mail_files = Clamp32(mail->files);
  s.mail_bytes = mail->bytes;
  s.queue_files = Clamp32(queue->files);
  s.queue_bytes = queue->bytes;
  // A name with a separator or a dot component would count some other folder.
  const auto plain = [](std::string_view name) {
    return !name.empty() && name.find_first_of("\\/") == std::string_view::npos && name != "." &&
           name != "..";
  };
  if (!domain.empty()) {
    // Users are counted even when the domain name is not plain; only the folder figures then stay
    // 0.
    s.domain_users = store.CountUserAccounts(domain);
    if (plain(domain)) {
      // The path is built in the Windows form and made native inside `count`.
      const auto in_domain = count(IncludeTrailingBackslash(JoinPath(paths.MailDir, domain)));
      if (!in_domain) return std::nullopt;
      s.domain_files = Clamp32(in_domain->files);
      s.domain_bytes = in_domain->bytes;
    }
    s.domain_whole = s.mail_bytes;
  }
  if (!address.empty()) {
    std::string_view text = address;
    const auto open = text.find('<');
    const auto close = text.find('>', open == std::string_view::npos ? 0 : open);
    if (open != std::string_view::npos && close != std::string_view::npos)
      text = text.substr(open + 1, close - open - 1);
    const std::string bare = Trim(text);
    const auto at = bare.find('@');
    const std::string address_domain = at == std::string::npos ? "" : bare.substr(at + 1);
    // An address without a domain is compared against the whole mail total.
    if (address_domain.empty()) {
      s.account_domain_bytes = s.mail_bytes;
    } else if (plain(address_domain)) {
      const auto in_domain =
          count(IncludeTrailingBackslash(JoinPath(paths.MailDir, address_domain)));
      if (!in_domain) return std::nullopt;
      s.account_domain_bytes = in_domain->bytes;
    }
    // Without a lookup or a matching account, the account figures stay 0.
    const auto account = lookup ? lookup(bare) : std::nullopt;
    if (account) {
      const std::string mailbox = account->Get(account::user::MailBoxPath);
      // A mailbox path with a dot component is not walked, and its figures stay 0.
      if (!HasDotComponent(mailbox)) {
        const auto in_box = count(store.Layout().MailboxFolder(mailbox, false, {}));
        if (!in_box) return std::nullopt;
        s.account_files = Clamp32(in_box->files);
        s.account_bytes = in_box->bytes;
      }
    }
  }
  return s;
}

std::string FormatStorageSize(std::int64_t bytes) {
  const double value = static_cast<double>(bytes);
  // Thresholds sit at half a unit: 1572864 bytes gives "1.50MB", and 536870913 bytes gives
  // "0.50GB".
  if (bytes > 536870912) return TwoDecimals(value / 1073741824.0, "GB");
  if (bytes <= 524288) return TwoDecimals(value / 1024.0, "kB");
  return TwoDecimals(value / 1048576.0, "MB");
}

std::string FormatQueueSize(std::int64_t bytes) {
  const double value = static_cast<double>(bytes);
  // 1048576 bytes still shows as "1024.00kB"; one byte more gives "1.00MB".
  if (bytes > 1048576) return TwoDecimals(value / 1048576.0, "MB");
  return TwoDecimals(value / 1024.0, "kB");
}

int PiePercent(std::int64_t part, std::int64_t whole) {
  if (whole <= 0) whole = 1;
  if (part > whole) part = whole;
  if (part < 0) part = 0;
  // nearbyint rounds in the current rounding mode, which by default is to nearest with ties to
  // even. Part 1 of 8 is 12.5 and gives 12; part 3 of 8 is 37.5 and gives 38. Whole 0 with part 5
  // becomes 1 of 1, giving 100.
  return static_cast<int>(std::nearbyint(static_cast<double>(part) / whole * 100.0));
}

std::string PieLabel(int percent) {
  return " " + std::to_string(percent) + "%  ";
}

}  // namespace corvanta
