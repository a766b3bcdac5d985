#include "platform/process_service_manager.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string>

#include "platform/service_kinds.h"

namespace corvanta {
namespace {

std::string ProgramOf(ServiceKind kind) {
  const ServiceKindInfo* info = FindServiceKind(kind);
  return info ? std::string(info->program) : std::string();
}

}  // namespace

ProcessServiceManager::ProcessServiceManager(std::string program_dir, std::string run_dir)
    : program_dir_(std::move(program_dir)), run_dir_(std::move(run_dir)) {}

std::string ProcessServiceManager::LockPath(ServiceKind kind) const {
  const std::string program = ProgramOf(kind);
  return program.empty() ? std::string() : run_dir_ + program + ".lock";
}

bool ProcessServiceManager::Installed(ServiceKind kind) {
  const std::string program = ProgramOf(kind);
  return !program.empty() && ::access((program_dir_ + program).c_str(), X_OK) == 0;
}

std::optional<pid_t> ProcessServiceManager::HolderOf(ServiceKind kind) const {
  const std::string path = LockPath(kind);
  if (path.empty()) return std::nullopt;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return std::nullopt;
  std::optional<pid_t> holder;
  // A shared lock is refused while the service holds its exclusive one.
  if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
    ::flock(fd, LOCK_UN);
  } else if (errno == EWOULDBLOCK) {
    char text[32] = {};
    const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
    pid_t pid = 0;
    if (got > 0) std::from_chars(text, text + got, pid);
    holder = pid;  // 0 when the service has not written its id yet
  }
  ::close(fd);
  return holder;
}

bool ProcessServiceManager::Running(ServiceKind kind) {
  return HolderOf(kind).has_value();
}

bool ProcessServiceManager::Start(ServiceKind kind) {
  if (!Installed(kind) || Running(kind)) return false;
  return LaunchDetached(program_dir_ + ProgramOf(kind), program_dir_);
}

bool ProcessServiceManager::Stop(ServiceKind kind) {
  const std::optional<pid_t> holder = HolderOf(kind);
  // Only a positive id is signalled: 0 or -1 would reach a process group.
  if (!holder || *holder <= 0) return false;
  return ::kill(*holder, SIGTERM) == 0;
}

ServiceLock::ServiceLock(const std::string& path) {
  const std::string folder = path.substr(0, path.rfind('/') + 1);
  // Readable by others: a console or admind of another account may check
  // whether the service runs (the file holds only the process id).
  if (!folder.empty()) ::mkdir(folder.c_str(), 0755);
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return;
  }
  const std::string id = std::to_string(::getpid());
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, id.data(), id.size(), 0) < 0) {
    ::close(fd);
    return;
  }
  fd_ = fd;
}

ServiceLock::~ServiceLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

bool LaunchDetached(const std::string& program, const std::string& folder) {
  // Everything the child needs is prepared before fork: after it, only
  // async-signal-safe calls are made.
  const char* argv[] = {program.c_str(), nullptr};
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return false;
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(report[0]);
    ::close(report[1]);
    return false;
  }
  if (child == 0) {
    ::close(report[0]);
    ::setsid();
    // The grandchild runs the service; the child exits at once, so the
    // service is adopted by init and never becomes a zombie of ours.
    if (::fork() != 0) ::_exit(0);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(null, 2);
    }
    // The service inherits nothing else of the launcher: no listening
    // socket, no session of admind, no lock (only the report pipe stays
    // until the exec closes it).
    const unsigned report_fd = static_cast<unsigned>(report[1]);
    if (report_fd > 3) ::close_range(3, report_fd - 1, 0);
    ::close_range(report_fd + 1, ~0U, 0);
    if (::chdir(folder.c_str()) == 0) ::execv(program.c_str(), const_cast<char* const*>(argv));
    const int error = errno;
    (void)!::write(report[1], &error, sizeof error);
    ::_exit(127);
  }
  ::close(report[1]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // The pipe closes on a successful exec; an error number arrives otherwise.
  int error = 0;
  ssize_t got;
  do {
    got = ::read(report[0], &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);
  return got == 0;
}

}  // namespace corvanta
