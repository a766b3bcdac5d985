/*
 * Builds the settings store from its layout, locks and services, and answers the domain count,
 * first refreshing the table from the account database when a load marked it for rereading and the
 * accounts are stored there.
 */
#include "store/settings/settings_store.h"

#include <mutex>
#include <utility>

#include "store/settings/settings_defaults.h"

namespace corvanta {

SettingsStore::SettingsStore(ServerLayout& layout, StoreLocks& locks, SettingsServices services)
    : layout_(layout),
      locks_(locks),
      services_(std::move(services)),
      record_(DefaultSettingsRecord()) {}

int SettingsStore::DomainCountNow() {
  if (table_.NeedsReread() && record_.Get(settings_fields::AccountStorage) == kStorageDatabase) {
    std::unique_lock<std::recursive_mutex> db_lock(locks_.Get(StoreLock::AccountDb),
                                                   std::defer_lock);
    // Without MultiThreadODBC the database calls are serialised under the AccountDb lock; with it
    // the lock is never taken.
    if (!record_.Get(settings_fields::MultiThreadODBC)) db_lock.lock();
    AccountDbLibrary& db = AccountDb();
    if (db.IsAvailable()) {
      std::optional<std::vector<DomainListEntry>> domains = db.GetDomains();
      if (domains && domains->size() <= static_cast<std::size_t>(kMaxDomainCount)) {
        table_.Replace(std::move(*domains));
        table_.MarkForReread(false);
      }
    }
  }
  return table_.Count();
}

}  // namespace corvanta
