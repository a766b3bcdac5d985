#pragma once
// Fixtures for the storage tests: an installation in a temporary folder with
// its store, and record files made and read byte by byte.

#include <string>
#include <string_view>
#include <vector>

#include "platform/bytes.h"
#include "platform/share_connection.h"
#include "store/account_db_library.h"
#include "store/records/account_record.h"
#include "store/records/remote_account_record.h"
#include "store/server_layout.h"
#include "store/settings/scramble.h"
#include "store/settings/settings_store.h"
#include "store/storage/store.h"
#include "store/store_locks.h"
#include "support/recording_directory_mirror.h"
#include "support/recording_service_channel.h"
#include "support/temp_dir.h"

namespace corvanta::testing {

class NoShareConnections final : public ShareConnector {
 public:
  bool Connect(std::string_view, std::string_view, std::string_view) override { return false; }
};

// A user account named by its alias list, with an optional mailbox path.
inline AccountRecord UserAccount(std::string_view alias, std::string_view mailbox_path = "") {
  AccountRecord r;
  r.Set(account::common::AccountKind, std::uint8_t{0});
  r.Set(account::common::Alias, alias);
  r.Set(account::user::MailBoxPath, mailbox_path);
  return r;
}

// Records as a record file stores them: each scrambled by itself from phase 0.
template <typename Record>
Bytes StoredRecords(const std::vector<Record>& records) {
  Bytes out;
  for (const Record& r : records) out += ScrambledCopy(r.View(), 0);
  return out;
}

// The aliases of the account records in a stored "users.cfg".
inline std::vector<std::string> StoredAliases(std::string_view file) {
  std::vector<std::string> aliases;
  for (std::size_t at = 0; at + kAccountRecordSize <= file.size(); at += kAccountRecordSize) {
    const AccountRecord r =
        AccountRecord::FromBytes(ScrambledCopy(file.substr(at, kAccountRecordSize), 0));
    aliases.push_back(r.Get(account::common::Alias));
  }
  return aliases;
}

// A program folder with "config\" and "mail\", its settings (no
// "settings.cfg": defaults) and a store whose services are recorded.
struct StoreInstallation {
  TempDir dir;
  StoreLocks locks;
  ServerLayout layout{locks};
  NoShareConnections shares;
  SettingsStore settings{layout, locks};
  AbsentAccountDbLibrary no_db;
  RecordingServiceChannel channel;
  RecordingDirectoryMirror mirror;
  Store store;

  explicit StoreInstallation(AccountDbLibrary* db = nullptr)
      : store(settings, locks, db ? *db : no_db, channel, mirror) {
    layout.ResolveStartupPaths(dir.Folder(), shares);
    Reload();
  }

  // Runs the settings load again (no file: the record keeps its values),
  // so the run-time values (cache sizes, paths) follow the record.
  void Reload() { (void)settings.LoadSettings(false, false); }

  SettingsRecord& Record() { return settings.Record(); }
  DomainTable& Table() { return settings.Domains(); }

  void AddDomains(std::initializer_list<std::string_view> names) {
    for (std::string_view name : names) Table().AddDomain(name);
  }

  // Files below the program folder, "/"-separated relative names.
  void Write(std::string_view relative, std::string_view data) const { dir.Write(relative, data); }
  std::string Read(std::string_view relative) const { return dir.Read(relative); }
  bool Exists(std::string_view relative) const { return dir.Exists(relative); }

  std::string UsersFile(std::string_view domain) const {
    return "config/" + std::string(domain) + "/users.cfg";
  }
  void WriteUsers(std::string_view domain, const std::vector<AccountRecord>& accounts) const {
    Write(UsersFile(domain), StoredRecords(accounts));
  }
  std::vector<std::string> Aliases(std::string_view domain) const {
    return StoredAliases(Read(UsersFile(domain)));
  }
  // Windows-form path of a folder below the program folder.
  std::string Folder(std::string_view relative) const {
    std::string path = dir.Folder() + std::string(relative);
    for (char& c : path)
      if (c == '/') c = '\\';
    return path;
  }
};

}  // namespace corvanta::testing
