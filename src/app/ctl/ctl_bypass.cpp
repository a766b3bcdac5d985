// bypass FILE [--sender A] [--recipient B[;C...]] [--client IP]
//
// Evaluates a bypass list of the local installation for one message, as
// the server does: prints "bypassed" when a line of the list applies, else
// "not bypassed". A relative FILE is taken in ConfigDir.

#include <algorithm>

#include "app/ctl/ctl_commands.h"
#include "platform/codepage.h"
#include "platform/win_path.h"
#include "store/addressing/bypass_list.h"
#include "store/resolution/address_resolver.h"

namespace corvanta::ctl {

int RunBypass(CtlSession& session, Arguments args) {
  CtlOutput& output = session.Output();
  CommandArgs command;
  if (Status status = command.Parse(args, {{"--sender", "--recipient", "--client"}, {}});
      !status.ok())
    return output.Usage(status.message());
  if (command.Positional().size() != 1) return output.Usage("bypass needs one FILE");
  if (session.Remote()) return output.Usage("bypass works on a local installation only");

  const std::string name = Utf8ToAnsi(command.Positional()[0]);
  const std::string file =
      IsAbsoluteName(name) ? name : session.Layout().ResolveConfigFile(FromNativePath(name));
  BypassMessage message;
  message.sender = Utf8ToAnsi(command.Value("--sender").value_or(""));
  message.recipients = Utf8ToAnsi(command.Value("--recipient").value_or(""));
  message.recipient_count = message.recipients.empty()
                                ? 0
                                : static_cast<int>(std::count(message.recipients.begin(),
                                                              message.recipients.end(), ';')) +
                                      1;
  message.client = command.Value("--client").value_or("");
  BypassContext context;
  context.config_dir = session.Layout().Paths.ConfigDir;
  context.is_local_domain = [&session](std::string_view domain) {
    return session.Resolver().IsLocalDomain(domain);
  };
  const bool bypassed = !MatchBypassList(file, message, context);
  if (output.Json())
    output.Out() << "{\"bypassed\":" << (bypassed ? "true" : "false") << "}\n";
  else
    output.Out() << (bypassed ? "bypassed" : "not bypassed") << '\n';
  return kExitOk;
}

}  // namespace corvanta::ctl
