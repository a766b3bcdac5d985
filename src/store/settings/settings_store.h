#pragma once
// The settings of one installation: the settings record, the domain table
// stored beside it, and what a local load derives from them.
//
// One SettingsStore belongs to one ServerLayout; the program creates it once
// and passes it down. Nothing here is global, so tests create as many as
// they like.
//
// Faults are handled so that no file can turn into defaults or lose its
// domains by accident:
// - a missing "settings.cfg" is a fresh installation: the record keeps its
//   built-in (or previous) values and may be saved;
// - a "settings.cfg" or "domains.cfg" that exists but cannot be read, a
//   "settings.cfg" shorter than the oldest record layout (20344 bytes, an
//   empty file too), or a "domains.cfg" whose entries are no domain names
//   fails the load, changes neither the record nor the table, and
//   SaveSettings refuses to run until a later load succeeds;
// - a DomainCount that disagrees with "domains.cfg" is repaired from the
//   entries the file holds, and the load says so in its messages;
// - SaveSettings writes both files atomically and succeeds only when both
//   were written; the in-memory record is never scrambled.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/processor_affinity.h"
#include "platform/status.h"
#include "store/account_db_library.h"
#include "store/domain_table.h"
#include "store/server_layout.h"
#include "store/settings/settings_record.h"
#include "store/store_locks.h"

namespace corvanta {

inline constexpr std::string_view kSettingsFileName = "settings.cfg";
inline constexpr std::string_view kDomainsFileName = "domains.cfg";

// The outside services a load uses at run time. Null or empty members mean
// "not available": no account database library, the process's processors
// left as they are, no system DNS servers.
struct SettingsServices {
  AccountDbLibrary* account_db = nullptr;
  ProcessorAffinity* affinity = nullptr;
  std::function<std::vector<std::string>()> system_dns_servers;
};

// What the name resolver is told after every load.
struct ResolverSettings {
  std::string dns_servers;
  bool enable_ipv6 = false;
};

// Entry counts of the two caches, set by every load with run-time set-up.
// The caches compare them with their own and clear themselves on a change.
struct CacheSizes {
  std::int32_t account_entries = 0;
  std::int32_t domain_entries = 0;  // the console keeps the domain cache off
};

struct [[nodiscard]] SettingsLoadResult {
  // False when "settings.cfg" was required and is missing, or when it or
  // "domains.cfg" exists but cannot be read.
  bool ok = false;
  std::string error;                  // why, when !ok
  std::vector<std::string> messages;  // to show the user, e.g. kAccountDbLibraryError
  explicit operator bool() const { return ok; }
};

class SettingsStore {
 public:
  // The record starts with the built-in defaults and the table empty.
  SettingsStore(ServerLayout& layout, StoreLocks& locks, SettingsServices services = {});
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  SettingsRecord& Record() { return record_; }
  const SettingsRecord& Record() const { return record_; }
  DomainTable& Domains() { return table_; }
  const DomainTable& Domains() const { return table_; }
  ServerLayout& Layout() { return layout_; }

  // Reads ConfigDir + "settings.cfg" and the domain table, applies the load
  // rules, and re-resolves everything that depends on them (server paths,
  // name resolver, server strings, account database, processor affinity,
  // cache sizes). A missing file leaves the record as it is and is an error
  // only when `file_required`. With `skip_runtime_setup` the account
  // database, the processor affinity and the cache sizes are left alone.
  SettingsLoadResult LoadSettings(bool file_required, bool skip_runtime_setup);

  // Writes "domains.cfg" and then "settings.cfg" (scrambled) into ConfigDir,
  // each atomically, creating ConfigDir when needed. Fails without writing
  // unless SaveAllowed(); fails when either
  // file could not be written completely (a failed "domains.cfg" write skips
  // "settings.cfg", so the count on disk never describes a table that was
  // not written).
  Status SaveSettings();

  // Whether SaveSettings may write: the last load read the files or found no
  // "settings.cfg" (a fresh installation). False before the first load.
  bool SaveAllowed() const { return save_allowed_; }
  // The file access of every change the installation's store makes; the
  // real one unless a test installed another (which must outlive it).
  FileSystem& Files() { return *files_; }
  void SetFileSystem(FileSystem& files) { files_ = &files; }

  // DomainCount, first refreshed from the account database when a load
  // marked the table for it and the accounts live in the database.
  int DomainCountNow();

  // Derived by every load.
  std::uint32_t SessionTimeoutMs() const { return session_timeout_ms_; }
  const ResolverSettings& Resolver() const { return resolver_; }
  const CacheSizes& Caches() const { return caches_; }
  bool SubdomainsFileExists() const { return subdomains_file_exists_; }

  // The cached answer whether any domain has its own bind address; every
  // load forgets it.
  std::optional<bool> AnyDomainBindCached() const { return any_domain_bind_; }
  void CacheAnyDomainBind(bool value) { any_domain_bind_ = value; }

 private:
  void ReadSettingsFile(std::string_view stored, SettingsLoadResult& result);
  void ResolvePaths(SettingsRecord& record);
  void FinishLoad(bool skip_runtime_setup, SettingsLoadResult& result);
  void SetUpRuntime(SettingsLoadResult& result);
  AccountDbLibrary& AccountDb() { return services_.account_db ? *services_.account_db : no_db_; }

  ServerLayout& layout_;
  StoreLocks& locks_;
  SettingsServices services_;
  AbsentAccountDbLibrary no_db_;

  SettingsRecord record_;
  DomainTable table_{record_};

  FileSystem* files_ = &RealFileSystem();
  bool save_allowed_ = false;  // only a load decides whether the files may be replaced
  std::uint32_t session_timeout_ms_ = 300000;
  ResolverSettings resolver_;
  CacheSizes caches_;
  bool subdomains_file_exists_ = false;
  std::optional<bool> any_domain_bind_;
};

}  // namespace corvanta
