#pragma once
// The store's eight locks, created with the store and shared by everything
// that works on one installation.
//
//   0  changes to shared files, the unique-name counter, a remote exchange
//   1  the directory mirror
//   4  the account and domain caches
//   5  calls into the account database library
// The others are reserved for the server's own use and kept for symmetry.
// The locks are recursive: a store operation holding StoreLock::Files may call
// another that takes it again.

#include <array>
#include <mutex>

namespace corvanta {

enum class StoreLock { Files = 0, Mirror = 1, Caches = 4, AccountDb = 5 };

class StoreLocks {
 public:
  std::recursive_mutex& Get(StoreLock which) { return locks_[static_cast<int>(which)]; }

 private:
  std::array<std::recursive_mutex, 8> locks_;
};

}  // namespace corvanta
