#pragma once
// The command families of corvanta-ctl. Each takes the arguments after its
// own word and returns the exit status (ctl_output.h); messages go to the
// output's error stream.

#include <optional>
#include <span>
#include <string>

#include "app/ctl/ctl_output.h"
#include "app/ctl/ctl_session.h"
#include "store/records/account_record.h"

namespace corvanta::ctl {

// Where the program is and what it brings along.
struct CtlEnvironment {
  std::string program_dir;   // native folder of the program
  std::string shipped_xml;   // native folder of the installation data a new installation gets
  std::string default_home;  // native installation folder without --home or $CORVANTA_HOME
  std::string library_dir;   // native folder of the loadable libraries and helper programs
  std::optional<std::string> home_variable;  // $CORVANTA_HOME when set
  // The known-hosts file shared with the console (shell/known_hosts.h);
  // empty: certificates are neither remembered nor compared.
  std::string known_hosts_file;
};

using Arguments = std::span<const std::string>;

// Commands on an installation folder, without a session.
int RunInit(const CtlEnvironment& environment, CtlOutput& output, Arguments args);
int RunPaths(const std::string& home, CtlOutput& output, Arguments args);

// Commands on an open session.
int RunSettings(CtlSession& session, Arguments args);
int RunDomain(CtlSession& session, Arguments args);
int RunAccount(CtlSession& session, Arguments args);
int RunRemote(CtlSession& session, Arguments args);
int RunResolve(CtlSession& session, Arguments args);
int RunFile(CtlSession& session, Arguments args);
int RunBypass(CtlSession& session, Arguments args);
int RunFilter(CtlSession& session, Arguments args);
int RunBwlist(CtlSession& session, Arguments args);
int RunPassword(CtlSession& session, Arguments args);
// "directory sync" (ctl_directory.cpp).
int RunDirectory(CtlSession& session, Arguments args);

// Whether new domains and users start from the account defaults
// (UseAccountDefaults; remotely the server's settings).
bool UsesAccountDefaults(CtlSession& session);
int RunDb(CtlSession& session, Arguments args);
int RunService(CtlSession& session, Arguments args);
int RunWeb(CtlSession& session, Arguments args);
int RunFtp(CtlSession& session, Arguments args);
// "paths set", "shared" and "acl" (ctl_other.cpp).
int RunPathsSet(CtlSession& session, Arguments args);
int RunSharedFolders(CtlSession& session, Arguments args);
int RunFolderAcl(CtlSession& session, Arguments args);
// "members": a mailing list's member file (ctl_members.cpp).
int RunMembers(CtlSession& session, Arguments args);
// "watchdog", "task" and "etrn" (ctl_watchdog.cpp).
int RunWatchdog(CtlSession& session, Arguments args);
int RunTask(CtlSession& session, Arguments args);
int RunEtrn(CtlSession& session, Arguments args);
// "queue", "log" and "stats": the server monitor's data (ctl_monitor.cpp).
int RunQueue(CtlSession& session, Arguments args);
int RunLog(CtlSession& session, Arguments args);
int RunStats(CtlSession& session, Arguments args);

// The adding steps of "domain add" and "account add", which init --demo
// reuses. `fields` are FIELD=VALUE arguments for the new record.
int AddDomain(CtlSession& session, const std::string& name, Arguments fields);
int AddAccount(CtlSession& session, const std::string& address, AccountVariant variant,
               Arguments fields);

// "account export" and "account import" (ctl_account_file.cpp). Without
// `domain` every domain is exported.
int ExportAccountFile(CtlSession& session, const std::string& file, const std::string* domain);
int ImportAccountFile(CtlSession& session, const std::string& file);

}  // namespace corvanta::ctl
