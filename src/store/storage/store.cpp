// Store: construction, locks, names and the caches.

#include "store/storage/store.h"

#include "platform/ansi_text.h"
#include "platform/file_io.h"
#include "platform/win_path.h"
#include "store/file_catalogue.h"
#include "store/records/remote_account_conversions.h"

namespace corvanta {

namespace f = settings_fields;

// The five collaborators are held by reference only, so each must outlive the Store; the two
// caches get their sizes on first use through SyncCacheSizes.
Store::Store(SettingsStore& settings, StoreLocks& locks, AccountDbLibrary& account_db,
             ServiceChannel& services, DirectoryMirror& mirror)
    : settings_(settings), locks_(locks), db_(account_db), services_(services), mirror_(mirror) {}

bool Store::UsesDatabase() const {
  // Only an exact match with kStorageDatabase selects the database; any other AccountStorage value
  // means file storage.
  return settings_.Record().Get(f::AccountStorage) == kStorageDatabase;
}

std::unique_lock<std::recursive_mutex> Store::LockFiles() {
  return std::unique_lock<std::recursive_mutex>(locks_.Get(StoreLock::Files));
}

std::unique_lock<std::recursive_mutex> Store::LockDatabase() {
  // The lock is built deferred, so with MultiThreadODBC set the returned lock owns nothing and
  // database calls from several threads run side by side.
  std::unique_lock<std::recursive_mutex> lock(locks_.Get(StoreLock::AccountDb), std::defer_lock);
  if (!settings_.Record().Get(f::MultiThreadODBC)) lock.lock();
  return lock;
}

bool Store::DatabaseReady() {
  return db_.IsAvailable();
}

std::optional<std::string> Store::DomainFolder(std::string_view name) const {
  // The same rule as the folder part of a remote account's file stem: one
  // plain name, so no domain can name a folder outside ConfigDir.
  if (!records::CheckStemDomain(name).ok()) return std::nullopt;
  // ConfigDir is joined without a separator; with name "sales" the result is ConfigDir + "sales\".
  return settings_.Layout().Paths.ConfigDir + std::string(name) + "\\";
}

std::optional<std::string> Store::DomainFile(std::string_view domain, std::string_view file) const {
  std::optional<std::string> folder = DomainFolder(domain);
  if (!folder) return std::nullopt;
  return *folder + std::string(file);
}

std::string Store::DomainNameAt(int index) const {
  const DomainTable& table = settings_.Domains();
  // An index out of range gives "" instead of failing, so callers can test for an empty name.
  if (index < 0 || index >= table.Count()) return {};
  return table.GetDomainName(index);
}

int Store::IndexOfDomain(std::string_view lower_name) const {
  const DomainTable& table = settings_.Domains();
  // An exact byte comparison, so the caller must already pass the lower-case name; the first
  // matching entry wins.
  for (int i = 0; i < table.Count(); ++i)
    if (table.GetDomainName(i) == lower_name) return i;
  return -1;
}

std::optional<FileStamp> Store::UsersFileStamp(std::string_view domain) const {
  const std::optional<std::string> path = DomainFile(domain, files::kUsersCfg);
  // An unusable domain name gives nullopt without touching the file system.
  return path ? StatFile(*path) : std::nullopt;
}

bool Store::Mirroring() const {
  const SettingsRecord& r = settings_.Record();
  // Both the shared address book and LDAP must be on; either one alone does not mirror.
  return r.Get(f::LDAPSharedAddressBook) && r.Get(f::LDAPActive);
}

// ---- caches ----------------------------------------------------------------------

void Store::SyncCacheSizes() {
  // The sizes are read again on every cache use, so changed settings take effect on the next call.
  const CacheSizes& sizes = settings_.Caches();
  account_cache_.Resize(sizes.account_entries);
  domain_cache_.Resize(sizes.domain_entries);
}

void Store::ForgetDomainCaches(std::string_view domain) {
  std::lock_guard<std::recursive_mutex> guard(locks_.Get(StoreLock::Caches));
  SyncCacheSizes();
  domain_cache_.ForgetDomain(domain);
  account_cache_.ForgetDomain(domain);
}

std::optional<AccountRecord> Store::CachedAccount(std::string_view domain, std::string_view name) {
  // The stamp is taken before the cache lock, so the stat of "users.cfg" does not hold other cache
  // users up; a cached record only counts when its stamp equals this one.
  const std::optional<FileStamp> stamp = UsersFileStamp(domain);
  std::lock_guard<std::recursive_mutex> guard(locks_.Get(StoreLock::Caches));
  SyncCacheSizes();
  return account_cache_.Find(domain, name, stamp);
}

void Store::CacheAccount(std::string_view domain, std::string_view name,
                         const AccountRecord& record) {
  // The record is tagged with the file's stamp as it was just before the put, so a later change to
  // "users.cfg" makes it stale.
  const std::optional<FileStamp> stamp = UsersFileStamp(domain);
  std::lock_guard<std::recursive_mutex> guard(locks_.Get(StoreLock::Caches));
  SyncCacheSizes();
  account_cache_.Put(domain, name, record, stamp);
}

std::vector<AccountCache::Entry> Store::CachedAccounts() {
  std::lock_guard<std::recursive_mutex> guard(locks_.Get(StoreLock::Caches));
  SyncCacheSizes();
  std::vector<AccountCache::Entry> current;
  for (const AccountCache::Entry& entry : account_cache_.Entries())
    if (entry.stamp == UsersFileStamp(entry.domain)) current.push_back(entry);
  return current;
}

int Store::AccountCacheCapacity() {
  std::lock_guard<std::recursive_mutex> guard(locks_.Get(StoreLock::Caches));
  SyncCacheSizes();
  return account_cache_.Capacity();
}

bool Store::WithAccountDb(const std::function<void(AccountDbLibrary& db)>& call) {
  auto db_lock = LockDatabase();
  // Availability is checked after the lock is taken, so without MultiThreadODBC no other locked
  // call can change the library between the check and `call`.
  if (!DatabaseReady()) return false;
  call(db_);
  return true;
}

Status Store::LoadAccountDb() {
  auto db_lock = LockDatabase();
  if (!db_.Load(Layout().Paths.ProgramDir))
    return Status::Error(StatusCode::Refused, std::string(kAccountDbLibraryError));
  return Status::Ok();
}

Status Store::ConnectAccountDb() {
  // Loading runs under its own lock, released before the connect lock is taken; a load failure is
  // returned unchanged.
  if (Status loaded = LoadAccountDb(); !loaded.ok()) return loaded;
  auto db_lock = LockDatabase();
  // The connection text comes from the settings on every call, whatever AccountStorage says; a
  // failed connect reports the driver's last message as IoError.
  if (!db_.Connect(settings_.Record().Get(f::AccountDBConnection)))
    return Status::Error(StatusCode::IoError, db_.LastError());
  return Status::Ok();
}

}  // namespace corvanta
