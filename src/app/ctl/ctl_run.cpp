/*
 * Turns one corvanta-ctl command line into an exit status. RunCtl parses the global options and
 * answers --help, or a missing command, with the usage text. It runs init and plain paths straight
 * against a local folder. Every other command word is looked up in a table of session commands. A
 * session is opened either locally on the home folder or remotely with the password from
 * --password or --password-file, and the handler then runs with the remaining words.
 */
#include "app/ctl/ctl_run.h"

#include <filesystem>
#include <system_error>

#include "platform/codepage.h"
#include "platform/file_io.h"
#include "platform/win_path.h"
#include "shell/known_hosts.h"

namespace corvanta::ctl {
namespace {

using SessionCommand = int (*)(CtlSession&, Arguments);

// Binds a command word to its handler, which receives the open session and the words after the
// command word.
struct SessionCommandEntry {
  std::string_view word;
  SessionCommand run;
};

// RunCtl compares each entry's word for an exact match, and a word absent from this table is an
// unknown command. A new command needs an entry here as well as its line in PrintUsage's text.
constexpr SessionCommandEntry kSessionCommands[] = {
    {"settings", RunSettings},
    {"domain", RunDomain},
    {"account", RunAccount},
    {"remote", RunRemote},
    {"resolve", RunResolve},
    {"file", RunFile},
    {"bypass", RunBypass},
    {"password", RunPassword},
    {"db", RunDb},
    {"service", RunService},
    {"web", RunWeb},
    {"ftp", RunFtp},
    {"filter", RunFilter},
    {"bwlist", RunBwlist},
    {"paths", RunPathsSet},
    {"shared", RunSharedFolders},
    {"acl", RunFolderAcl},
    {"members", RunMembers},
    {"watchdog", RunWatchdog},
    {"task", RunTask},
    {"etrn", RunEtrn},
    {"directory", RunDirectory},
    {"queue", RunQueue},
    {"log", RunLog},
    {"stats", RunStats},
};

// The installation folder: --home, else $CORVANTA_HOME, else the default
// (the program's folder, or the system's for an installed program).
std::string HomeFolder(const GlobalOptions& options, const CtlEnvironment& environment) {
  // Precedence is --home, then a non-empty home variable, then the default. A home variable set to
  // an empty string counts as unset.
  std::string home = environment.default_home;
  if (options.home) {
    home = *options.home;
  } else if (environment.home_variable && !environment.home_variable->empty()) {
    home = *environment.home_variable;
  }
  std::error_code error;
  // A relative folder is made absolute against the current directory. If that fails, the folder is
  // returned as given instead of failing the run.
  const std::filesystem::path absolute = std::filesystem::absolute(home, error);
  return error ? home : absolute.string();
}

// The password of --password or the first line of --password-file, in
// Windows-1252.
std::optional<std::string> Password(const GlobalOptions& options, CtlOutput& output) {
  // --password takes precedence over --password-file and is converted from UTF-8 to Windows-1252.
  if (options.password) return Utf8ToAnsi(*options.password);
  const FileContent content = ReadFileBytes(FromNativePath(*options.password_file));
  // Any outcome other than Read is reported through Note. The empty result makes RunCtl end with
  // kExitFailed without opening a session.
  if (content.outcome != ReadOutcome::Read) {
    output.Note("cannot read the password file " + *options.password_file);
    return std::nullopt;
  }
  const std::vector<std::string> lines = SplitTextLines(content.data);
  // Only the first line of the file is used, and a file with no lines yields an empty password.
  return Utf8ToAnsi(lines.empty() ? std::string() : lines.front());
}

}  // namespace

// The command list here is written by hand, so it must be kept in step with kSessionCommands and
// the local-only commands handled in RunCtl.
void PrintUsage(std::ostream& out) {
  out << "usage: corvanta-ctl [--home DIR | --remote HOST[:PORT] --user NAME\n"
         "                     (--password PW | --password-file FILE) [--ssl]\n"
         "                     [--fingerprint SHA256:HEX] [--proxy HOST:PORT]]\n"
         "                    [--json] COMMAND ...\n"
         "\n"
         "  --home DIR          the installation folder (default: $CORVANTA_HOME, else the\n"
         "                      program's folder, or /var/lib/corvanta when installed)\n"
         "  --remote HOST[:PORT] administer a server over the administration link (port 32000)\n"
         "  --user, --password, --password-file   the administrator's login\n"
         "  --ssl               wrap the link in TLS; the server's certificate is trusted\n"
         "                      on first use and remembered in the known-hosts file\n"
         "                      shared with the console (~/.config/Halvermin/)\n"
         "  --fingerprint SHA256:HEX   with --ssl: the SHA-256 of the certificate the\n"
         "                      server must show; any other ends the connection before\n"
         "                      the password is sent\n"
         "  --proxy HOST:PORT   connect through a tunnelling proxy\n"
         "  --json              print results as JSON\n"
         "\n"
         "commands:\n"
         "  init DIR [--demo] [--admin-password PW]   create an installation\n"
         "  paths                                     the installation's folders\n"
         "  paths set FIELD=VALUE...                  the fields of path.cfg (Config, Web,\n"
         "                                            WebTemp, ServerID, RemoteLogon, AntiSpam,\n"
         "                                            GroupWare, Forward, Retry, IPBinding,\n"
         "                                            HostName); all empty deletes the file\n"
         "  settings get [FIELD...] | set FIELD=VALUE...\n"
         "  domain list | add NAME [FIELD=VALUE...] | delete NAME [--with-mail]\n"
         "         | rename OLD NEW | primary NAME | get NAME [FIELD...]\n"
         "         | set NAME FIELD=VALUE... | bind NAME [LIST]\n"
         "  account list DOMAIN [--start N] [--max N] | get ADDRESS [FIELD...]\n"
         "          | add ADDRESS [--kind user|list|executable|notification|route|catalog|\n"
         "            listserver] [FIELD=VALUE...] | set ADDRESS FIELD=VALUE...\n"
         "          | delete ADDRESS... [--with-mail] | find [TEXT] [--domains FILTER]\n"
         "          | export FILE [DOMAIN] | import FILE   account files (.qae)\n"
         "  remote list | get INDEX [FIELD...] | add FIELD=VALUE... | delete INDEX\n"
         "  resolve ADDRESS [FIELD...]                the account an address delivers to\n"
         "  file get SERVER-PATH [LOCAL] | put LOCAL SERVER-PATH | delete SERVER-PATH\n"
         "  password generate [--count N] | check PASSWORD [--address ADDRESS]\n"
         "                                            passwords by the installation's policy\n"
         "  filter list | export FILE [INDEX...] | import FILE [--overwrite]\n"
         "                                            the content filters and their exchange file\n"
         "  bwlist list | add LINE [--before N] | delete N  [--domain D | --account A]\n"
         "                                            a black and white list (filter.dat)\n"
         "  bypass FILE [--sender A] [--recipient B[;C...]] [--client IP]\n"
         "                                            whether a bypass list passes a message\n"
         "  directory sync                            copy every account into the directory\n"
         "                                            (ldap/slapd.conf; local only)\n"
         "  db test [CONNECTION] | create-tables | drop-tables | convert-to-db\n"
         "     | convert-to-files                    the account database\n"
         "  service list | start NAME | stop NAME | restart NAME\n"
         "          | message NAME MESSAGE [WPARAM [LPARAM]] | sessions\n"
         "          | userstat FROM TO [FILTER] [--per-day]\n"
         "                                            the services (smtp, pop3, imap, im,\n"
         "                                            groupware, control)\n"
         "  web list | get [NAME]                     the web sites (webserver.cfg)\n"
         "  ftp list | get NAME                       the FTP sites (ftpserver.cfg)\n"
         "  shared list | add ACCOUNT FOLDER [DOMAIN] [--mailbox NAME] | delete FOLDER\n"
         "                                            the shared IMAP folders (sharedimap.dat)\n"
         "  members list LIST | add LIST MEMBER [--read] [--post] [--digest]\n"
         "          | delete LIST MEMBER             a mailing list's member file\n"
         "  acl get MAILBOX FOLDER | set MAILBOX FOLDER ACCOUNT RIGHTS\n"
         "                                            the rights on a folder (the mailbox's\n"
         "                                            acl.dat); RIGHTS letters of lrswipcda,\n"
         "                                            +/- to add or remove, \"\" to drop\n"
         "  watchdog list                             the watched servers (remoteservers.dat)\n"
         "  task list | run N                         the scheduled tasks (taskschedule.dat);\n"
         "                                            run asks the control service to run one\n"
         "  etrn list | add HOST [DESCRIPTION] [--parameters P] [--atrn] | delete N\n"
         "                                            the ETRN/ATRN hosts (settings)\n"
         "  queue list [--queue all|outgoing|incoming] | delete MESSAGE... | send MESSAGE...\n"
         "        | bounce MESSAGE...  [--mailbox ADDRESS [--spam]]\n"
         "                                            the message queues, or a mailbox\n"
         "  log show SERVICE DATE [--from H:MM] [--to H:MM] [--strip-date]\n"
         "                                            one day of a service log (smtp, pop3,\n"
         "                                            im, groupware, antivirus, control, ftp,\n"
         "                                            error, im-archive; DATE yyyy/mm/dd)\n"
         "  stats traffic SERVICE [--stat STAT] [--period day|week|month]\n"
         "        | volume [--domain DOMAIN] [--account ADDRESS]\n"
         "                                            the traffic series and storage figures\n"
         "\n"
         "FIELD is a field name of the record (HostName, MaxMailSize, Alias, ...). Integers\n"
         "are decimal, booleans 0 or 1, dates yyyy/mm/dd, byte ranges hexadecimal.\n"
         "Exit status: 0 success, 1 the operation failed, 2 usage error.\n";
}

int RunCtl(std::span<const std::string> args, const CtlEnvironment& environment, std::ostream& out,
           std::ostream& err) {
  GlobalOptions options;
  const Status parsed = ParseGlobalOptions(args, options);
  // The output is built before the parse result is checked, so a parse error can go through Usage.
  // The JSON flag is whatever the parse had set by then.
  CtlOutput output(out, err, options.json);
  if (!parsed.ok()) return output.Usage(parsed.message());
  // --help wins over any command and prints to `out` with status 0. No command at all prints the
  // same text to `err` with kExitUsage.
  if (options.help) {
    PrintUsage(out);
    return kExitOk;
  }
  if (options.command.empty()) {
    PrintUsage(err);
    return kExitUsage;
  }
  const std::string& word = options.command.front();
  const Arguments rest = Arguments(options.command).subspan(1);
  // "paths" alone lists the folders of a local installation; "paths set"
  // edits path.cfg in either mode.
  if (word == "init" || (word == "paths" && (rest.empty() || rest[0] != "set"))) {
    // Both need a local folder, so combining them with --remote is a usage error that happens
    // before any session is opened.
    if (options.remote) return output.Usage(word + " works on a local folder only");
    if (word == "init") return RunInit(environment, output, rest);
    return RunPaths(HomeFolder(options, environment), output, rest);
  }
  SessionCommand run = nullptr;
  // The loop does not stop at a match. The words in the table are distinct, so at most one entry
  // matches.
  for (const SessionCommandEntry& entry : kSessionCommands)
    if (entry.word == word) run = entry.run;
  if (!run) return output.Usage("unknown command \"" + word + "\"");

  // The home folder is worked out in both modes and is also handed to OpenRemote.
  const std::string home = HomeFolder(options, environment);
  CtlSession session(output, environment.library_dir);
  Status opened;
  if (options.remote) {
    const auto password = Password(options, output);
    // The reason was already printed by Password through Note, so only the status is returned.
    if (!password) return kExitFailed;
    opened = session.OpenRemote(home, options, *password, KnownHosts(environment.known_hosts_file));
  } else {
    opened = session.OpenLocal(home);
  }
  // If the session cannot be opened, its message is printed and the command never runs.
  if (!opened.ok()) return output.Fail(opened.message());
  // From here the exit status is the one the command handler returns.
  return run(session, rest);
}

}  // namespace corvanta::ctl
