#pragma once
// The local store of one installation: domain records and bind lists,
// accounts and remote accounts, the folders and state files that come and
// go with them, the two caches, and the notices to the running services and
// the directory mirror.
//
// One Store belongs to one installation. The program creates it once, on
// the installation's SettingsStore (which holds the settings record, the
// domain table and the server layout), and passes it down; tests create as
// many as they need. The account database library, the service channel and
// the directory mirror are the ones the program chose for the installation
// (the library must be the one the SettingsStore was given).
//
// Storage: while the settings field AccountStorage is 2 the domain and
// account operations go to the account database library, under StoreLock::AccountDb
// unless MultiThreadODBC is set; when the library is not available they
// fail. Otherwise they work on the files:
//   ConfigDir\<domain>\domain.cfg   one DomainRecord, scrambled, replaced atomically
//   ConfigDir\<domain>\users.cfg    AccountRecords (record_file.h); the position is the index
//   ConfigDir\<domain>\bind.dat     the domain's extra bind list, first line
//   ConfigDir\remote.cfg            RemoteAccountRecords (record_file.h)
// Changes to shared files and to the domain table are made under StoreLock::Files;
// readers do not take it, since a deleted record replaces its file by
// rename. The caches are used under StoreLock::Caches.
//
// Domain names used as folder names must be plain names (not empty, not
// "." or "..", no "\", "/", ":" or control characters); operations on any
// other name fail without touching a file.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/service_channel.h"
#include "platform/status.h"
#include "store/account_db_library.h"
#include "store/records/account_record.h"
#include "store/records/domain_record.h"
#include "store/records/remote_account_record.h"
#include "store/server_layout.h"
#include "store/settings/settings_store.h"
#include "store/storage/directory_mirror.h"
#include "store/storage/record_file.h"
#include "store/storage/store_caches.h"
#include "store/store_locks.h"

namespace corvanta {

// Service message to POP3 after "remote.cfg" changed.
inline constexpr std::int32_t kRemoteAccountsChangedMessage = 1280;

// A walk over the accounts of one domain (BeginAccounts, NextAccount,
// EndAccounts). Owned by the caller; holds "users.cfg" (or the database
// walk) open from BeginAccounts to EndAccounts, which ends a database walk
// under the database lock and so is to be called before the cursor goes.
class AccountCursor {
 public:
  AccountCursor() = default;
  AccountCursor(const AccountCursor&) = delete;
  AccountCursor& operator=(const AccountCursor&) = delete;

  bool IsOpen() const { return open_; }
  // True when the walk ended because "users.cfg" (or the database) could
  // not be read on, not because every record was returned.
  bool Failed() const { return file_.Failed() || db_failed_; }
  // The record the last NextAccount returned.
  const AccountRecord& Record() const { return record_; }
  // Its position in the domain's accounts: the index that SaveAccount and
  // DeleteAccount take for it, also after a start position or a filter
  // skipped records. -1 before the first record.
  int Index() const { return index_; }
  // Number of accounts of the domain when the walk opened.
  int Count() const { return count_; }
  // What to tell the user when "users.cfg" ends in a torn record the walk
  // passes over; empty when it does not.
  const std::string& TornTail() const { return torn_tail_; }
  const std::string& Domain() const { return domain_; }
  std::uint8_t FilterByte() const { return filter_byte_; }
  const std::string& FilterText() const { return filter_text_; }

 private:
  friend class Store;

  AccountRecord record_;
  RecordFileReader file_;
  std::unique_ptr<AccountDbWalk> db_walk_;
  bool db_failed_ = false;
  int index_ = -1;
  int count_ = 0;
  std::string domain_;
  std::uint8_t filter_byte_ = 0;
  std::string filter_text_;
  std::string torn_tail_;
  bool open_ = false;
};

// Decides whether a walk with a filter text returns a record.
using AccountAcceptance = std::function<bool(const AccountRecord& record, std::uint8_t filter_byte,
                                             std::string_view filter_text)>;

// The index of a domain named in an address (the domain part as written);
// -1 when it is not one of the table's domains.
using DomainFinder = std::function<int(std::string_view domain)>;

// The name a domain is known by in the table for a name as written (domain
// literals, internationalised names, the sub-domain map); lower case.
using DomainNormaliser = std::function<std::string(std::string_view domain)>;

// The counts of a directory synchronisation.
struct DirectorySyncCounts {
  int written = 0;
  int skipped = 0;  // other kinds of account, bypassed accounts
  int failed = 0;
  bool cancelled = false;
  std::vector<std::string> messages;  // the failures, a few at most
};
// Called with the accounts done and the total; false stops.
using DirectorySyncProgress = std::function<bool(int done, int total)>;

// The outcome of saving a record: where it went and whether it was added.
struct [[nodiscard]] RecordSave {
  Status status;
  int index = -1;        // the record's position; -1 when unknown or failed
  bool created = false;  // added at the end (a new account)
  bool ok() const { return status.ok(); }
  explicit operator bool() const { return status.ok(); }
};

struct RemoteAccountRead {
  std::optional<RemoteAccountRecord> record;  // nullopt when the index has no record
  int count = 0;                              // records in "remote.cfg"; 0 when missing
};

class Store {
 public:
  Store(SettingsStore& settings, StoreLocks& locks, AccountDbLibrary& account_db,
        ServiceChannel& services, DirectoryMirror& mirror);
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  SettingsStore& Settings() { return settings_; }
  ServerLayout& Layout() { return settings_.Layout(); }
  DomainTable& Domains() { return settings_.Domains(); }
  bool UsesDatabase() const;
  // The file access of every change (SettingsStore::Files).
  FileSystem& Files() { return settings_.Files(); }

  // ---- Domains ---------------------------------------------------------------

  // ConfigDir + name + "\"; nullopt for a name that cannot be a folder name.
  std::optional<std::string> DomainFolder(std::string_view name) const;

  // The record of domain `index` (below DomainCount) through LoadDomainRecord
  // with the cache; the defaults when its "domain.cfg" does not exist;
  // nullopt when it cannot be read.
  std::optional<DomainRecord> ReadDomainRecord(int index);
  // The record of the domain `name` (trimmed, lower case, then normalised
  // by the installed normaliser): from the cache when asked and
  // "domain.cfg" is unchanged, else from the database or from "domain.cfg"
  // (a shorter file leaves the tail zero). nullopt when there is no record
  // or the file cannot be read.
  std::optional<DomainRecord> LoadDomainRecord(std::string_view name, bool use_cache);
  void SetDomainNormaliser(DomainNormaliser normaliser) {
    normalise_domain_ = std::move(normaliser);
  }
  // Stores the record of domain `index`: in database storage in the
  // database first; then, always, "domain.cfg" (created with its folder,
  // scrambled, replaced atomically). The caller's record is not changed.
  Status WriteDomainRecord(const DomainRecord& record, int index);
  // Deletes "domain.cfg", "users.cfg", "users.upd" and "bind.dat" of
  // domain `index` (and the domain in the database) and removes its folder
  // when it is empty then. The table entry stays (DomainTable::RemoveDomain).
  Status DeleteDomainFiles(int index);
  // Removes the temporary files that writers killed mid-save left in the
  // installation folder, ConfigDir and every listed domain's folder: names
  // of the store's own pattern (file_io.h) not modified for kStaleTempAge,
  // so a save still running in another program keeps its file. Returns how
  // many went. Called when an installation is opened.
  static constexpr std::chrono::minutes kStaleTempAge{15};
  int RemoveStaleTempFiles();

  // The combined bind list: the entry's address (255.255.255.255 counts as
  // none), then ";" and the first line of "bind.dat" when it has one; never
  // with a leading ";".
  std::string DomainBindList(int index);
  // Empty text: "bind.dat" is deleted and the entry's address cleared.
  // Otherwise the entry's address becomes 255.255.255.255 ("see bind.dat")
  // and, unless `table_only`, "bind.dat" is rewritten with the trimmed text
  // as its only line. In database storage the database stores the address
  // and the table takes the value it returns.
  Status SetDomainBindList(int index, std::string_view text, bool table_only = false);
  // Whether any domain has its own bind list; worked out once per settings
  // load and kept up to date by SetDomainBindList.
  bool AnyDomainBindList();

  // Renames the domain `old_name` to `new_name`: database, table entry and
  // the folder ConfigDir\<old> (mail folders stay). Fails, changing
  // nothing, when old_name is not in the table, new_name is in it already
  // or names an existing folder, or new_name is no usable folder name.
  // Renaming a domain to its own name succeeds without a change.
  Status RenameDomain(std::string_view old_name, std::string_view new_name);
  // Swaps table entries 0 and `index`, names and bind addresses as stored;
  // each domain keeps its own "bind.dat" (it lives in the domain's folder).
  // In database storage the database is told the new primary domain.
  Status MakePrimaryDomain(int index);
  // True in file storage; the database's answer in database storage.
  bool CheckNewDomain(std::string_view name);
  int DomainCountNow() { return settings_.DomainCountNow(); }

  // ---- Accounts ----------------------------------------------------------------

  // Opens the accounts of `domain`. With `start` > 0 and more than `start`
  // accounts, the walk begins at position `start`; otherwise at the first.
  // False when "users.cfg" cannot be opened (or the database walk not
  // started); the cursor is closed then.
  bool BeginAccounts(AccountCursor& cursor, std::string_view domain, std::uint8_t filter_byte,
                     std::string_view filter_text, int start = 0);
  // Reads the next record into the cursor. Returns true when there is NO
  // further record (or the cursor is not open), false when Record() holds
  // one. With a filter text and an acceptance function installed, records
  // the function rejects are skipped.
  bool NextAccount(AccountCursor& cursor);
  void EndAccounts(AccountCursor& cursor);
  void SetAccountAcceptance(AccountAcceptance accept) { accept_ = std::move(accept); }

  // Position of the first account of domain `domain_index` whose Alias
  // list answers to `name` (groups included); -1 when none does.
  int FindAccountIndex(int domain_index, std::string_view name);

  // Writes the record at `account_index` of the domain; -1, or the number of
  // accounts, adds it at the end (a new account). An index beyond the end
  // fails. A record with an empty Alias is not saved. After the save: for a
  // user account the state files (welcome message and "domain.dat" for a
  // new account, "respond.dat", "active.dat"), then the directory mirror.
  // With `refresh_cache` in database storage, the saved account is put in
  // the account cache.
  RecordSave SaveAccount(int domain_index, const AccountRecord& record, int account_index,
                         bool refresh_cache = false);
  // Saves over the account of the address's domain that answers to its
  // local part, or adds the record when none does. Fails for an unknown
  // domain, and when "users.cfg" could not be read through (an account that
  // was not seen is not added a second time). The domain is found by the installed finder; without
  // one, by the lower-case name equal to a table entry.
  RecordSave SaveAccountByAddress(std::string_view address, const AccountRecord& record);
  void SetDomainFinder(DomainFinder finder) { find_domain_ = std::move(finder); }
  // Removes the account at `account_index` (the file is replaced by a
  // complete copy) and then the file the record names by its kind
  // (notification or static route filter, catalog file). An index out of
  // range fails and changes nothing.
  Status DeleteAccount(int domain_index, int account_index);
  // Removes the accounts at `positions` (store positions as the walk gave
  // them; any order, duplicates once) together: "users.cfg" is rewritten
  // once, to the bytes that deleting them one by one from the highest down
  // would give, and then each record's own file goes. Any position out of
  // range fails and changes nothing. In database storage the accounts go
  // one by one from the highest position down.
  Status DeleteAccounts(int domain_index, std::span<const int> positions);
  // What the directory mirror made of the last SaveAccount, DeleteAccount
  // or DeleteAccounts (the first failure of several); Skipped when nothing
  // was mirrored. A failed mirror never fails the account operation.
  const MirrorOutcome& LastMirror() const { return last_mirror_; }
  // Copies every account of every domain, in table order, into the
  // directory (an add, or a replace of an entry that is there). `progress`
  // is called before each account with the accounts done and the total;
  // when it returns false the copy stops. A domain whose accounts cannot be
  // read is skipped with a message. Runs whatever the shared-address-book
  // settings say: the caller asked for it.
  DirectorySyncCounts SynchronizeDirectory(const DirectorySyncProgress& progress = {});
  // The settings were applied: the mirror reads its configuration again.
  void DirectoryConfigChanged() { mirror_.RequestReload(); }
  // Number of user accounts (AccountKind 0) of every domain, or of the
  // domain named `domain_filter` (letter case aside) when it is not empty.
  int CountUserAccounts(std::string_view domain_filter);

  // Deletes `folder` with everything below it (folder_tree.h says which
  // folders qualify; others are refused and nothing happens) and, when
  // `owner` is not empty and groupware is enabled, tells the groupware
  // service that the owner is gone. False when the folder was refused or is
  // still there.
  [[nodiscard]] bool DeleteFolderTree(std::string_view folder, std::string_view owner);

  // ---- Remote accounts -----------------------------------------------------------

  RemoteAccountRead ReadRemoteAccount(int index);
  // Writes at `index`, or at the end for -1 (or the number of records);
  // then tells POP3 that remote accounts changed.
  RecordSave WriteRemoteAccount(const RemoteAccountRecord& record, int index);
  // Removes record `index` (complete copy, then rename), then the list
  // files of its FileStem, then tells POP3.
  Status DeleteRemoteAccount(int index);

  // ---- Account cache (address resolution) --------------------------------------

  // The cached record for the pair while the domain's "users.cfg" is unchanged.
  std::optional<AccountRecord> CachedAccount(std::string_view domain, std::string_view name);
  void CacheAccount(std::string_view domain, std::string_view name, const AccountRecord& record);
  // Every cached account whose domain's "users.cfg" is unchanged.
  std::vector<AccountCache::Entry> CachedAccounts();
  int AccountCacheCapacity();

  // ---- Account database ----------------------------------------------------------

  // Runs `call` on the account database library under the database lock
  // (unless MultiThreadODBC is set); false, without calling, when the
  // library is not available.
  bool WithAccountDb(const std::function<void(AccountDbLibrary& db)>& call);
  // Loads the library unless it is loaded; refused with
  // kAccountDbLibraryError when it cannot be.
  Status LoadAccountDb();
  // Loads the library (when not loaded yet) and connects it with the
  // settings' AccountDBConnection, whatever the storage in use; the
  // database settings view and the conversions use it. Refused with
  // kAccountDbLibraryError when the library cannot be loaded; the driver's
  // message when the connection fails.
  Status ConnectAccountDb();

 private:
  friend class AccountAppendBatch;  // saves as SaveAccount does, a chunk at a time

  std::unique_lock<std::recursive_mutex> LockFiles();
  std::unique_lock<std::recursive_mutex> LockDatabase();
  bool DatabaseReady();
  std::string DomainNameAt(int index) const;  // "" unless index < DomainCount
  int IndexOfDomain(std::string_view lower_name) const;
  std::optional<int> ScanForAccount(const std::string& domain, std::string_view name);
  // The account at `account_index` as stored; nullopt when it cannot be read.
  std::optional<AccountRecord> AccountAt(const std::string& domain, int account_index);
  std::optional<std::string> DomainFile(std::string_view domain, std::string_view file) const;
  std::optional<FileStamp> UsersFileStamp(std::string_view domain) const;
  void SyncCacheSizes();
  void ForgetDomainCaches(std::string_view domain);
  bool AnyDomainBindListNow();
  bool Mirroring() const;

  void AfterUserSaved(std::string_view domain, const AccountRecord& record, bool created);
  void DeliverWelcomeMessage(const AccountRecord& record);
  void DeleteOwnFile(const AccountRecord& record);
  void DeleteRemoteListFiles(const RemoteAccountRecord& record);

  SettingsStore& settings_;
  StoreLocks& locks_;
  AccountDbLibrary& db_;
  ServiceChannel& services_;
  DirectoryMirror& mirror_;
  MirrorOutcome last_mirror_;
  AccountAcceptance accept_;
  DomainFinder find_domain_;
  DomainNormaliser normalise_domain_;
  DomainCache domain_cache_;
  AccountCache account_cache_;
};

}  // namespace corvanta
