// settings get [FIELD...]
// settings set FIELD=VALUE...
//
// The settings record is loaded and saved by the operations the console's
// full reload and Apply use: "settings.cfg" (with the domain table) locally,
// commands CmdGetSettings and CmdSaveSettings remotely.

#include "app/ctl/ctl_commands.h"
#include "app/ctl/ctl_texts.h"
#include "app/ctl/record_printer.h"
#include "platform/ansi_text.h"
#include "store/settings/settings_record.h"

namespace corvanta::ctl {
namespace {

namespace f = settings_fields;

RecordFields SettingsFields() {
  return RecordFields({f::kSettingsLayout});
}

// The record's own rules that Apply enforces before it saves: a usable host
// name, and the replacements of values that may not be 0.
Status ApplyRules(SettingsRecord& record) {
  const std::string host = Trim(record.Get(f::HostName));
  if (host.empty() || host.find(' ') != std::string::npos || host.find(';') != std::string::npos)
    return Status::Error(Texts().cErrHostName);
  if (record.Get(f::MaxHop) == 0) record.Set(f::MaxHop, std::uint8_t{20});
  if (record.Get(f::MaxBadCommands) == 0) record.Set(f::MaxBadCommands, std::int32_t{8});
  if (record.Get(f::UndeliverableAfter) == 0) record.Set(f::UndeliverableAfter, std::int32_t{4});
  if (record.Get(f::UndeliverableWarning) == 0)
    record.Set(f::UndeliverableWarning, std::int32_t{8});
  return Status::Ok();
}

// Locally the record was loaded when the session opened; remotely it is
// fetched now.
bool LoadRecord(CtlSession& session) {
  return !session.Remote() || session.Ops().LoadSettings();
}

int Get(CtlSession& session, Arguments names) {
  std::vector<const FieldInfo*> selected;
  std::string unknown;
  if (!SelectFields(SettingsFields(), names, selected, unknown))
    return session.Output().Usage("no settings field \"" + unknown + "\"");
  if (!LoadRecord(session)) return kExitFailed;
  PrintRecord(session.Output(), session.Settings().Record().Span(), selected);
  return kExitOk;
}

int Set(CtlSession& session, Arguments arguments) {
  CtlOutput& output = session.Output();
  if (arguments.empty()) return output.Usage("settings set needs FIELD=VALUE");
  std::vector<FieldAssignment> assignments;
  if (Status status = ParseAssignments(SettingsFields(), arguments, assignments); !status.ok())
    return output.Usage(status.message());
  for (const FieldAssignment& assignment : assignments) {
    // The count belongs to the domain table, which the domain commands keep.
    if (assignment.field->name == "DomainCount")
      return output.Usage("DomainCount follows the domain table; use the domain commands");
  }
  if (!LoadRecord(session)) return kExitFailed;
  SettingsRecord changed = session.Settings().Record();
  if (Status status = ApplyAssignments(changed.Span(), assignments); !status.ok())
    return output.Usage(status.message());
  if (Status status = ApplyRules(changed); !status.ok()) return output.Fail(status.message());
  SettingsRecord& record = session.Settings().Record();
  const SettingsRecord before = record;
  record = changed;
  if (!session.Ops().SaveSettings()) {
    record = before;
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace

int RunSettings(CtlSession& session, Arguments args) {
  CommandArgs command;
  if (Status status = command.Parse(args, {}); !status.ok())
    return session.Output().Usage(status.message());
  const auto& words = command.Positional();
  if (words.empty()) return session.Output().Usage("settings needs get or set");
  const Arguments rest = Arguments(words).subspan(1);
  if (words[0] == "get") return Get(session, rest);
  if (words[0] == "set") return Set(session, rest);
  return session.Output().Usage("unknown settings command \"" + words[0] + "\"");
}

}  // namespace corvanta::ctl
