// password generate [--count N]
// password check PASSWORD [--address ADDRESS]
//
// The installation's password policy (PassLength, PassDigitCount,
// PassNonAlphaCount, PassUserAlias): generate makes passwords the way the
// console does for new users; check says whether a password passes, with
// --address also the check against the mailbox name and the aliases of the
// account that address names. Check's exit status is 1 for a refused
// password.

#include "accounts/password_policy.h"
#include "app/ctl/ctl_commands.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "store/records/account_conversions.h"

namespace corvanta::ctl {
namespace {

int Generate(CtlSession& session, const PasswordPolicy& policy, int count) {
  CtlOutput& output = session.Output();
  if (output.Json()) output.Out() << "[";
  for (int i = 0; i < count; ++i) {
    const std::string password = GeneratePassword(policy);
    if (output.Json()) {
      output.Out() << (i ? "," : "") << JsonString(password);
    } else {
      output.Out() << password << "\n";
    }
  }
  if (output.Json()) output.Out() << "]\n";
  return kExitOk;
}

int Check(CtlSession& session, const PasswordPolicy& policy, const std::string& password,
          const std::optional<std::string>& address) {
  CtlOutput& output = session.Output();
  std::string mailbox, aliases;
  if (address) {
    const std::string ansi = Utf8ToAnsi(*address);
    mailbox = ansi;
    if (const auto account = session.Ops().LookupAccount(ansi)) {
      aliases = account->Get(account::common::Alias);
      const std::string box = Trim(account->Get(account::user::Mailbox));
      if (!box.empty()) mailbox = box;
    }
  }
  const bool accepted = CheckPassword(policy, Utf8ToAnsi(password), mailbox, aliases);
  if (output.Json()) {
    output.Out() << "{\"accepted\":" << (accepted ? "true" : "false") << "}\n";
  } else {
    output.Out() << (accepted ? "accepted" : "refused") << "\n";
  }
  return accepted ? kExitOk : kExitFailed;
}

}  // namespace

int RunPassword(CtlSession& session, Arguments args) {
  CtlOutput& output = session.Output();
  CommandArgs command;
  if (Status status = command.Parse(args, {{"--count", "--address"}, {}}); !status.ok())
    return output.Usage(status.message());
  const auto& words = command.Positional();
  if (words.empty()) return output.Usage("password needs a command");
  const std::string& verb = words[0];
  if (session.Remote() && !session.Ops().LoadSettings())
    return output.Fail("cannot read the server's settings");
  const PasswordPolicy policy = PasswordPolicy::FromSettings(session.Settings().Record());
  if (verb == "generate") {
    if (words.size() != 1) return output.Usage("password generate takes no arguments");
    if (command.Value("--address")) return output.Usage("--address belongs to password check");
    std::optional<int> count;
    if (Status status = command.Count("--count", count); !status.ok())
      return output.Usage(status.message());
    return Generate(session, policy, count.value_or(1));
  }
  if (verb == "check") {
    if (words.size() != 2) return output.Usage("password check takes one PASSWORD");
    if (command.Value("--count")) return output.Usage("--count belongs to password generate");
    return Check(session, policy, words[1], command.Value("--address"));
  }
  return output.Usage("unknown password command \"" + verb + "\"");
}

}  // namespace corvanta::ctl
