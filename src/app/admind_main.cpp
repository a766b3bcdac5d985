// corvanta-admind: the remote administration service of one installation.
//
//   corvanta-admind --home DIR [--listen ADDR:PORT] [--tls-cert FILE --tls-key FILE]
//                   [--version TEXT] [--foreground]

#include <fcntl.h>
#include <signal.h>
#include <syslog.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "link/server/admin_server.h"
#include "link/server/resolver_address_checks.h"
#include "link/server/served_installation.h"
#include "platform/directory_bind.h"
#include "platform/local_addresses.h"
#include "platform/os_logon.h"
#include "platform/service_channel.h"
#include "platform/share_connection.h"
#include "platform/win_path.h"
#include "store/account_db_library.h"
#include "store/resolution/address_resolver.h"
#include "store/server_layout.h"
#include "store/settings/settings_store.h"
#include "store/storage/directory_mirror.h"
#include "store/storage/store.h"

namespace {

void PrintUsage() {
  std::printf(
      "usage: corvanta-admind --home DIR [--listen ADDR:PORT] [--tls-cert FILE --tls-key FILE]\n"
      "                       [--version TEXT] [--foreground]\n"
      "\n"
      "Answers the administration link for the installation in DIR: the console and\n"
      "corvanta-ctl in remote mode log on to it and administer its settings, domains,\n"
      "accounts and files.\n"
      "\n"
      "  --home DIR         the server's installation folder (required)\n"
      "  --listen ADDR:PORT the address to listen on (default 127.0.0.1:32000;\n"
      "                     [ADDR]:PORT for IPv6, 0.0.0.0:32000 for every address)\n"
      "  --tls-cert FILE    PEM certificate chain: the link is wrapped in TLS 1.2 or later\n"
      "  --tls-key FILE     PEM private key of that certificate\n"
      "  --version TEXT     the server version reported to consoles (default 8.0.0)\n"
      "  --foreground       stay in the foreground and log to standard error\n"
      "                     (otherwise: run as a daemon and log to syslog)\n"
      "  --help             this text\n");
}

bool g_use_syslog = false;

void LogLine(std::string_view line) {
  if (g_use_syslog) {
    syslog(LOG_INFO, "%.*s", static_cast<int>(line.size()), line.data());
  } else {
    std::fprintf(stderr, "corvanta-admind: %.*s\n", static_cast<int>(line.size()), line.data());
  }
}

// Detaches from the terminal: a new session, the root as working folder,
// standard streams on /dev/null. False when the fork failed.
bool Daemonize() {
  const pid_t child = fork();
  if (child < 0) return false;
  if (child > 0) _exit(0);
  setsid();
  if (fork() > 0) _exit(0);
  if (chdir("/") != 0) return false;
  const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null >= 0) {
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    if (null > STDERR_FILENO) close(null);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string home;
  bool foreground = false;
  corvanta::AdminServerOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "corvanta-admind: %s needs a value\n", arg.c_str());
        return false;
      }
      into = argv[++i];
      return true;
    };
    if (arg == "--help" || arg == "-h") {
      PrintUsage();
      return 0;
    } else if (arg == "--foreground") {
      foreground = true;
    } else if (arg == "--home") {
      if (!value(home)) return 2;
    } else if (arg == "--listen") {
      if (!value(options.listen_address)) return 2;
    } else if (arg == "--tls-cert") {
      if (!value(options.tls_certificate_file)) return 2;
    } else if (arg == "--tls-key") {
      if (!value(options.tls_key_file)) return 2;
    } else if (arg == "--version") {
      if (!value(options.version)) return 2;
    } else {
      std::fprintf(stderr, "corvanta-admind: unexpected argument \"%s\" (try --help)\n",
                   arg.c_str());
      return 2;
    }
  }
  if (home.empty()) {
    std::fprintf(stderr, "corvanta-admind: --home is required (try --help)\n");
    return 2;
  }
  if (options.tls_certificate_file.empty() != options.tls_key_file.empty()) {
    std::fprintf(stderr, "corvanta-admind: --tls-cert and --tls-key go together\n");
    return 2;
  }
  if (!corvanta::ParseListenAddress(options.listen_address)) {
    std::fprintf(stderr, "corvanta-admind: bad listen address \"%s\"\n",
                 options.listen_address.c_str());
    return 2;
  }
  std::error_code ignored;
  home = std::filesystem::absolute(home, ignored).string();
  if (!std::filesystem::is_directory(home, ignored)) {
    std::fprintf(stderr, "corvanta-admind: no installation folder %s\n", home.c_str());
    return 1;
  }
  // File names given relative to the folder admind was started in.
  for (std::string* file : {&options.tls_certificate_file, &options.tls_key_file})
    if (!file->empty()) *file = std::filesystem::absolute(*file, ignored).string();

  if (!foreground) {
    if (!Daemonize()) {
      std::fprintf(stderr, "corvanta-admind: cannot run as a daemon\n");
      return 1;
    }
    openlog("corvanta-admind", LOG_PID, LOG_DAEMON);
    g_use_syslog = true;
  }
  options.log = LogLine;

  // The signals that stop the service are taken by sigwait below; every
  // thread started from here on inherits the mask.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  sigaddset(&stop_signals, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  corvanta::StoreLocks locks;
  corvanta::ServerLayout layout(locks);
  corvanta::MountedShareConnector shares;
  layout.ResolveStartupPaths(corvanta::FromNativePath(home), shares);
  corvanta::AbsentAccountDbLibrary account_db;
  corvanta::SettingsStore settings(layout, locks, {&account_db, nullptr, {}});
  const corvanta::SettingsLoadResult loaded = settings.LoadSettings(false, false);
  if (!loaded.ok) {
    LogLine("cannot read the settings: " + loaded.error);
    return 1;
  }
  for (const std::string& message : loaded.messages) LogLine(message);
  corvanta::NoServiceChannel services;
  corvanta::NullDirectoryMirror mirror;
  corvanta::Store store(settings, locks, account_db, services, mirror);
  // Logins of accounts that authenticate against the system or a directory
  // work only with the plain password form (a --version below 7.9.1).
  corvanta::PamOsLogon os_logon;
  corvanta::LdapDirectoryBind directory;
  corvanta::AddressResolver resolver(
      store, {&os_logon, &directory, {}, [] { return corvanta::LocalIpAddresses(); }});
  corvanta::ResolverAddressChecks checks(resolver);
  corvanta::ServedInstallation installation(store, locks, checks, services);
  corvanta::AdminServer server(installation, options);
  if (const corvanta::Status started = server.Start(); !started.ok()) {
    LogLine(started.message());
    return 1;
  }
  LogLine("serving " + home + ", version " + options.version);

  int signal_number = 0;
  sigwait(&stop_signals, &signal_number);
  LogLine("signal " + std::to_string(signal_number) + ": stopping");
  server.Stop();
  return 0;
}
