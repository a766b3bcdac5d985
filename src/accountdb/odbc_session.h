#pragma once
// One ODBC connection (unixODBC) and the few statement shapes the account
// database uses: run a statement with bound parameters, read the rows of a
// query column by column. Every failure leaves the driver's diagnostic in
// Error(); nothing here ever puts the connection text into it.

#include <sql.h>
#include <sqlext.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace corvanta::accountdb {

// A statement parameter: a number, a text or bytes.
struct Blob {
  std::string bytes;
};
using Param = std::variant<std::int64_t, std::string, Blob>;

// One row of a query: each column as bytes (numbers as their decimal
// text); nullopt for NULL.
using Row = std::vector<std::optional<std::string>>;

enum class Dialect { Other, SQLite, PostgreSQL };

// The parts of a connection text "DSN;username;password": the first two
// trimmed, the password the whole rest (it may hold ";").
struct ConnectionParts {
  std::string dsn, user, password;
};
ConnectionParts SplitConnectionText(std::string_view connection);

class OdbcSession {
 public:
  OdbcSession() = default;
  ~OdbcSession();
  OdbcSession(const OdbcSession&) = delete;
  OdbcSession& operator=(const OdbcSession&) = delete;

  // Connects to the data source `dsn` (a name from odbc.ini); false with
  // Error() set when it fails. An open connection is closed first.
  bool Connect(std::string_view dsn, std::string_view user, std::string_view password);
  void Disconnect();
  bool Connected() const { return dbc_ != SQL_NULL_HDBC; }
  Dialect Kind() const { return dialect_; }

  // Runs `sql` with `params`; the rows of a query go to `rows` when given.
  // Up to `limit` rows are read (0: all).
  bool Run(std::string_view sql, const std::vector<Param>& params, std::vector<Row>* rows = nullptr,
           std::size_t limit = 0);

  // Transactions: Begin turns autocommit off; Commit and Rollback end the
  // transaction and turn it back on.
  bool Begin();
  bool Commit();
  void Rollback();
  // True when the last failure was a serialisation conflict or a busy
  // database, so that running the transaction again may succeed.
  bool Retryable() const { return retryable_; }
  // True once a failure said the connection is gone (SQLSTATE class 08);
  // the next Connect starts afresh.
  bool Lost() const { return lost_; }

  const std::string& Error() const { return error_; }
  void SetError(std::string text) {
    error_ = std::move(text);
    retryable_ = false;
  }

 private:
  void NoteError(SQLSMALLINT type, SQLHANDLE handle, std::string_view what);
  bool FetchRows(SQLHSTMT stmt, std::vector<Row>& rows, std::size_t limit);

  SQLHENV env_ = SQL_NULL_HENV;
  SQLHDBC dbc_ = SQL_NULL_HDBC;
  Dialect dialect_ = Dialect::Other;
  std::string error_;
  bool retryable_ = false;
  bool lost_ = false;
};

}  // namespace corvanta::accountdb
