/*
 * Runs an administrator's SQL statement over ODBC inside a transaction that is always rolled back,
 * then flattens the rows into lines of semicolon-joined columns. DBRunQuery exposes this to C
 * callers: it returns a malloc'd buffer that must be released with DBFreeText, and it writes
 * failures into a caller-sized error buffer.
 */
#include "accountdb/list_query.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "accountdb/odbc_session.h"
#include "platform/ansi_text.h"
#include "store/account_db_query.h"

#define CORVANTA_EXPORT extern "C" __attribute__((visibility("default")))

namespace corvanta::accountdb {

bool RunQueryText(std::string_view connection, std::string_view sql, int limit, std::string& text,
                  std::string& error) {
  text.clear();
  error.clear();
  const ConnectionParts parts = SplitConnectionText(connection);
  if (Trim(sql).empty()) {
    error = "The SQL query is empty.";
    return false;
  }
  OdbcSession session;
  if (parts.dsn.empty()) {
    error = "The connection names no data source.";
    return false;
  }
  if (!session.Connect(parts.dsn, parts.user, parts.password)) {
    error = session.Error();
    return false;
  }
  // The statement may be anything the administrator typed; whatever it
  // changes is rolled back, so trying a query never alters the database.
  if (!session.Begin()) {
    error = session.Error();
    return false;
  }
  std::vector<Row> rows;
  const bool ran =
      session.Run(sql, {}, &rows, limit > 0 ? static_cast<std::size_t>(limit) : std::size_t{1});
  // The message is kept before Rollback and Disconnect run, so the statement's own failure is
  // reported.
  if (!ran) error = session.Error();
  session.Rollback();
  session.Disconnect();
  if (!ran) return false;
  for (const Row& row : rows) {
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (c) text += ';';
      // A NULL column adds nothing, so it reads the same as an empty text.
      if (row[c]) text += *row[c];
    }
    text += "\r\n";
  }
  return true;
}

}  // namespace corvanta::accountdb

namespace {

int CopyError(const std::string& text, char* buffer, int size) {
  if (!buffer || size <= 0) return -1;
  // One byte is kept for the terminator: size 4 and "Bad arguments." give "Bad".
  const std::size_t length = std::min<std::size_t>(text.size(), static_cast<std::size_t>(size) - 1);
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
  // It always returns -1, so callers return it directly as the failure code.
  return -1;
}

}  // namespace

CORVANTA_EXPORT int DBRunQuery(const char* connection, const char* sql, int limit, char** text,
                               std::int64_t* size, char* error, int error_size) {
  if (!connection || !sql || !text || !size) return CopyError("Bad arguments.", error, error_size);
  *text = nullptr;
  *size = 0;
  try {
    std::string rows, why;
    if (!corvanta::accountdb::RunQueryText(connection, sql, limit, rows, why))
      return CopyError(why, error, error_size);
    // The extra byte holds a NUL for C readers; *size counts only the text.
    char* out = static_cast<char*>(std::malloc(rows.size() + 1));
    if (!out) return CopyError("Out of memory.", error, error_size);
    std::memcpy(out, rows.data(), rows.size());
    out[rows.size()] = '\0';
    *text = out;
    *size = static_cast<std::int64_t>(rows.size());
    if (error && error_size > 0) error[0] = '\0';
    return 1;
  } catch (...) {
    return CopyError("Out of memory.", error, error_size);
  }
}

// The caller releases DBRunQuery's buffer here; free ignores null.
CORVANTA_EXPORT void DBFreeText(char* text) {
  std::free(text);
}
