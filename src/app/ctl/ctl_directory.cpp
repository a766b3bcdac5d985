// directory sync
//
// Copies every account into the directory named by "ldap\slapd.conf" (the
// shared address book), whatever the settings say about mirroring single
// saves: locally with the installation's store, remotely on the server,
// which copies one domain per request with its own store and mirror. Prints
// the written, skipped and failed counts; the failures' reasons go to the
// error stream. Exit status 1 when any account failed or a request to the
// server failed.

#include "app/ctl/ctl_commands.h"
#include "link/directory_sync_requests.h"
#include "store/storage/directory_sync.h"

namespace corvanta::ctl {

int RunDirectory(CtlSession& session, Arguments args) {
  CtlOutput& output = session.Output();
  if (args.size() != 1 || args[0] != "sync") return output.Usage("directory needs the verb sync");
  DirectorySyncCounts counts;
  bool refused = false;
  if (session.Remote()) {
    const int domains = session.Ops().Domains().Count();
    for (int d = 0; d < domains && !refused; ++d) {
      const auto part = SynchronizeRemoteDirectoryDomain(session.Ops(), d);
      if (part) {
        AddDirectorySyncCounts(counts, *part);
      } else {
        refused = true;
        counts.messages.push_back("The server did not copy the accounts of " +
                                  session.Ops().Domains().GetDomainName(d) + ".");
      }
    }
  } else {
    counts = session.GetStore().SynchronizeDirectory();
  }
  for (const std::string& message : counts.messages) output.Note(message);
  if (output.Json())
    output.Out() << "{\"written\":" << counts.written << ",\"skipped\":" << counts.skipped
                 << ",\"failed\":" << counts.failed << "}\n";
  else
    output.Out() << "written " << counts.written << ", skipped " << counts.skipped << ", failed "
                 << counts.failed << '\n';
  return counts.failed == 0 && !refused ? kExitOk : kExitFailed;
}

}  // namespace corvanta::ctl
