/*
 * Creates a new file with a unique name that holds the given data. Each attempt builds a random
 * stem of "cvl" plus 12 hex digits, then opens that file exclusively with mode 0600. Only a name
 * that already exists leads to another try, up to kAttempts times; any other open error ends at
 * once. WriteAllTo keeps writing after partial writes and EINTR, and a file whose write or close
 * failed is unlinked.
 */
#include "link/private_temp_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <random>

#include "platform/file_io.h"
#include "platform/win_path.h"

namespace corvanta {
namespace {

constexpr int kAttempts = 64;

std::string RandomStem() {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::random_device device;
  std::uint64_t bits = (static_cast<std::uint64_t>(device()) << 32) ^ device();
  std::string stem = "cvl";
  // The 12 digits use the low 48 of the 64 random bits, four bits per digit.
  for (int i = 0; i < 12; ++i, bits >>= 4) stem.push_back(kDigits[bits & 15]);
  return stem;
}

bool WriteAllTo(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

std::optional<std::string> WritePrivateTempFile(std::string_view folder, std::string_view data) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const std::string path = JoinPath(folder, RandomStem() + ".tmp");
    const std::string native = NativePath(path);
    const int fd =
        ::open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return std::nullopt;
    }
    const bool written = WriteAllTo(fd, data);
    const bool closed = ::close(fd) == 0;
    if (written && closed) return path;
    ::unlink(native.c_str());
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace corvanta
