#pragma once
// What the benchmarks share: an installation with its store in a temporary
// folder, timing, and the `cat` baseline they compare file walks with.

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/service_channel.h"
#include "platform/share_connection.h"
#include "platform/win_path.h"
#include "store/account_db_library.h"
#include "store/records/account_record.h"
#include "store/server_layout.h"
#include "store/settings/settings_store.h"
#include "store/storage/directory_mirror.h"
#include "store/storage/store.h"
#include "store/store_locks.h"

extern char** environ;

namespace corvanta::bench {

class NoShares final : public ShareConnector {
 public:
  bool Connect(std::string_view, std::string_view, std::string_view) override { return false; }
};

// A size from /proc/self/status in kB: "VmRSS" (resident now) or "VmHWM"
// (the peak since the start or the last ResetPeakRss); 0 when not found.
inline long StatusKb(std::string_view field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with(field) && line.size() > field.size() && line[field.size()] == ':')
      return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
  }
  return 0;
}

// Makes the peak resident size the current one, so VmHWM then tells the
// peak of what follows (Linux 4.0 and later), not of the set-up or an
// earlier benchmark.
inline void ResetPeakRss() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

inline double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// `cat` of the files (native paths) to /dev/null in one process, the best of
// three runs.
inline double CatSeconds(const std::vector<std::string>& files) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>("cat"));
  for (const std::string& file : files) argv.push_back(const_cast<char*>(file.c_str()));
  argv.push_back(nullptr);
  double best = 1e9;
  for (int run = 0; run < 3; ++run) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, "cat", &actions, nullptr, argv.data(), environ) != 0)
      throw std::runtime_error("cannot start cat");
    int status = 0;
    ::waitpid(pid, &status, 0);
    best = std::min(best, Seconds(std::chrono::steady_clock::now() - start));
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("cat failed");
  }
  return best;
}

// A user account of the generated domains: alias "user<i>;u<i>", mailbox
// "user<i>", password "secret".
inline AccountRecord BenchUser(int i) {
  AccountRecord r = NewAccountRecord(AccountVariant::User, "secret");
  r.Set(account::common::Alias, "user" + std::to_string(i) + ";u" + std::to_string(i));
  r.Set(account::common::Name, "User " + std::to_string(i));
  r.Set(account::user::Mailbox, "user" + std::to_string(i));
  return r;
}

// An installation in a new temporary folder (removed with the object), its
// settings loaded (none on disk: the built-in ones) and its store.
struct BenchStore {
  std::string root;  // native
  StoreLocks locks;
  ServerLayout layout{locks};
  NoShares shares;
  SettingsStore settings{layout, locks};
  AbsentAccountDbLibrary db;
  NoServiceChannel channel;
  NullDirectoryMirror mirror;
  Store store{settings, locks, db, channel, mirror};

  explicit BenchStore(std::string_view name) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root = pattern;
    layout.ResolveStartupPaths(FromNativePath(root) + "\\", shares);
    (void)settings.LoadSettings(false, false);
  }
  ~BenchStore() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
  BenchStore(const BenchStore&) = delete;
  BenchStore& operator=(const BenchStore&) = delete;
};

}  // namespace corvanta::bench
