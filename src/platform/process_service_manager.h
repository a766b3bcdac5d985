#pragma once
// The process back end of ServiceManager.
//
// A service runs while its program holds an exclusive flock on
// "<run folder>/<program>.lock"; the file holds its process id in decimal.
// Start launches "<program folder>/<program>" with the program folder as
// working directory, no arguments, standard input and output on /dev/null,
// in a session of its own and detached (the launcher does not wait for it).
// Stop sends SIGTERM to the process id of a held lock.

#include <sys/types.h>
#include <optional>
#include <string>

#include "platform/service_manager.h"

namespace corvanta {

class ProcessServiceManager final : public ServiceManager {
 public:
  // Native folders, each ending in '/'.
  ProcessServiceManager(std::string program_dir, std::string run_dir);
  bool Installed(ServiceKind kind) override;
  bool Running(ServiceKind kind) override;
  bool Start(ServiceKind kind) override;
  bool Stop(ServiceKind kind) override;

  std::string LockPath(ServiceKind kind) const;
  // The process id in a held lock; nothing when the lock is free.
  std::optional<pid_t> HolderOf(ServiceKind kind) const;

 private:
  std::string program_dir_, run_dir_;
};

// Holds the lock of a service for the life of the object (the services'
// side): creates the run folder and the lock file, takes the lock without
// waiting and writes the process id. held() is false when another process
// holds it.
class ServiceLock {
 public:
  explicit ServiceLock(const std::string& path);
  ~ServiceLock();
  ServiceLock(const ServiceLock&) = delete;
  ServiceLock& operator=(const ServiceLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Launches `program` detached, with `folder` as working directory; true
// when the program was started (the exec succeeded).
bool LaunchDetached(const std::string& program, const std::string& folder);

}  // namespace corvanta
