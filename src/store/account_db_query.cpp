/*
 * Runs a one-off test query through the loaded account database library. It fetches DBRunQuery and
 * DBFreeText by name, passes NUL-terminated copies of the texts, and turns the outcome into an
 * AccountDbQueryResult.
 */
#include "store/account_db_query.h"

#include <array>
#include <memory>

#include "store/account_db_library.h"
#include "store/loaded_account_db_library.h"

namespace corvanta {

AccountDbQueryResult RunAccountDbQuery(AccountDbLibrary& db, std::string_view connection,
                                       std::string_view sql) {
  AccountDbQueryResult result;
  result.error = std::string(kAccountDbLibraryError);
  // Only a loaded library exposes symbols; any other implementation, the absent one included,
  // fails with the default error.
  auto* loaded = dynamic_cast<LoadedAccountDbLibrary*>(&db);
  if (!loaded || !loaded->IsAvailable()) return result;
  const auto run = reinterpret_cast<DBRunQueryFn>(loaded->Symbol("DBRunQuery"));
  const auto free_text = reinterpret_cast<DBFreeTextFn>(loaded->Symbol("DBFreeText"));
  if (!run || !free_text) return result;
  const std::string connection_text(connection);
  const std::string sql_text(sql);
  char* text = nullptr;
  std::int64_t size = 0;
  std::array<char, 1024> error{};
  if (run(connection_text.c_str(), sql_text.c_str(), kAccountDbQueryRowLimit, &text, &size,
          error.data(), static_cast<int>(error.size())) != 1) {
    if (text) free_text(text);
    // Forces termination in case the library filled the whole buffer.
    error.back() = '\0';
    result.error = error.data();
    if (result.error.empty()) result.error = std::string(kAccountDbLibraryError);
    return result;
  }
  // Frees the library's text when the function returns, after the copy below.
  const std::unique_ptr<char, DBFreeTextFn> owned(text, free_text);
  result.ok = true;
  result.error.clear();
  if (text && size > 0) result.text.assign(text, static_cast<std::size_t>(size));
  return result;
}

}  // namespace corvanta
