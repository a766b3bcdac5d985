#include "store/storage/message_delivery.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/win_path.h"

namespace corvanta {

namespace {

// The staging name contains neither ".tmp" nor ".imap", so the server does
// not take it for a message while it is being written.
constexpr std::string_view kStagingExtension = ".part";
constexpr int kAttempts = 8;

bool WriteWhole(const std::string& native, std::string_view data) {
  const int fd = ::open(native.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return false;
  std::size_t done = 0;
  bool ok = true;
  while (ok && done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  ok = ok && ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

}  // namespace

std::string DeliverMessageFile(ServerLayout& layout, std::string_view folder,
                               std::string_view extension, std::string_view message) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const std::string staging = layout.MakeUniqueFileName(folder, kStagingExtension);
    if (staging.empty()) return {};
    const std::string native_staging = NativePath(staging);
    const std::string target =
        staging.substr(0, staging.size() - kStagingExtension.size()) + std::string(extension);
    bool placed = false;
    bool retry = false;
    if (WriteWhole(native_staging, message)) {
      placed = ::link(native_staging.c_str(), NativePath(target).c_str()) == 0;
      retry = !placed && errno == EEXIST;  // another writer has that name: take the next one
    }
    ::unlink(native_staging.c_str());
    if (placed) return target;
    if (!retry) return {};
  }
  return {};
}

}  // namespace corvanta
