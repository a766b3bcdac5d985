// resolve ADDRESS [FIELD...]
//
// The account an address delivers to, as the server resolves it (aliases
// and groups, domain literals, internationalised names, sub-domains); exit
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
  const auto record = session.Ops().LookupAccount(Trim(Utf8ToAnsi(words[0])));
  if (!record) {
    if (session.Ops().OperationFailed()) return kExitFailed;
    return output.Fail("no account answers to " + words[0]);
  }
  std::vector<const FieldInfo*> selected;
  std::string unknown;
  const RecordFields fields({kAccountCommonFields, AccountVariantFields(VariantOf(*record))});
  if (!SelectFields(fields, Arguments(words).subspan(1), selected, unknown))
    return output.Usage("no field \"" + unknown + "\" in this account");
  PrintRecord(output, record->Span(), selected);
  return kExitOk;
}

}  // namespace corvanta::ctl
