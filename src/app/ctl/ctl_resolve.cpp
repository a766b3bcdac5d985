// resolve ADDRESS [FIELD...]
//
// The account an address delivers to: the first account of the address's
// domain whose aliases (groups included) answer to its local part; exit
// status 1 when none does.

#include "app/ctl/ctl_commands.h"
#include "app/ctl/record_printer.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"

namespace corvanta::ctl {

int RunResolve(CtlSession& session, Arguments args) {
  CtlOutput& output = session.Output();
  CommandArgs command;
  if (Status status = command.Parse(args, {}); !status.ok()) return output.Usage(status.message());
  const auto& words = command.Positional();
  if (words.empty()) return output.Usage("resolve needs an ADDRESS");
  if (session.Remote()) return output.Fail("resolve works on a local installation only for now");
  const std::string address = Trim(Utf8ToAnsi(words[0]));
  const std::size_t at = address.rfind('@');
  std::optional<AccountRecord> record;
  if (at != std::string::npos) {
    const int domain = session.DomainIndex(address.substr(at + 1));
    const int position =
        domain < 0 ? -1 : session.GetStore().FindAccountIndex(domain, address.substr(0, at));
    if (position >= 0) {
      session.WalkAccounts(session.Domains().GetDomainName(domain), position,
                           [&](const WalkedAccount& account) {
                             if (account.position == position) record = account.record;
                             return false;
                           });
    }
  }
  if (!record) return output.Fail("no account answers to " + words[0]);
  std::vector<const FieldInfo*> selected;
  std::string unknown;
  const RecordFields fields({kAccountCommonFields, AccountVariantFields(VariantOf(*record))});
  if (!SelectFields(fields, Arguments(words).subspan(1), selected, unknown))
    return output.Usage("no field \"" + unknown + "\" in this account");
  PrintRecord(output, record->Span(), selected);
  return kExitOk;
}

}  // namespace corvanta::ctl
