// LoadSettings: reading "settings.cfg" and the domain table, and everything
// a load re-resolves.

#include <algorithm>
#include <mutex>

#include "platform/ansi_text.h"
#include "platform/file_io.h"
#include "platform/win_path.h"
#include "store/server_text_files.h"
#include "store/settings/scramble.h"
#include "store/settings/settings_load_rules.h"
#include "store/settings/settings_store.h"

namespace corvanta {

namespace f = settings_fields;

namespace {

// Enough for the record, or for the older layout's record and the largest
// table it may carry behind it.
constexpr std::size_t kSettingsReadLimit =
    kLegacyTableOffset + static_cast<std::size_t>(kMaxDomainCount) * kDomainEntrySize;

// The oldest settings layout: a 20344-byte record (its domain table, when
// any, behind it).
constexpr std::size_t kMinSettingsFileSize = kLegacyTableOffset;

void SetTextIfChanged(SettingsRecord& r, TextField field, std::string_view text) {
  const std::string_view cut = text.substr(0, std::min(text.size(), field.Capacity()));
  if (r.Get(field) != cut) r.Set(field, cut);
}

}  // namespace

SettingsLoadResult SettingsStore::LoadSettings(bool file_required, bool skip_runtime_setup) {
  SettingsLoadResult result;
  ServerPaths& paths = layout_.Paths;
  if (paths.ProgramDir.empty()) paths.ProgramDir = paths.ConfigDir + "..\\";

  const std::string path = JoinPath(paths.ConfigDir, kSettingsFileName);
  const FileContent file = ReadFileBytes(path, kSettingsReadLimit);
  switch (file.outcome) {
    case ReadOutcome::Absent:
      // A fresh installation: the record keeps its values and may be saved.
      save_allowed_ = true;
      result.ok = !file_required;
      if (file_required) result.error = "missing " + path;
      break;
    case ReadOutcome::Error:
      save_allowed_ = false;
      result.error = "cannot read " + path + ": " + file.error;
      break;
    case ReadOutcome::Read:
      // No settings record the server ever wrote is this short: an empty or
      // cut file is damage, not a fresh installation, and saving defaults
      // over it would cost the domain table.
      if (file.data.size() < kMinSettingsFileSize) {
        save_allowed_ = false;
        result.error = path + " holds only " + std::to_string(file.data.size()) +
                       " bytes; it is damaged, and nothing is saved until it is repaired";
        break;
      }
      ReadSettingsFile(file.data, result);
      break;
  }
  FinishLoad(skip_runtime_setup, result);
  return result;
}

// Everything that can fail is read before anything changes: the record and
// the table are replaced only when both could be read.
void SettingsStore::ReadSettingsFile(std::string_view stored, SettingsLoadResult& result) {
  const std::string& config_dir = layout_.Paths.ConfigDir;

  // A shorter file fills the beginning of the record; the rest keeps its
  // previous values.
  SettingsRecord next = record_;
  const std::string_view image = stored.substr(0, std::min(stored.size(), kSettingsRecordSize));
  next.Assign(image);
  ScrambleRecord(next.Span().first(image.size()), 0);
  const DomainTableBytes table = ReadDomainTableBytes(config_dir, stored, next.Get(f::DomainCount));
  if (!table.status.ok()) {
    save_allowed_ = false;
    result.error = table.status.message();
    return;
  }
  const std::int32_t count = table.count;
  next.Set(f::DomainCount, count);
  if (!table.repair.empty()) result.messages.push_back(table.repair);
  // The older layout keeps the table right behind a 20344-byte record. Its
  // bytes are the table's, not settings: those fields keep their values. A
  // file of exactly the record's size is a current record, whose table went
  // missing.
  if (table.source == DomainTableSource::SettingsFile && count > 0 &&
      stored.size() > kLegacyTableOffset && stored.size() != kSettingsRecordSize) {
    std::copy(record_.bytes.begin() + kLegacyTableOffset, record_.bytes.end(),
              next.bytes.begin() + kLegacyTableOffset);
  }

  // The list normalisation touches none of the fields the path and range
  // rules change, so it may run first; that way path.cfg lines 10 and 11
  // replace BindIPs and HostName after it, as they must.
  NormaliseListFields(next);
  SetTextIfChanged(next, f::FileNameTag, NormalisedFileNameTag(next.Get(f::FileNameTag)));
  ResolvePaths(next);
  ApplyLoadRangeChecks(next);

  record_ = next;
  table_.Load(table.data);
  table_.PostLoad();

  if (record_.Get(f::AVAction) == 0) {
    const FileContent scan = ReadFileBytes(JoinPath(config_dir, "scan.cfg"), kScanRecordSize);
    ResolveAVAction(record_, scan.outcome == ReadOutcome::Read ? std::string_view(scan.data)
                                                               : std::string_view());
  }
  ReadBindFile(config_dir, layout_.Text);
  save_allowed_ = true;
  result.ok = true;
}

// The four folders, the unique-name prefix, path.cfg lines 10 and 11, and
// the folders that depend on MailDir, all resolved by the layout.
void SettingsStore::ResolvePaths(SettingsRecord& r) {
  SettingsPathFields fields;
  fields.TempPath = r.Get(f::TempPath);
  fields.MailPath = r.Get(f::MailPath);
  fields.LogPath = r.Get(f::LogPath);
  fields.ArchivePath = r.Get(f::ArchivePath);
  fields.BindIPs = r.Get(f::BindIPs);
  fields.HostName = r.Get(f::HostName);
  fields.FileNameTag = r.Get(f::FileNameTag);
  layout_.ResolveSettingsPaths(fields);
  SetTextIfChanged(r, f::TempPath, fields.TempPath);
  SetTextIfChanged(r, f::MailPath, fields.MailPath);
  SetTextIfChanged(r, f::LogPath, fields.LogPath);
  SetTextIfChanged(r, f::ArchivePath, fields.ArchivePath);
  SetTextIfChanged(r, f::BindIPs, fields.BindIPs);
  SetTextIfChanged(r, f::HostName, fields.HostName);
  SetTextIfChanged(r, f::FileNameTag, fields.FileNameTag);
}

void SettingsStore::FinishLoad(bool skip_runtime_setup, SettingsLoadResult& result) {
  const std::string& config_dir = layout_.Paths.ConfigDir;

  std::uint32_t timeout = record_.Get(f::SessionTimeout);
  if (timeout == 0) timeout = 300;
  session_timeout_ms_ = timeout * 1000;

  if (record_.Get(f::DNSServers).empty() && services_.system_dns_servers) {
    SetTextIfChanged(record_, f::DNSServers,
                     JoinDnsServers(services_.system_dns_servers(), f::DNSServers.Capacity()));
  }
  layout_.ResolveQueueFolders();  // also when no file was read: they follow MailDir
  resolver_ = {record_.Get(f::DNSServers), record_.Get(f::EnableIPv6)};
  any_domain_bind_.reset();
  if (FileExists(JoinPath(config_dir, "strings.dat"))) ReadServerStrings(config_dir, layout_.Text);
  subdomains_file_exists_ = FileExists(JoinPath(config_dir, "subdomains.dat"));

  if (!skip_runtime_setup) SetUpRuntime(result);
}

void SettingsStore::SetUpRuntime(SettingsLoadResult& result) {
  if (record_.Get(f::AccountStorage) == kStorageDatabase || record_.Get(f::LogODBC)) {
    std::unique_lock<std::recursive_mutex> db_lock(locks_.Get(StoreLock::AccountDb),
                                                   std::defer_lock);
    if (!record_.Get(f::MultiThreadODBC)) db_lock.lock();
    AccountDbLibrary& db = AccountDb();
    if (db.Load(layout_.Paths.ProgramDir)) {
      db.Connect(record_.Get(f::AccountDBConnection));
      table_.MarkForReread(true);
    } else {
      result.messages.emplace_back(kAccountDbLibraryError);
    }
  }
  if (services_.affinity) services_.affinity->Restrict(record_.Get(f::MultiCPUDisabled));
  caches_ = {AccountCacheEntries(record_), 0};
}

}  // namespace corvanta
