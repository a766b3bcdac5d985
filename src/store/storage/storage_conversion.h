#pragma once
// Moving an installation's domains and accounts between the files and the
// account database (AccountStorage 1 <-> 2).
//
// To the database: refused unless the database holds no record. Each
// domain goes in one transaction (its record, its bind address, every
// account in file order) and its account count is checked afterwards; only
// when every domain arrived are the settings switched to AccountStorage 2
// and saved. A failure or a cancel removes the domains already copied, so
// the database is empty again; the files and the settings stay as they were.
//
// To the files: every domain's record and accounts are read from the
// database; each domain's "domain.cfg" and "users.cfg" are replaced
// atomically; then the settings switch to AccountStorage 1 (standard file
// system) and are saved. A failure or a cancel leaves the settings (and so
// the database as the storage in use) unchanged.

#include <functional>

#include "platform/status.h"
#include "store/storage/store.h"

namespace corvanta {

// Told the number of accounts copied and the total; false cancels.
using ConversionProgress = std::function<bool(std::int64_t done, std::int64_t total)>;

// The text that refuses a conversion into a database that is not empty.
inline constexpr std::string_view kDatabaseNotEmpty =
    "There are already some records in the database. Conversion To ODBC is possible only to an "
    "empty database.";

// Requires file storage and the library connected (SettingsStore load with
// AccountDBConnection). StatusCode::Refused for a database that is not
// empty, Cancelled when `progress` said stop.
Status ConvertToDatabase(Store& store, const ConversionProgress& progress = {});
// Requires database storage.
Status ConvertToFiles(Store& store, const ConversionProgress& progress = {});

}  // namespace corvanta
