// Settings and domains. Admind owns the domain table: a command that
// changes it saves it (with the settings record that holds its count) at
// once, since the console's own copy of the table never travels back.

#include "link/domain_commands.h"
#include "link/server/command_handlers.h"
#include "link/server/request_text.h"
#include "link/settings_commands.h"
#include "platform/ansi_text.h"
#include "platform/win_path.h"

namespace corvanta::handlers {
namespace {

constexpr std::size_t kDomainTail = kDomainRecordSize - 1;  // travels in its own slot

// Saves the table after a change; false when the files could not be
// written (admind then reads them again before the next command).
bool SaveTable(CommandContext& context) {
  return context.installation.SaveSettings().ok();
}

bool InTable(const DomainTable& table, std::string_view name) {
  for (int i = 0; i < table.Count(); ++i)
    if (EqualsNoCase(table.GetDomainName(i), name)) return true;
  return false;
}

}  // namespace

Bytes GetSettings(CommandContext& context, std::string_view) {
  SettingsBuffer buffer(CmdGetSettings);
  buffer.Set(cmd_settings::Settings, context.installation.GetStore().Settings().Record().View());
  return ReplyOf(buffer, true);
}

// The first folder of `record` that lies outside the folders admind
// serves, by field name; empty when all lie inside.
std::string FolderOutsideRoots(const SettingsRecord& record, ServedInstallation& installation) {
  const std::string& program_dir = installation.Paths().ProgramDir;
  const std::pair<const char*, std::string> folders[] = {
      {"TempPath", record.Get(settings_fields::TempPath)},
      {"MailPath", record.Get(settings_fields::MailPath)},
      {"LogPath", record.Get(settings_fields::LogPath)},
      {"ArchivePath", record.Get(settings_fields::ArchivePath)},
  };
  for (const auto& [name, value] : folders) {
    if (Trim(value).empty()) continue;  // the default, inside the installation
    const std::string folder = IsAbsoluteName(value) ? value : program_dir + value;
    if (!installation.Roots().Contains(folder)) return name;
  }
  return {};
}

Bytes SaveSettings(CommandContext& context, std::string_view request) {
  auto buffer = RequestOf<SettingsBuffer>(request);
  {
    // A folder setting may move inside the folders admind was started
    // with, never out of them.
    SettingsRecord incoming;
    incoming.Assign(buffer.Get(cmd_settings::Settings));
    const std::string outside = FolderOutsideRoots(incoming, context.installation);
    if (!outside.empty()) {
      context.session.log_note =
          "settings refused: " + outside + " lies outside the folders this server serves";
      SettingsBuffer reply(CmdSaveSettings);
      return ReplyOf(reply, false);
    }
  }
  SettingsStore& settings = context.installation.GetStore().Settings();
  SettingsRecord& record = settings.Record();
  // The domain count describes the server's table, which the console's
  // record may not know about (a domain added by another session).
  const std::int32_t count = record.Get(settings_fields::DomainCount);
  const SettingsRecord before = record;
  record.Assign(buffer.Get(cmd_settings::Settings));
  record.Set(settings_fields::DomainCount, count);
  const bool saved = context.installation.SaveSettings().ok();
  if (saved) {
    // The server follows its new settings (folders, limits) at once.
    context.installation.Reload();
  } else {
    record = before;
  }
  SettingsBuffer reply(CmdSaveSettings);
  return ReplyOf(reply, saved);
}

Bytes SaveDomain(CommandContext& context, std::string_view request) {
  auto buffer = RequestOf<DomainBuffer>(request);
  DomainRecord record;
  record.Assign(buffer.Get(cmd_domain::RecordHead));
  record.bytes[kDomainTail] = buffer.bytes[cmd_domain::RecordTail.offset];
  const int index = buffer.Get(cmd_domain::DomainIndex);
  const bool ok = context.installation.GetStore().WriteDomainRecord(record, index).ok();
  return ReplyOf(buffer, ok);
}

Bytes GetDomain(CommandContext& context, std::string_view request) {
  auto buffer = RequestOf<DomainBuffer>(request);
  const auto record =
      context.installation.GetStore().ReadDomainRecord(buffer.Get(cmd_domain::DomainIndex));
  if (!record) return ReplyOf(buffer, false);
  buffer.Set(cmd_domain::RecordHead, record->View().substr(0, kDomainTail));
  buffer.Set(cmd_domain::RecordTail, Bytes(cmd_domain::RecordTail.width, '\0'));
  buffer.bytes[cmd_domain::RecordTail.offset] = record->bytes[kDomainTail];
  return ReplyOf(buffer, true);
}

Bytes DeleteDomain(CommandContext& context, std::string_view request) {
  auto buffer = RequestOf<DomainBuffer>(request);
  Store& store = context.installation.GetStore();
  const int index = buffer.Get(cmd_domain::DomainIndex);
  bool ok = index >= 0 && index < store.Domains().Count() && store.DeleteDomainFiles(index).ok();
  // The files are gone: the entry goes with them.
  if (ok) ok = store.Domains().RemoveDomain(index) && SaveTable(context);
  return ReplyOf(buffer, ok);
}

Bytes SetDomainBinding(CommandContext& context, std::string_view request) {
  auto buffer = RequestOf<DomainBindingBuffer>(request);
  const auto text = ReadRequestText(buffer.Span(), cmd_domain_binding::Address);
  Store& store = context.installation.GetStore();
  const int index = buffer.Get(cmd_domain_binding::DomainIndex);
  bool ok = text && index >= 0 && index < store.Domains().Count() &&
            store.SetDomainBindList(index, *text).ok();
  // The entry's address lives in the table.
  if (ok) ok = SaveTable(context);
  return ReplyOf(buffer, ok);
}

Bytes GetDomainBinding(CommandContext& context, std::string_view request) {
  auto buffer = RequestOf<DomainBindingBuffer>(request);
  Store& store = context.installation.GetStore();
  const int index = buffer.Get(cmd_domain_binding::DomainIndex);
  if (index < 0 || index >= store.Domains().Count()) return ReplyOf(buffer, false);
  buffer.Set(cmd_domain_binding::Address, Bytes(cmd_domain_binding::Address.width, '\0'));
  buffer.Set(cmd_domain_binding::Address, store.DomainBindList(index));
  return ReplyOf(buffer, true);
}

Bytes GetDomainTable(CommandContext& context, std::string_view request) {
  auto head = RequestOf<DomainTableBuffer>(request);
  const DomainTable& table = context.installation.GetStore().Domains();
  const Bytes entries = table.Serialize();
  head.Set(cmd_domain_table::TableSize, static_cast<std::int32_t>(entries.size()));
  head.Set(cmd_domain_table::DomainCount,
           static_cast<std::int32_t>(entries.size() / kDomainEntrySize));
  return ReplyOf(head, true) + entries;
}

Bytes RegisterDomainName(CommandContext& context, std::string_view request) {
  auto buffer = RequestOf<RegisterDomainNameBuffer>(request);
  const auto text = ReadRequestText(buffer.Span(), cmd_register_domain_name::DomainName);
  Store& store = context.installation.GetStore();
  DomainTable& table = store.Domains();
  const std::string name = text ? LowerAnsi(Trim(*text)) : std::string();
  // A name the table cannot hold whole, that is no folder name, or that is
  // there already would give the server a domain it cannot find again.
  const bool usable = !name.empty() && name.size() <= domain_entry_fields::EntryName.Capacity() &&
                      store.DomainFolder(name).has_value() && !InTable(table, name);
  bool ok = usable && store.CheckNewDomain(name) && table.AddDomain(name);
  if (ok) ok = SaveTable(context);
  return ReplyOf(buffer, ok);
}

Bytes RenameDomain(CommandContext& context, std::string_view request) {
  auto buffer = RequestOf<RenameDomainBuffer>(request);
  const auto old_name = ReadRequestText(buffer.Span(), cmd_rename_domain::OldName);
  const auto new_name = ReadRequestText(buffer.Span(), cmd_rename_domain::NewName);
  bool ok = old_name && new_name && new_name->size() <= domain_entry_fields::EntryName.Capacity() &&
            context.installation.GetStore().RenameDomain(*old_name, *new_name).ok();
  if (ok) ok = SaveTable(context);
  return ReplyOf(buffer, ok);
}

Bytes MakePrimaryDomain(CommandContext& context, std::string_view request) {
  auto buffer = RequestOf<MakePrimaryDomainBuffer>(request);
  bool ok = context.installation.GetStore()
                .MakePrimaryDomain(buffer.Get(cmd_make_primary_domain::DomainIndex))
                .ok();
  if (ok) ok = SaveTable(context);
  return ReplyOf(buffer, ok);
}

}  // namespace corvanta::handlers
