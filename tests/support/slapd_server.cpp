/*
 * Runs a throwaway slapd for one test. The configuration and seed entries go into the object's
 * temporary folder, slapadd loads the entries offline, and slapd is then spawned as a foreground
 * child and polled until its ports accept connections. Start drives these steps in order and Stop
 * ends the child; Fail keeps the reason together with the log that both programs append to. error_
 * tells the outcomes apart: an empty error after a failed launch means slapd quit on its own, and
 * the launch is retried.
 */
#include "support/slapd_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "support/loopback_ports.h"

namespace corvanta::testing {

namespace {

constexpr const char* kSlapd = "/usr/sbin/slapd";
constexpr const char* kSlapadd = "/usr/sbin/slapadd";
constexpr const char* kSchemaDir = "/etc/ldap/schema";
constexpr const char* kModuleDir = "/usr/lib/ldap";

// Starts a program with its output going to `log`; its process id, or -1.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& log) {
  // The argument array is built before fork, so the child only opens the log, redirects its output
  // and calls execv.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const pid_t pid = ::fork();
  // The parent gets the child's id here, or -1 when fork failed; only the child goes on.
  if (pid != 0) return pid;
  const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  if (out >= 0) {
    ::dup2(out, STDOUT_FILENO);
    ::dup2(out, STDERR_FILENO);
    ::close(out);
  }
  ::execv(args[0], args.data());
  ::_exit(127);
}

// Runs a program to its end; its exit status, or -1 when it could not run.
int Run(const std::vector<std::string>& argv, const std::string& log) {
  const pid_t pid = Spawn(argv, log);
  if (pid < 0) return -1;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  // A child ended by a signal yields -1, the same as a program that could not be started.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

bool SlapdServer::Available() {
  return ::access(kSlapd, X_OK) == 0 && ::access(kSlapadd, X_OK) == 0;
}

SlapdServer::~SlapdServer() {
  Stop();
}

// Always returns false, so callers can write return Fail(...) or status == 0 || Fail(...); a
// missing log file reads as empty and adds nothing.
bool SlapdServer::Fail(std::string message) {
  error_ = std::move(message);
  const std::string log = dir_.Read("slapd.log");
  if (!log.empty()) error_ += "\n" + log;
  return false;
}

void SlapdServer::UseTls(std::string certificate_file, std::string key_file) {
  certificate_file_ = std::move(certificate_file);
  key_file_ = std::move(key_file);
}

bool SlapdServer::WriteConfiguration(std::string_view password) {
  const std::string& root = dir_.Native();
  // Global directives: they stand before the first "database".
  const auto TlsLines = [this] {
    if (certificate_file_.empty()) return std::string();
    return "TLSCertificateFile " + certificate_file_ + "\nTLSCertificateKeyFile " + key_file_ +
           "\n";
  };
  const std::string suffix(Suffix());
  // Writing a placeholder creates the db folder that the directory directive names.
  dir_.Write("db/.keep", "");
  dir_.Write("slapd.conf", std::string("include ") + kSchemaDir + "/core.schema\n" + "include " +
                               kSchemaDir + "/cosine.schema\n" + "include " + kSchemaDir +
                               "/inetorgperson.schema\n" + "pidfile " + root + "/slapd.pid\n" +
                               "argsfile " + root + "/slapd.args\n" + "modulepath " + kModuleDir +
                               "\n" + "moduleload back_mdb\n" + TlsLines() + "database mdb\n" +
                               "maxsize 268435456\n" + "suffix \"" + suffix + "\"\n" + "rootdn \"" +
                               RootDn() + "\"\n" + "rootpw \"" + std::string(RootPassword()) +
                               "\"\n" + "directory " + root + "/db\n");
  dir_.Write("entries.ldif", "dn: " + suffix + "\n" +
                                 "objectClass: dcObject\n"
                                 "objectClass: organization\n"
                                 "dc: corvanta\n"
                                 "o: Corvanta test\n"
                                 "\n"
                                 "dn: " +
                                 UserDn() + "\n" +
                                 "objectClass: inetOrgPerson\n"
                                 "uid: " +
                                 user_ + "\n" + "cn: " + user_ + "\n" + "sn: " + user_ + "\n" +
                                 "userPassword: " + std::string(password) + "\n");
  // entries.ldif lists the base entry before the user entry beneath it, and slapadd reads the same
  // slapd.conf the server will use.
  const int status = Run({kSlapadd, "-q", "-f", root + "/slapd.conf", "-l", root + "/entries.ldif"},
                         root + "/slapd.log");
  return status == 0 || Fail("slapadd failed");
}

bool SlapdServer::LaunchAndWait() {
  using Clock = std::chrono::steady_clock;
  const std::string& root = dir_.Native();
  port_ = FreeLoopbackPort();
  if (port_ == 0) return Fail("no free port");
  std::string urls = "ldap://127.0.0.1:" + std::to_string(port_) + "/";
  if (!certificate_file_.empty()) {
    tls_port_ = FreeLoopbackPort();
    // Asks again up to five times while the second port equals the first; for example, 40000 twice
    // and then 40001 gives tls_port_ 40001.
    for (int attempt = 0; attempt < 5 && tls_port_ == port_; ++attempt)
      tls_port_ = FreeLoopbackPort();
    if (tls_port_ == 0 || tls_port_ == port_) return Fail("no second free port");
    urls += " ldaps://127.0.0.1:" + std::to_string(tls_port_) + "/";
  }
  // "-d 0" keeps slapd in the foreground, as a child this object can stop.
  pid_ = Spawn({kSlapd, "-f", root + "/slapd.conf", "-h", urls, "-d", "0"}, root + "/slapd.log");
  if (pid_ < 0) return Fail("cannot start slapd");
  const auto deadline = Clock::now() + std::chrono::seconds(15);
  while (Clock::now() < deadline) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      // Leaves error_ untouched, so Start retries with fresh ports.
      return false;  // ended early (the port may have been taken meanwhile)
    }
    // Ready once every requested port accepts a connection; otherwise polls every 20 ms for up to
    // 15 seconds.
    if (LoopbackAccepts(port_) && (tls_port_ == 0 || LoopbackAccepts(tls_port_))) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  Stop();
  return Fail("slapd did not start listening");
}

bool SlapdServer::Start(std::string_view user, std::string_view password) {
  Stop();
  user_ = user;
  if (!Available()) return Fail("slapd is not installed");
  if (!WriteConfiguration(password)) return false;
  // Up to three launches. A false return with error_ set is a hard failure, while an empty error_
  // means slapd quit early and another set of ports is tried.
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (LaunchAndWait()) return true;
    if (!error_.empty()) return false;
  }
  return Fail("slapd ended right after its start");
}

void SlapdServer::Stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int status = 0;
  while (::waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  pid_ = -1;
}

}  // namespace corvanta::testing
