#pragma once
// One ODBC connection (unixODBC) and the few statement shapes the account
// database uses: run a statement with bound parameters, read the rows of a
// query column by column. Every failure leaves the driver's diagnostic in
// Error(); nothing here ever puts the connection text into it.

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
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

// Rows of a query whose columns are a number and bytes of at most a width:
// the bytes of row i are Bytes(i), Length(i) long (NULL: -1; hexadecimal
// text that is not: -2). A length over the width is the whole value's, of
// which only the width was kept.
class NumberBytesRows {
 public:
  std::size_t Size() const { return size_; }
  std::int64_t Number(std::size_t i) const { return numbers_[i]; }
  std::string_view Bytes(std::size_t i) const {
    const SQLLEN length = lengths_[i];
    const std::size_t kept =
        length < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(length), width_);
    return {bytes_.data() + (offsets_.empty() ? i * stride() : offsets_[i]), kept};
  }
  SQLLEN Length(std::size_t i) const { return lengths_[i]; }
  // Adds `other`'s rows after these; both must have been read as one
  // value each (RunJoinedNumberBytes).
  void Append(const NumberBytesRows& other);

 private:
  friend class OdbcSession;
  std::size_t stride() const { return width_ + 1; }
  std::size_t width_ = 0;
  std::size_t size_ = 0;
  std::vector<std::int64_t> numbers_;
  std::vector<SQLLEN> number_lengths_;
  std::vector<char> bytes_;
  std::vector<SQLLEN> lengths_;
  // Where each row's bytes begin when they lie one after another; empty
  // when each row has a slot of the width (bound buffers).
  std::vector<std::size_t> offsets_;
};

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
  // Run, through a statement prepared once per connection and kept: one
  // run many times, as the group inserts of a batch and the lookups are,
  // is parsed and planned once.
  bool RunPrepared(const std::string& sql, const std::vector<Param>& params,
                   std::vector<Row>* rows = nullptr, std::size_t limit = 0);
  // Runs a query of two columns, a number and bytes of `width`, and reads
  // up to `limit` rows (at least one) into `rows` through bound buffers:
  // the driver hands over many rows per call instead of each column of each
  // row by itself.
  bool RunNumberBytes(std::string_view sql, const std::vector<Param>& params, std::size_t width,
                      std::size_t limit, NumberBytesRows& rows);
  // The same rows asked for as one value: `sql` gives one row of one text,
  // "number:hex,number:hex,..." (an aggregate over the rows), or NULL for
  // none. One value instead of a row per item spares the driver its work
  // per row, most of a walk's time. The items are read in order of their
  // numbers; a value that is not such a list fails the call.
  bool RunJoinedNumberBytes(std::string_view sql, const std::vector<Param>& params,
                            std::size_t width, NumberBytesRows& rows);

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
  // Binds `params` to `stmt` and runs `sql`; false with Error() set.
  // False, with the error set, when there is no connection or `stmt` could
  // not be made.
  bool Usable(SQLHSTMT stmt);
  bool Execute(SQLHSTMT stmt, std::string_view sql, const std::vector<Param>& params);
  // Binds `params` to `stmt` (into `numbers` and `lengths`, which must stay
  // put until the statement has run).
  bool Bind(SQLHSTMT stmt, const std::vector<Param>& params, std::vector<std::int64_t>& numbers,
            std::vector<SQLLEN>& lengths);
  void FreePrepared();
  bool FetchRows(SQLHSTMT stmt, std::vector<Row>& rows, std::size_t limit);
  // Column `column` of the fetched row, whole (nullopt for NULL).
  bool ReadColumn(SQLHSTMT stmt, SQLUSMALLINT column, bool binary, std::optional<std::string>& out);

  SQLHENV env_ = SQL_NULL_HENV;
  SQLHDBC dbc_ = SQL_NULL_HDBC;
  Dialect dialect_ = Dialect::Other;
  std::string error_;
  bool retryable_ = false;
  bool lost_ = false;
  // Statements RunPrepared keeps, the most recently used first.
  std::vector<std::pair<std::string, SQLHSTMT>> prepared_;
};

}  // namespace corvanta::accountdb
