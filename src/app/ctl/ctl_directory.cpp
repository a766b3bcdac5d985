// directory sync
//
// Copies every account of the local installation into the directory named
// by "ldap\slapd.conf" (the shared address book), whatever the settings say
// about mirroring single saves. Prints the written, skipped and failed
// counts; the failures' reasons go to the error stream. Exit status 1 when
// any account failed.

#include "app/ctl/ctl_commands.h"

namespace corvanta::ctl {

int RunDirectory(CtlSession& session, Arguments args) {
  CtlOutput& output = session.Output();
  if (args.size() != 1 || args[0] != "sync") return output.Usage("directory needs the verb sync");
  if (session.Remote())
    return output.Usage("directory sync works on a local installation only (run it on the server)");
  const DirectorySyncCounts counts = session.GetStore().SynchronizeDirectory();
  for (const std::string& message : counts.messages) output.Note(message);
  if (output.Json())
    output.Out() << "{\"written\":" << counts.written << ",\"skipped\":" << counts.skipped
                 << ",\"failed\":" << counts.failed << "}\n";
  else
    output.Out() << "written " << counts.written << ", skipped " << counts.skipped << ", failed "
                 << counts.failed << '\n';
  return counts.failed == 0 ? kExitOk : kExitFailed;
}

}  // namespace corvanta::ctl
