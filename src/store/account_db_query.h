#pragma once
// One query run against a data source of its own, outside the installation's
// account database: a mailing list's member query tried from its editor.
// The account database library (store/account_db_abi.h) exports it as
// DBRunQuery, with DBFreeText to free the text it hands back.
//
// DBRunQuery(connection, sql, limit, &text, &size, error, error_size)
// connects with `connection` ("DSN;username;password"), runs `sql` inside a
// transaction that it always rolls back, so a test never changes the
// database, and reads at most `limit` rows. It returns 1 with the rows in
// `text` (one line per row ended by CR LF, the columns joined by ";", NULL
// as nothing) and their length in `size`, to be freed with DBFreeText; or
// -1 with the driver's message in `error`. The connection text never
// appears in the message.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" {
typedef int (*DBRunQueryFn)(const char* connection, const char* sql, int limit, char** text,
                            std::int64_t* size, char* error, int error_size);
typedef void (*DBFreeTextFn)(char* text);
}

namespace corvanta {

class AccountDbLibrary;

// The most rows a query test reads.
inline constexpr int kAccountDbQueryRowLimit = 10000;

struct AccountDbQueryResult {
  bool ok = false;
  std::string text;   // the rows, when ok
  std::string error;  // the library's message, when not
};

// Runs `sql` on `connection` through the loaded library `db` (see above).
// A library that is not loaded, or lacks the call, fails with
// kAccountDbLibraryError.
AccountDbQueryResult RunAccountDbQuery(AccountDbLibrary& db, std::string_view connection,
                                       std::string_view sql);

}  // namespace corvanta
