/*
 * Moves every domain's accounts between the per-domain files and the account database, then saves
 * the storage choice in the settings. Going to the database, it counts file records for progress
 * and refuses a database that is not empty. It then copies each domain in its own batch and checks
 * the stored count, deleting the converted domains when anything fails. Going to the files, it
 * counts through cursors first, then collects each domain's scrambled records in memory and writes
 * its two files whole. A progress callback returning false cancels either direction.
 */
#include "store/storage/storage_conversion.h"

#include "platform/file_io.h"
#include "store/file_catalogue.h"
#include "store/server_layout.h"
#include "store/settings/scramble.h"
#include "store/storage/users_file_count.h"

namespace corvanta {
namespace {

namespace f = settings_fields;

Status Cancelled() {
  return Status::Error(StatusCode::Cancelled, "The conversion was cancelled.");
}

// A failed save puts the old value back, so the record in memory matches the saved settings.
Status SaveStorage(Store& store, std::uint8_t storage) {
  SettingsRecord& record = store.Settings().Record();
  const std::uint8_t before = record.Get(f::AccountStorage);
  record.Set(f::AccountStorage, storage);
  Status saved = store.Settings().SaveSettings();
  if (!saved.ok()) record.Set(f::AccountStorage, before);
  return saved;
}

// Copies one domain from the files into the database within the batch the
// caller opened; the number of accounts copied goes to `copied`.
Status CopyDomainToDatabase(Store& store, AccountDbLibrary& db, int index, std::int64_t& done,
                            std::int64_t total, const ConversionProgress& progress) {
  const std::string name = store.Domains().GetDomainName(index);
  // A domain record that cannot be loaded is stored as the default record.
  const DomainRecord record = store.LoadDomainRecord(name, false).value_or(DefaultDomainRecord());
  if (!db.AddDomain(name) || !db.SetDomain(name, record) ||
      !db.SetDomainIP(name, store.Domains().GetDomainBindAddress(index)))
    return Status::Error("The domain " + name + " was not stored: " + db.LastError());

  std::int64_t copied = 0;
  AccountCursor cursor;
  if (store.BeginAccounts(cursor, name, 0, {})) {
    // NextAccount returns false while it yields a record, so the loop ends at the end or on
    // failure, told apart by Failed.
    while (!store.NextAccount(cursor)) {
      if (!db.SaveUsers(name, cursor.Record(), -1)) {
        store.EndAccounts(cursor);
        return Status::Error("An account of " + name + " was not stored: " + db.LastError());
      }
      ++copied;
      // `done` counts across all domains, so the progress runs from 0 to the total of every
      // domain.
      if (progress && !progress(++done, total)) {
        store.EndAccounts(cursor);
        return Cancelled();
      }
    }
    const bool failed = cursor.Failed();
    store.EndAccounts(cursor);
    if (failed)
      return Status::Error(StatusCode::IoError, "The accounts of " + name + " cannot be read.");
  }
  // The stored count must equal the accounts copied from the files.
  const std::unique_ptr<AccountDbWalk> check = db.InitUsers(name, 0, {}, 0);
  if (!check || check->Count() != copied)
    return Status::Error("The database does not hold every account of " + name + ".");
  return Status::Ok();
}

}  // namespace

Status ConvertToDatabase(Store& store, const ConversionProgress& progress) {
  if (store.UsesDatabase())
    return Status::Error(StatusCode::Refused, "The accounts are in the database already.");
  if (Status connected = store.ConnectAccountDb(); !connected.ok()) return connected;

  const int domains = store.Domains().Count();
  std::int64_t total = 0;
  for (int d = 0; d < domains; ++d)
    total += UsersFileRecordCount(store, store.Domains().GetDomainName(d));

  Status result;
  std::int64_t done = 0;
  int converted = 0;
  const bool ran = store.WithAccountDb([&](AccountDbLibrary& db) {
    // A negative count is a database error; any existing record refuses the conversion.
    const std::int64_t existing = db.CountRecords();
    if (existing != 0) {
      result = existing < 0 ? Status::Error(StatusCode::IoError, db.LastError())
                            : Status::Error(StatusCode::Refused, std::string(kDatabaseNotEmpty));
      return;
    }
    for (int d = 0; d < domains && result.ok(); ++d) {
      if (!db.BeginBatch()) {
        result = Status::Error(StatusCode::IoError, db.LastError());
        break;
      }
      result = CopyDomainToDatabase(store, db, d, done, total, progress);
      // EndBatch is told whether the domain was copied; a failed commit replaces only a success.
      if (!db.EndBatch(result.ok()) && result.ok())
        result = Status::Error("The domain " + store.Domains().GetDomainName(d) +
                               " was not committed: " + db.LastError());
      // Only committed domains count, so a failure at domain 3 deletes domains 0 to 2.
      if (result.ok()) ++converted;
    }
    if (!result.ok()) {
      // Leave the database as empty as it was found.
      for (int d = 0; d < converted; ++d) db.DeleteDomain(store.Domains().GetDomainName(d));
    }
  });
  // False means the callback did not run.
  if (!ran) return Status::Error(StatusCode::Refused, std::string(kAccountDbLibraryError));
  if (!result.ok()) return result;
  Status saved = SaveStorage(store, kStorageDatabase);
  // The database is emptied again, so the setting and the data agree on the files.
  if (!saved.ok()) {
    store.WithAccountDb([&](AccountDbLibrary& db) {
      for (int d = 0; d < domains; ++d) db.DeleteDomain(store.Domains().GetDomainName(d));
    });
  }
  return saved;
}

Status ConvertToFiles(Store& store, const ConversionProgress& progress) {
  if (!store.UsesDatabase())
    return Status::Error(StatusCode::Refused, "The accounts are in the files already.");
  if (Status connected = store.ConnectAccountDb(); !connected.ok()) return connected;
  // The domain count is taken after marking the list for rereading.
  store.Domains().MarkForReread(true);
  const int domains = store.DomainCountNow();

  // Counting first makes the progress honest and finds a dead connection
  // before any file is touched.
  std::int64_t total = 0;
  for (int d = 0; d < domains; ++d) {
    AccountCursor cursor;
    if (!store.BeginAccounts(cursor, store.Domains().GetDomainName(d), 0, {}))
      return Status::Error(StatusCode::IoError, "The accounts of " +
                                                    store.Domains().GetDomainName(d) +
                                                    " cannot be read from the database.");
    total += cursor.Count();
    store.EndAccounts(cursor);
  }

  std::int64_t done = 0;
  for (int d = 0; d < domains; ++d) {
    const std::string name = store.Domains().GetDomainName(d);
    const std::optional<std::string> folder = store.DomainFolder(name);
    if (!folder)
      return Status::Error(StatusCode::Invalid, "\"" + name + "\" is no usable folder name.");
    const std::optional<DomainRecord> record = store.LoadDomainRecord(name, false);
    if (!record)
      return Status::Error(StatusCode::IoError,
                           "The domain " + name + " cannot be read from the database.");

    Bytes users;
    AccountCursor cursor;
    if (!store.BeginAccounts(cursor, name, 0, {}))
      return Status::Error(StatusCode::IoError, "The accounts of " + name + " cannot be read.");
    bool cancelled = false;
    while (!store.NextAccount(cursor)) {
      // Records are scrambled with phase 0, as each record is stored in the users file.
      users += ScrambledCopy(cursor.Record().View(), 0);
      if (progress && !progress(++done, total)) {
        cancelled = true;
        break;
      }
    }
    const bool failed = cursor.Failed();
    store.EndAccounts(cursor);
    // A cancel is reported before a read failure; files of earlier domains stay written.
    if (cancelled) return Cancelled();
    if (failed)
      return Status::Error(StatusCode::IoError, "The accounts of " + name + " cannot be read.");

    if (!EnsureFolder(*folder))
      return Status::Error(StatusCode::IoError, "Cannot create " + *folder);
    // The users file is written only when the domain file was.
    Status written =
        store.Files().WriteWhole(*folder + std::string(files::kDomainCfg),
                                 ScrambledCopy(record->View(), 0), FileSecrecy::Secret);
    if (written.ok())
      written = store.Files().WriteWhole(*folder + std::string(files::kUsersCfg), users,
                                         FileSecrecy::Secret);
    if (!written.ok()) return written;
  }
  // The setting changes only after every domain's files were written.
  return SaveStorage(store, kStorageFiles);
}

}  // namespace corvanta
