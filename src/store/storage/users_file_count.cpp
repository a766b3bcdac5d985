/*
 * Counts a domain's accounts from the size of its users.cfg alone, dividing by the fixed record
 * size without reading any record.
 */
#include "store/storage/users_file_count.h"

#include "platform/file_io.h"
#include "store/file_catalogue.h"
#include "store/records/account_record.h"
#include "store/storage/store.h"

namespace corvanta {

std::int64_t UsersFileRecordCount(Store& store, const std::string& domain) {
  const std::optional<std::string> folder = store.DomainFolder(domain);
  if (!folder) return 0;
  const std::optional<FileStamp> stamp = StatFile(*folder + std::string(files::kUsersCfg));
  // Integer division drops a partial trailing record.
  return stamp ? static_cast<std::int64_t>(stamp->size / kAccountRecordSize) : 0;
}

}  // namespace corvanta
