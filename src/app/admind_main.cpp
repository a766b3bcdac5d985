// corvanta-admind: the remote administration service of one installation.
//
//   corvanta-admind --home DIR [--listen ADDR:PORT] [--tls-cert FILE --tls-key FILE]
//                   [--root DIR]... [--roots-file FILE] [--user NAME]
//                   [--login-grace SECONDS] [--max-startups START:RATE:FULL]
//                   [--per-source-startups N] [--version TEXT] [--foreground]

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "link/server/account_db_engine.h"
#include "link/server/admin_server.h"
#include "link/server/directory_sync_engine.h"
#include "link/server/resolver_address_checks.h"
#include "link/server/served_installation.h"
#include "platform/directory_bind.h"
#include "platform/file_io.h"
#include "platform/local_addresses.h"
#include "platform/local_services.h"
#include "platform/os_logon.h"
#include "platform/share_connection.h"
#include "platform/win_path.h"
#include "policies/bwlist/imap_folder_server.h"
#include "services/monitor_requests.h"
#include "store/directory/ldap_directory_mirror.h"
#include "store/loaded_account_db_library.h"
#include "store/resolution/address_resolver.h"
#include "store/server_layout.h"
#include "store/settings/settings_store.h"
#include "store/storage/store.h"

namespace {

// Prints to standard output; main calls it only for --help or -h and then returns 0 at once,
// without checking any other argument.
void PrintUsage() {
  std::printf(
      "usage: corvanta-admind --home DIR [--listen ADDR:PORT] [--tls-cert FILE --tls-key FILE]\n"
      "                       [--root DIR]... [--roots-file FILE] [--user NAME]\n"
      "                       [--login-grace SECONDS] [--max-startups START:RATE:FULL]\n"
      "                       [--per-source-startups N] [--version TEXT] [--foreground]\n"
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
      "  --root DIR         a folder outside DIR that commands may reach (the mail or\n"
      "                     log folders kept elsewhere); may be repeated. Commands\n"
      "                     reach nothing outside DIR and these folders, whatever the\n"
      "                     settings say\n"
      "  --roots-file FILE  more such folders, one a line; the file must belong to\n"
      "                     root and be writable by no one else\n"
      "  --user NAME        the account to run as once the port is bound; required\n"
      "                     when started as root\n"
      "  --login-grace SECONDS\n"
      "                     the time from connecting to a successful login (default 30)\n"
      "  --max-startups START:RATE:FULL\n"
      "                     sessions before their login: from START on, new ones are\n"
      "                     dropped with RATE percent chance, growing to all at FULL\n"
      "                     (default 10:30:32)\n"
      "  --per-source-startups N\n"
      "                     sessions before their login from one address (default 10)\n"
      "  --version TEXT     the server version reported to consoles (default 8.0.0)\n"
      "  --foreground       stay in the foreground and log to standard error\n"
      "                     (otherwise: run as a daemon and log to syslog)\n"
      "  --help             this text\n");
}

// Stays false until main has daemonized and opened syslog, so messages logged in the foreground,
// and any logged before that switch, go to standard error.
bool g_use_syslog = false;

void LogLine(std::string_view line) {
  if (g_use_syslog) {
    // The line is passed as an argument with an explicit length, not as the format: a string_view
    // need not end in a NUL, and a "%" in a message would otherwise be read as a conversion.
    syslog(LOG_INFO, "%.*s", static_cast<int>(line.size()), line.data());
  } else {
    std::fprintf(stderr, "corvanta-admind: %.*s\n", static_cast<int>(line.size()), line.data());
  }
}

// Detaches from the terminal: a new session, the root as working folder,
// standard streams on /dev/null. False when the fork failed.
bool Daemonize() {
  // A double fork. The first parent exits so that the child is not a process group leader and
  // setsid can succeed. The second fork leaves a process that is not a session leader, so it
  // cannot take a controlling terminal again.
  const pid_t child = fork();
  if (child < 0) return false;
  if (child > 0) _exit(0);
  setsid();
  if (fork() > 0) _exit(0);
  // Leaves no folder busy. main makes --home, --root and the TLS file names absolute before
  // calling this, because relative names would be read against "/" from here on.
  if (chdir("/") != 0) return false;
  // O_CLOEXEC covers only this descriptor: the dup2 copies on 0, 1 and 2 do not carry the flag.
  const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null >= 0) {
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    // When stdin was closed, open returns 0 itself, and closing it here would undo the dup2 onto
    // standard input; so only a descriptor above 2 is closed.
    if (null > STDERR_FILENO) close(null);
  }
  return true;
}

// The whole text must be a non-negative decimal int. "12" gives 12; "", "12x", "-1" and values
// past INT_MAX all give false. On "-1", `into` is still set to -1; main then exits with 2.
bool ParseCount(const std::string& text, int& into) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), into);
  return error == std::errc() && end == text.data() + text.size() && into >= 0;
}

// Takes exactly three fields. "10:30:32" has colons at 2 and 5, giving 10, 30 and 32; it passes
// because 30 ≤ 100 and 10 ≤ 32. "10:30:32:5" fails, because ParseCount stops at the third field's
// ":". A text with no colon makes `second` npos as well. Fields may be written into `options`
// before a later one fails; main then exits anyway.
bool ParseStartups(const std::string& text, corvanta::AdminServerOptions& options) {
  const std::size_t first = text.find(':');
  const std::size_t second = first == std::string::npos ? first : text.find(':', first + 1);
  if (second == std::string::npos) return false;
  return ParseCount(text.substr(0, first), options.prelogin_start) &&
         ParseCount(text.substr(first + 1, second - first - 1), options.prelogin_rate) &&
         ParseCount(text.substr(second + 1), options.prelogin_full) &&
         options.prelogin_rate <= 100 && options.prelogin_start <= options.prelogin_full;
}

// The folders of a roots file, which must belong to root and be writable
// by no one else: settings can be changed over the link, this file cannot.
bool ReadRootsFile(const std::string& file, std::vector<std::string>& roots) {
  // lstat, not stat: a symbolic link is not S_ISREG and is refused, so the owner and mode checked
  // below are those of the file itself and not of a link target.
  struct stat st;
  if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    std::fprintf(stderr, "corvanta-admind: cannot read the roots file %s\n", file.c_str());
    return false;
  }
  // 022 covers the group and other write bits, so a mode of 0644 owned by uid 0 passes, while
  // 0664, or any owner other than root, fails.
  if (st.st_uid != 0 || (st.st_mode & 022) != 0) {
    std::fprintf(stderr,
                 "corvanta-admind: the roots file %s must belong to root and be writable by "
                 "no one else\n",
                 file.c_str());
    return false;
  }
  const corvanta::FileContent content = corvanta::ReadFileBytes(corvanta::FromNativePath(file));
  if (content.outcome != corvanta::ReadOutcome::Read) {
    std::fprintf(stderr, "corvanta-admind: cannot read the roots file %s\n", file.c_str());
    return false;
  }
  // Each line is trimmed of spaces and tabs at both ends. Blank lines and lines whose first
  // non-blank character is "#" are skipped. "  /srv/mail  " adds "/srv/mail". The folders are
  // appended to the same list as --root, in command-line order.
  for (const std::string& line : corvanta::SplitTextLines(content.data)) {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    roots.push_back(line.substr(start, line.find_last_not_of(" \t") + 1 - start));
  }
  return true;
}

// Switches to `user` for good (groups, group, user); false when that fails.
bool DropPrivileges(const std::string& user) {
  // A failed lookup is reported on standard error. main calls this only after Daemonize, so in
  // daemon mode that text goes to /dev/null, and main logs its own line as well.
  const passwd* account = ::getpwnam(user.c_str());
  if (account == nullptr) {
    std::fprintf(stderr, "corvanta-admind: no user \"%s\"\n", user.c_str());
    return false;
  }
  // A process that is not root cannot switch at all. It passes only when it already runs as that
  // user, so --user is then just a check.
  if (::geteuid() != 0) return account->pw_uid == ::geteuid();
  // The order matters. The supplementary groups and the group can only be set while still root;
  // once setuid has run, neither call would be allowed.
  if (::initgroups(account->pw_name, account->pw_gid) != 0 || ::setgid(account->pw_gid) != 0 ||
      ::setuid(account->pw_uid) != 0)
    return false;
  // The switch must be final.
  return account->pw_uid == 0 || ::setuid(0) != 0;
}

}  // namespace

// Where the account database library is looked for: beside the program
// (a build tree), then the installed library folder.
static std::vector<std::string> AccountDbFolders() {
  // /proc/self/exe names the running program on Linux. If it cannot be read, the list is empty and
  // the library is looked for nowhere.
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  const std::filesystem::path folder = program.parent_path();
  // A relative CORVANTA_INSTALLED_LIBRARY_DIR is joined to the program's folder and normalized:
  // "/opt/c/bin" with "../lib" gives "/opt/c/lib". An absolute one replaces the folder.
  return {folder.string(), (folder / CORVANTA_INSTALLED_LIBRARY_DIR).lexically_normal().string()};
}

// Exit statuses: 2 for a bad command line, 1 for a failure at run time, 0 after a stop signal. The
// port is bound before privileges are dropped, and the signals are blocked before any thread
// starts.
int main(int argc, char** argv) {
  std::string home;
  bool foreground = false;
  std::string user;
  std::vector<std::string> roots;
  corvanta::AdminServerOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the argument after the option and advances i past it. It fails when the option is the
    // last argument. `arg` is captured by reference for the message.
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
    } else if (arg == "--root") {
      // The new entry is appended empty and then filled. If the value is missing, main returns 2
      // at once, so the empty entry is never used.
      if (!value(roots.emplace_back())) return 2;
    } else if (arg == "--roots-file") {
      std::string file;
      // The roots file is read while parsing, so a bad file stops at once with 2, and its folders
      // sit between the --root folders in the order given.
      if (!value(file) || !ReadRootsFile(file, roots)) return 2;
    } else if (arg == "--user") {
      if (!value(user)) return 2;
    } else if (arg == "--login-grace" || arg == "--max-startups" ||
               arg == "--per-source-startups") {
      std::string text;
      int seconds = 0;
      if (!value(text)) return 2;
      // One parser per option. The login grace must be above 0, while the per-source limit may be
      // 0. For --max-startups, ParseStartups writes straight into `options`.
      const bool ok = arg == "--max-startups"  ? ParseStartups(text, options)
                      : arg == "--login-grace" ? ParseCount(text, seconds) && seconds > 0
                                               : ParseCount(text, options.prelogin_per_source);
      if (!ok) {
        std::fprintf(stderr, "corvanta-admind: bad value \"%s\" for %s\n", text.c_str(),
                     arg.c_str());
        return 2;
      }
      // Set only after the value has passed: "--login-grace 45" becomes a 45-second timeout.
      if (arg == "--login-grace") options.login_timeout = std::chrono::seconds(seconds);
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
  // Both must be given or neither; a certificate without its key, or the reverse, is a usage
  // error.
  if (options.tls_certificate_file.empty() != options.tls_key_file.empty()) {
    std::fprintf(stderr, "corvanta-admind: --tls-cert and --tls-key go together\n");
    return 2;
  }
  // Checked before Daemonize, so a bad address is still reported on the terminal instead of being
  // lost on /dev/null.
  if (!corvanta::ParseListenAddress(options.listen_address)) {
    std::fprintf(stderr, "corvanta-admind: bad listen address \"%s\"\n",
                 options.listen_address.c_str());
    return 2;
  }
  // Without --user, root is refused outright. A non-root start may leave --user out and run as
  // itself.
  if (::geteuid() == 0 && user.empty()) {
    std::fprintf(stderr,
                 "corvanta-admind: will not serve as root; give --user NAME, the account to "
                 "run as once the port is bound\n");
    return 2;
  }
  std::error_code ignored;
  // Made absolute against the starting folder before Daemonize changes to "/".
  home = std::filesystem::absolute(home, ignored).string();
  for (std::string& root : roots) root = std::filesystem::absolute(root, ignored).string();
  if (!std::filesystem::is_directory(home, ignored)) {
    std::fprintf(stderr, "corvanta-admind: no installation folder %s\n", home.c_str());
    return 1;
  }
  // File names given relative to the folder admind was started in.
  for (std::string* file : {&options.tls_certificate_file, &options.tls_key_file})
    if (!file->empty()) *file = std::filesystem::absolute(*file, ignored).string();

  // Daemonize runs only after every argument check. After it, standard error is /dev/null, so from
  // here LogLine writes to syslog.
  if (!foreground) {
    if (!Daemonize()) {
      std::fprintf(stderr, "corvanta-admind: cannot run as a daemon\n");
      return 1;
    }
    openlog("corvanta-admind", LOG_PID, LOG_DAEMON);
    g_use_syslog = true;
  }
  // The server's messages go through the same LogLine, so they follow the same syslog or
  // standard-error choice.
  options.log = LogLine;

  // The signals that stop the service are taken by sigwait below; every
  // thread started from here on inherits the mask.
  sigset_t stop_signals;
  // The mask is set on the main thread before any thread is created; sigwait needs the signals
  // blocked in every thread, or one thread could receive them with the default action.
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  sigaddset(&stop_signals, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  // A write to a connection that was closed then fails with an error instead of ending the whole
  // service.
  signal(SIGPIPE, SIG_IGN);

  corvanta::StoreLocks locks;
  corvanta::ServerLayout layout(locks);
  corvanta::MountedShareConnector shares;
  layout.ResolveStartupPaths(corvanta::FromNativePath(home), shares);
  corvanta::LoadedAccountDbLibrary account_db(AccountDbFolders());
  corvanta::SettingsStore settings(layout, locks, {&account_db, nullptr, {}});
  const corvanta::SettingsLoadResult loaded = settings.LoadSettings(false, false);
  // A settings load that fails stops the service with 1. Messages from a load that succeeded are
  // each logged.
  if (!loaded.ok) {
    LogLine("cannot read the settings: " + loaded.error);
    return 1;
  }
  for (const std::string& message : loaded.messages) LogLine(message);
  // The services of the installation: their manager (systemd units or the
  // process back end) and channels under "<home>/run/".
  corvanta::InstallationServices installation_services(home.back() == '/' ? home : home + "/");
  corvanta::ServiceChannel& services = installation_services.services();
  corvanta::LdapDirectoryMirror mirror(settings, locks);
  corvanta::Store store(settings, locks, account_db, services, mirror);
  // Logged only when at least one file was removed.
  if (const int removed = store.RemoveStaleTempFiles())
    LogLine("removed " + std::to_string(removed) + " temporary files left by interrupted saves");
  // Logins of accounts that authenticate against the system or a directory
  // work only with the plain password form (a --version below 7.9.1).
  corvanta::PamOsLogon os_logon;
  corvanta::LdapDirectoryBind directory;
  corvanta::AddressResolver resolver(
      store, {&os_logon, &directory, {}, [] { return corvanta::LocalIpAddresses(); }});
  corvanta::ResolverAddressChecks checks(resolver);
  // `roots` is passed on as given here; the folders found missing are logged after SetMonitor.
  corvanta::ServedInstallation installation(store, locks, checks, services, roots);
  // The queue, log, traffic and volume requests, with the engines the
  // console runs locally.
  corvanta::MonitorServer monitor(
      store, services,
      [&checks](std::string_view address) { return checks.LookupAccount(address); },
      [&installation](std::string_view path) { return installation.Roots().Contains(path); });
  // The IMAP rules dialog's folder list, with the walk the console runs
  // locally; the other requests go on to the monitor.
  corvanta::bwlist::ImapFolderServer folders(
      monitor, store.Layout(),
      [&checks](std::string_view address) { return checks.LookupAccount(address); },
      [&installation](std::string_view path) { return installation.Roots().Contains(path); });
  // Copying the accounts into the directory, one domain per request, with
  // the installation's own mirror; the other requests go on to the folder
  // list and the monitor.
  corvanta::DirectorySyncEngine directory_sync(store, mirror, &folders);
  // The account database's tests, tables and conversions with the
  // installation's store; a conversion has the server read the settings it
  // saved before the next command.
  corvanta::AccountDbEngine account_db_tasks(
      store, [&installation] { (void)installation.Reload(); }, &directory_sync);
  // The account database engine is the head of the request chain built above: requests it does not
  // handle go on to directory_sync, then to folders, then to monitor.
  installation.SetMonitor(&account_db_tasks);
  for (const std::string& missing : installation.Roots().Missing())
    LogLine("not a folder, left out of the folders served: " + missing);
  // Start binds the listening port while the process may still be root, so a privileged port can
  // be used. The switch to --user comes only afterwards.
  corvanta::AdminServer server(installation, options);
  if (const corvanta::Status started = server.Start(); !started.ok()) {
    LogLine(started.message());
    return 1;
  }
  // A failed switch stops the service with 1 rather than serving with the starting privileges.
  if (!user.empty() && !DropPrivileges(user)) {
    LogLine("cannot switch to the user \"" + user + "\"");
    return 1;
  }
  LogLine("serving " + home + ", version " + options.version);

  int signal_number = 0;
  // The main thread blocks here until SIGINT, SIGTERM or SIGHUP arrives. SIGHUP stops the service
  // as well; it does not reload.
  sigwait(&stop_signals, &signal_number);
  LogLine("signal " + std::to_string(signal_number) + ": stopping");
  // Stop runs before main returns, so the server is stopped before the objects declared above it,
  // and captured by its callbacks, are destroyed.
  server.Stop();
  return 0;
}
