#include "support/postgres_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <glob.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdint>
#include <thread>
#include <vector>

#include "support/loopback_ports.h"

namespace corvanta::testing {
namespace {

// The folder of the newest installed server's programs; "" when none.
std::string ServerBinDir() {
  glob_t found{};
  std::string dir;
  if (::glob("/usr/lib/postgresql/*/bin/initdb", 0, nullptr, &found) == 0 && found.gl_pathc > 0) {
    // glob sorts; the last is the highest version (as long as versions
    // have the same number of digits, which Debian's have).
    const std::string path = found.gl_pathv[found.gl_pathc - 1];
    dir = path.substr(0, path.size() - std::string("/initdb").size());
  }
  ::globfree(&found);
  return dir;
}

// Who runs the server: nobody when we are root, else ourselves.
struct RunAs {
  bool change = false;
  uid_t uid = 0;
  gid_t gid = 0;
};

bool Unprivileged(RunAs& who) {
  if (::geteuid() != 0) return true;
  const passwd* nobody = ::getpwnam("nobody");
  if (!nobody) return false;
  who = {true, nobody->pw_uid, nobody->pw_gid};
  return true;
}

// Starts a program as `who` with its output going to `log`; its process
// id, or -1.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& log, const RunAs& who) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  if (out >= 0) {
    // The descriptor stays writable after the switch to `who` whoever owns
    // the log; a failed change of owner is only worth a line.
    if (who.change && ::fchown(out, who.uid, who.gid) != 0) ::perror("fchown of the log");
    ::dup2(out, STDOUT_FILENO);
    ::dup2(out, STDERR_FILENO);
    ::close(out);
  }
  if (who.change &&
      (::setgroups(0, nullptr) != 0 || ::setgid(who.gid) != 0 || ::setuid(who.uid) != 0))
    ::_exit(126);
  ::execv(args[0], args.data());
  ::_exit(127);
}

int Run(const std::vector<std::string>& argv, const std::string& log, const RunAs& who) {
  const pid_t pid = Spawn(argv, log, who);
  if (pid < 0) return -1;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

PostgresServer::~PostgresServer() {
  Stop();
}

bool PostgresServer::Fail(std::string message) {
  error_ = "The PostgreSQL test server did not start: " + std::move(message);
  const std::string log = dir_.Read("postgres.log");
  if (!log.empty()) error_ += "\n" + log;
  return false;
}

bool PostgresServer::Start() {
  const std::string bin = ServerBinDir();
  if (bin.empty()) return Fail("initdb was not found (is the postgresql package installed?)");
  RunAs who;
  if (!Unprivileged(who)) return Fail("there is no user \"nobody\" to run it as");
  const std::string& root = dir_.Native();
  const std::string data = root + "/data";
  const std::string log = root + "/postgres.log";
  if (who.change && (::chown(root.c_str(), who.uid, who.gid) != 0))
    return Fail("cannot give the folder to nobody");
  if (Run({bin + "/initdb", "-D", data, "-U", User(), "-A", "trust", "-E", "UTF8", "--no-sync",
           "--no-instructions"},
          log, who) != 0)
    return Fail("initdb failed");
  port_ = FreeLoopbackPort();
  if (port_ == 0) return Fail("no free port");
  pid_ = Spawn({bin + "/postgres", "-D", data, "-p", std::to_string(port_), "-k", root, "-c",
                "listen_addresses=127.0.0.1", "-c", "fsync=off", "-c", "full_page_writes=off"},
               log, who);
  if (pid_ < 0) return Fail("cannot start postgres");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return Fail("postgres ended early");
    }
    // The server accepts connections before it is ready for them; the
    // pid file says "ready" when it is.
    const std::string pid_file = dir_.Read("data/postmaster.pid");
    if (LoopbackAccepts(port_) && pid_file.find("ready") != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return Fail("postgres did not get ready within 60 s");
}

void PostgresServer::Stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGINT);  // fast shutdown
  int status = 0;
  for (int i = 0; i < 200; ++i) {
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
}

}  // namespace corvanta::testing
