// Store: domain records, bind lists, renaming and the primary domain.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "platform/ansi_text.h"
#include "platform/beneath_open.h"
#include "platform/file_io.h"
#include "platform/win_path.h"
#include "store/file_catalogue.h"
#include "store/settings/scramble.h"
#include "store/storage/store.h"

namespace corvanta {

namespace {

// The table's mark for "the addresses are in bind.dat".
constexpr std::string_view kBindFileAddress = "255.255.255.255";
// "bind.dat" holds one line; more than this is not a bind list.
constexpr std::size_t kBindFileReadLimit = 64 * 1024;
// The temporary names of a domain's files while DeleteDomainFiles deletes
// them: "<file>.tmpdelete", of the form IsStoreTempName accepts.
constexpr std::string_view kDeleteSuffix = "delete";
static_assert(kDeleteSuffix.size() == kTempSuffixLength);

std::string NormalisedName(std::string_view name) {
  return LowerAnsi(Trim(name));
}

Status UnknownDomain(int index) {
  return Status::Error(StatusCode::NotFound,
                       "There is no domain number " + std::to_string(index) + ".");
}

Status UnusableName(std::string_view name) {
  return Status::Error(StatusCode::Invalid,
                       "\"" + std::string(name) + "\" cannot be used as a domain folder name.");
}

// Removes an empty folder; a folder that still holds files stays.
void RemoveEmptyFolder(const std::string& folder) {
  std::error_code ignored;
  std::filesystem::remove(NativePath(ExcludeTrailingBackslash(folder)), ignored);
}

}  // namespace

std::optional<DomainRecord> Store::ReadDomainRecord(int index) {
  const std::string name = DomainNameAt(index);
  if (name.empty()) return std::nullopt;
  std::optional<DomainRecord> record = LoadDomainRecord(name, true);
  // A listed domain whose "domain.cfg" was never written (a save cut off
  // between registering the name and writing the record) is a new domain:
  // it reads with the defaults and can be saved or deleted from there.
  if (!record && !UsesDatabase()) {
    const std::optional<std::string> path = DomainFile(name, files::kDomainCfg);
    if (path && !PathExists(*path)) return DefaultDomainRecord();
  }
  return record;
}

std::optional<DomainRecord> Store::LoadDomainRecord(std::string_view name, bool use_cache) {
  std::string domain = NormalisedName(name);
  if (normalise_domain_) domain = NormalisedName(normalise_domain_(domain));
  const std::optional<std::string> path = DomainFile(domain, files::kDomainCfg);
  std::optional<FileStamp> stamp;
  if (use_cache && path) {
    stamp = StatFile(*path);
    std::lock_guard<std::recursive_mutex> guard(locks_.Get(StoreLock::Caches));
    SyncCacheSizes();
    if (std::optional<DomainRecord> cached = domain_cache_.Find(domain, {}, stamp)) return cached;
  }
  if (UsesDatabase()) {
    auto db_lock = LockDatabase();
    if (!DatabaseReady()) return std::nullopt;
    return db_.GetDomain(domain);
  }
  if (!path) return std::nullopt;
  // The stamp was taken before the read: if the file changes in between,
  // the entry carries the older stamp and is simply read again next time.
  const FileContent file = ReadFileBytes(*path, kDomainRecordSize);
  if (file.outcome != ReadOutcome::Read) return std::nullopt;
  DomainRecord record = DomainRecord::FromBytes(ScrambledCopy(file.data, 0));
  if (use_cache) {
    std::lock_guard<std::recursive_mutex> guard(locks_.Get(StoreLock::Caches));
    SyncCacheSizes();
    domain_cache_.Put(domain, {}, record, stamp);
  }
  return record;
}

Status Store::WriteDomainRecord(const DomainRecord& record, int index) {
  const std::string domain = DomainNameAt(index);
  if (domain.empty()) return UnknownDomain(index);
  const std::optional<std::string> folder = DomainFolder(domain);
  if (!folder) return UnusableName(domain);
  if (UsesDatabase()) {
    auto db_lock = LockDatabase();
    if (!DatabaseReady())
      return Status::Error(StatusCode::Refused, std::string(kAccountDbLibraryError));
    if (!db_.SetDomain(domain, record))
      return Status::Error("The database did not store the domain " + domain + ": " +
                           db_.LastError());
  }
  auto files_lock = LockFiles();
  if (!EnsureFolder(*folder)) return Status::Error(StatusCode::IoError, "Cannot create " + *folder);
  // The record holds passwords: only the owner reads "domain.cfg".
  Status written = Files().WriteWhole(*folder + std::string(files::kDomainCfg),
                                      ScrambledCopy(record.View(), 0), FileSecrecy::Secret);
  ForgetDomainCaches(domain);
  return written;
}

Status Store::DeleteDomainFiles(int index) {
  const std::string domain = DomainNameAt(index);
  if (domain.empty()) return UnknownDomain(index);
  const std::optional<std::string> folder = DomainFolder(domain);
  if (!folder) return UnusableName(domain);
  if (UsesDatabase()) {
    auto db_lock = LockDatabase();
    if (!DatabaseReady())
      return Status::Error(StatusCode::Refused, std::string(kAccountDbLibraryError));
    db_.DeleteDomain(domain);
  }
  auto files_lock = LockFiles();
  // The folder is opened once, never through a link, and the files are
  // handled as its entries. Each is moved aside first, under a temporary
  // name, and they are deleted only once all of them moved: a failure
  // part-way moves the others back, so the domain keeps all its files or
  // loses all of them.
  std::string first_name;
  const int dir =
      OpenParentFolder(NativePath(*folder + std::string(files::kDomainCfg)), first_name);
  if (dir < 0) {
    // No folder (or a file where it would be): nothing of the domain's.
    const bool absent = errno == ENOENT || errno == ENOTDIR;
    ForgetDomainCaches(domain);
    if (absent) return Status::Ok();  // nothing to delete
    return Status::Error(StatusCode::IoError, "Cannot open " + *folder);
  }
  std::vector<std::string> moved;  // the names moved aside
  const auto aside = [](const std::string& name) {
    return name + std::string(kTempInfix) + std::string(kDeleteSuffix);
  };
  for (std::string_view entry :
       {files::kDomainCfg, files::kUsersCfg, files::kUsersUpd, files::kBindDat}) {
    const std::string name(entry);
    struct stat st;
    if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!Files().RenameAt(dir, name, aside(name))) {
      // Best effort; a name that cannot move back stays a temporary file.
      for (auto it = moved.rbegin(); it != moved.rend(); ++it)
        (void)Files().RenameAt(dir, aside(*it), *it);
      ::close(dir);
      ForgetDomainCaches(domain);
      return Status::Error(StatusCode::IoError, "Cannot delete " + *folder + name);
    }
    moved.push_back(name);
  }
  // Gone from their names now; a temporary file that stays is removed by
  // RemoveStaleTempFiles later, but the failure is still reported.
  Status result;
  for (const std::string& name : moved)
    if (!Files().RemoveAt(dir, aside(name), false) && result.ok())
      result = Status::Error(StatusCode::IoError, "Cannot delete " + *folder + name);
  ::close(dir);
  RemoveEmptyFolder(*folder);
  ForgetDomainCaches(domain);
  return result;
}

int Store::RemoveStaleTempFiles() {
  const ServerPaths& paths = Layout().Paths;
  std::vector<std::string> folders{paths.ProgramDir, paths.ConfigDir};
  for (int i = 0; i < Domains().Count(); ++i)
    if (const auto folder = DomainFolder(Domains().GetDomainName(i))) folders.push_back(*folder);
  int removed = 0;
  for (const std::string& folder : folders)
    removed += corvanta::RemoveStaleTempFiles(folder, kStaleTempAge);
  return removed;
}

// ---- bind lists --------------------------------------------------------------------

std::string Store::DomainBindList(int index) {
  std::string list = Domains().GetDomainBindAddress(index);
  if (list == kBindFileAddress) list.clear();
  if (const std::optional<std::string> path = DomainFile(DomainNameAt(index), files::kBindDat)) {
    const FileContent file = ReadFileBytes(*path, kBindFileReadLimit);
    if (file.outcome == ReadOutcome::Read) {
      const std::vector<std::string> lines = SplitTextLines(file.data);
      const std::string first = lines.empty() ? std::string() : Trim(lines.front());
      if (!first.empty()) list += ";" + first;
    }
  }
  if (!list.empty() && list.front() == ';') list.erase(0, 1);
  return list;
}

Status Store::SetDomainBindList(int index, std::string_view text, bool table_only) {
  auto files_lock = LockFiles();
  const std::string domain = DomainNameAt(index);
  if (domain.empty()) return UnknownDomain(index);
  const std::optional<std::string> path = DomainFile(domain, files::kBindDat);
  if (!path) return UnusableName(domain);
  const bool database = UsesDatabase();
  if (database) {
    auto db_lock = LockDatabase();
    if (!DatabaseReady())
      return Status::Error(StatusCode::Refused, std::string(kAccountDbLibraryError));
  }

  const std::string list = Trim(text);
  std::string address;
  if (list.empty()) {
    if (PathExists(*path) && !Files().Remove(*path))
      return Status::Error(StatusCode::IoError, "Cannot delete " + *path);
  } else {
    address = kBindFileAddress;
    if (!table_only) {
      if (!EnsureFolder(ExtractFilePath(*path)))
        return Status::Error(StatusCode::IoError, "Cannot create " + ExtractFilePath(*path));
      Status written = Files().WriteWhole(*path, list + "\r\n", FileSecrecy::Normal);
      if (!written.ok()) return written;
    }
  }

  if (database) {
    auto db_lock = LockDatabase();
    const std::optional<std::string> stored = db_.SetDomainIP(domain, address);
    if (!stored)
      return Status::Error("The database did not store the address of " + domain + ": " +
                           db_.LastError());
    address = *stored;
  }
  if (!Domains().SetDomainBindAddress(index, address))
    return Status::Error("\"" + address + "\" is not an IPv4 address.");

  if (settings_.AnyDomainBindCached().has_value()) {
    settings_.CacheAnyDomainBind(!list.empty() || AnyDomainBindListNow());
  }
  return Status::Ok();
}

bool Store::AnyDomainBindListNow() {
  for (int i = 0; i < Domains().Count(); ++i)
    if (!DomainBindList(i).empty()) return true;
  return false;
}

bool Store::AnyDomainBindList() {
  if (const std::optional<bool> cached = settings_.AnyDomainBindCached()) return *cached;
  const bool any = AnyDomainBindListNow();
  settings_.CacheAnyDomainBind(any);
  return any;
}

// ---- renaming and the primary domain ---------------------------------------------

Status Store::RenameDomain(std::string_view old_name, std::string_view new_name) {
  auto files_lock = LockFiles();
  const std::string from = NormalisedName(old_name);
  const std::string to = NormalisedName(new_name);
  const int index = from.empty() ? -1 : IndexOfDomain(from);
  if (index < 0) return Status::Error(StatusCode::NotFound, "There is no domain " + from + ".");
  if (to == from) return Status::Ok();
  const std::optional<std::string> from_folder = DomainFolder(from);
  const std::optional<std::string> to_folder = DomainFolder(to);
  if (!from_folder) return UnusableName(from);
  if (!to_folder || to.size() > domain_entry_fields::EntryName.Capacity()) return UnusableName(to);
  if (IndexOfDomain(to) >= 0)
    return Status::Error(StatusCode::Refused, "The domain " + to + " exists already.");
  if (PathExists(ExcludeTrailingBackslash(*to_folder)))
    return Status::Error("The folder " + *to_folder + " exists already.");

  const bool database = UsesDatabase();
  if (database) {
    auto db_lock = LockDatabase();
    if (!DatabaseReady())
      return Status::Error(StatusCode::Refused, std::string(kAccountDbLibraryError));
    if (!db_.RenameDomain(from, to))
      return Status::Error("The database did not rename the domain " + from + ": " +
                           db_.LastError());
  }
  const std::string from_path = ExcludeTrailingBackslash(*from_folder);
  if (PathExists(from_path) && !Files().Rename(from_path, ExcludeTrailingBackslash(*to_folder))) {
    if (database) {
      auto db_lock = LockDatabase();
      db_.RenameDomain(to, from);
    }
    return Status::Error(StatusCode::IoError,
                         "Cannot rename " + *from_folder + " to " + *to_folder);
  }
  Domains().SetDomainName(index, to);
  ForgetDomainCaches(from);
  ForgetDomainCaches(to);
  return Status::Ok();
}

Status Store::MakePrimaryDomain(int index) {
  auto files_lock = LockFiles();
  DomainTable& table = Domains();
  if (index < 0 || index >= table.Count()) return UnknownDomain(index);
  if (index == 0) return Status::Ok();
  const std::string first_name = table.GetDomainName(0);
  const std::string other_name = table.GetDomainName(index);
  const std::string first_address = table.GetDomainBindAddress(0);
  const std::string other_address = table.GetDomainBindAddress(index);

  if (UsesDatabase()) {
    auto db_lock = LockDatabase();
    if (!DatabaseReady())
      return Status::Error(StatusCode::Refused, std::string(kAccountDbLibraryError));
    if (!db_.MakeDomainPrimary(other_name))
      return Status::Error("The database did not make " + other_name +
                           " the primary domain: " + db_.LastError());
  }
  // Each domain's "bind.dat" lives in its own folder and follows it; only
  // the table entries move, each with its own address as stored.
  table.SetDomainName(0, other_name);
  table.SetDomainName(index, first_name);
  table.SetDomainBindAddress(0, other_address);
  table.SetDomainBindAddress(index, first_address);
  return Status::Ok();
}

bool Store::CheckNewDomain(std::string_view name) {
  if (!UsesDatabase()) return true;
  auto db_lock = LockDatabase();
  return DatabaseReady() && db_.AddDomain(NormalisedName(name));
}

}  // namespace corvanta
