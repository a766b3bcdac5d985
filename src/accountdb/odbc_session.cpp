#include "accountdb/odbc_session.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "platform/ansi_text.h"

namespace corvanta::accountdb {

ConnectionParts SplitConnectionText(std::string_view connection) {
  const auto next = [&connection]() {
    const std::size_t semicolon = connection.find(';');
    const std::string_view part = connection.substr(0, semicolon);
    connection =
        semicolon == std::string_view::npos ? std::string_view() : connection.substr(semicolon + 1);
    return Trim(part);
  };
  ConnectionParts parts;
  parts.dsn = next();
  parts.user = next();
  parts.password = std::string(connection);
  return parts;
}

namespace {

bool Ok(SQLRETURN rc) {
  return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}

SQLCHAR* Chars(std::string& text) {
  return reinterpret_cast<SQLCHAR*>(text.data());
}

// 0..15 for each hexadecimal digit, -1 for every other byte.
constexpr std::array<signed char, 256> kHexDigits = [] {
  std::array<signed char, 256> digits{};
  for (int c = 0; c < 256; ++c)
    digits[static_cast<std::size_t>(c)] =
        c >= '0' && c <= '9'   ? static_cast<signed char>(c - '0')
        : c >= 'a' && c <= 'f' ? static_cast<signed char>(c - 'a' + 10)
        : c >= 'A' && c <= 'F' ? static_cast<signed char>(c - 'A' + 10)
                               : -1;
  return digits;
}();

bool IsBinaryType(SQLSMALLINT type) {
  return type == SQL_BINARY || type == SQL_VARBINARY || type == SQL_LONGVARBINARY;
}

// Frees a statement handle when the statement is done.
class Statement {
 public:
  explicit Statement(SQLHDBC dbc) {
    if (!Ok(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt_))) stmt_ = SQL_NULL_HSTMT;
  }
  ~Statement() {
    if (stmt_ != SQL_NULL_HSTMT) SQLFreeHandle(SQL_HANDLE_STMT, stmt_);
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  SQLHSTMT get() const { return stmt_; }

 private:
  SQLHSTMT stmt_ = SQL_NULL_HSTMT;
};

}  // namespace

OdbcSession::~OdbcSession() {
  Disconnect();
}

void OdbcSession::FreePrepared() {
  for (const auto& entry : prepared_) SQLFreeHandle(SQL_HANDLE_STMT, entry.second);
  prepared_.clear();
}

void OdbcSession::Disconnect() {
  FreePrepared();
  if (dbc_ != SQL_NULL_HDBC) {
    SQLDisconnect(dbc_);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
    dbc_ = SQL_NULL_HDBC;
  }
  if (env_ != SQL_NULL_HENV) {
    SQLFreeHandle(SQL_HANDLE_ENV, env_);
    env_ = SQL_NULL_HENV;
  }
  dialect_ = Dialect::Other;
}

void OdbcSession::NoteError(SQLSMALLINT type, SQLHANDLE handle, std::string_view what) {
  error_ = std::string(what);
  retryable_ = false;
  std::array<SQLCHAR, 6> state{};
  std::array<SQLCHAR, 1024> message{};
  SQLINTEGER native = 0;
  SQLSMALLINT length = 0;
  for (SQLSMALLINT i = 1; i <= 4; ++i) {
    if (!Ok(SQLGetDiagRec(type, handle, i, state.data(), &native, message.data(),
                          static_cast<SQLSMALLINT>(message.size()), &length)))
      break;
    const std::string code(reinterpret_cast<const char*>(state.data()));
    std::string text(reinterpret_cast<const char*>(message.data()));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    error_ += (i == 1 ? ": " : "; ") + text + " (" + code + ")";
    if (code.rfind("08", 0) == 0) lost_ = true;
    if (code == "40001" || code == "40P01" || text.find("locked") != std::string::npos ||
        text.find("busy") != std::string::npos)
      retryable_ = true;
  }
}

bool OdbcSession::Connect(std::string_view dsn, std::string_view user, std::string_view password) {
  Disconnect();
  lost_ = false;
  if (!Ok(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_))) {
    env_ = SQL_NULL_HENV;
    SetError("The ODBC driver manager cannot be used.");
    return false;
  }
  SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  if (!Ok(SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_))) {
    dbc_ = SQL_NULL_HDBC;
    NoteError(SQL_HANDLE_ENV, env_, "No ODBC connection can be made");
    Disconnect();
    return false;
  }
  std::string d(dsn), u(user), p(password);
  const SQLRETURN rc =
      SQLConnect(dbc_, Chars(d), static_cast<SQLSMALLINT>(d.size()), Chars(u),
                 static_cast<SQLSMALLINT>(u.size()), Chars(p), static_cast<SQLSMALLINT>(p.size()));
  if (!Ok(rc)) {
    NoteError(SQL_HANDLE_DBC, dbc_, "Cannot connect to the data source \"" + d + "\"");
    SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
    dbc_ = SQL_NULL_HDBC;
    Disconnect();
    return false;
  }
  std::array<SQLCHAR, 64> name{};
  SQLSMALLINT length = 0;
  if (Ok(SQLGetInfo(dbc_, SQL_DBMS_NAME, name.data(), static_cast<SQLSMALLINT>(name.size()),
                    &length))) {
    const std::string dbms(reinterpret_cast<const char*>(name.data()));
    if (dbms.find("SQLite") != std::string::npos) dialect_ = Dialect::SQLite;
    if (dbms.find("PostgreSQL") != std::string::npos) dialect_ = Dialect::PostgreSQL;
  }
  // PostgreSQL: positions are renumbered by whole transactions, which
  // Begin makes serialisable, so a concurrent delete on another server
  // either sees the other's result or fails and runs again, never
  // interleaves. A statement outside a transaction reads one snapshot
  // anyway; at the default level it does so without the predicate locks a
  // serialisable one takes on every row it reads.
  if (dialect_ == Dialect::SQLite) {
    // Pages are read through a mapping of the database file rather than
    // copied in by a system call each, and more of them stay cached: a walk
    // reads every page of a domain's accounts. A driver or build that
    // refuses either pragma only reads the slower way.
    Run("PRAGMA mmap_size = 268435456", {});
    Run("PRAGMA cache_size = -65536", {});
  }
  error_.clear();
  return true;
}

bool OdbcSession::Bind(SQLHSTMT stmt, const std::vector<Param>& params,
                       std::vector<std::int64_t>& numbers, std::vector<SQLLEN>& lengths) {
  numbers.assign(params.size(), 0);
  lengths.assign(params.size(), 0);
  for (std::size_t i = 0; i < params.size(); ++i) {
    const SQLUSMALLINT number = static_cast<SQLUSMALLINT>(i + 1);
    SQLRETURN rc = SQL_SUCCESS;
    if (const auto* n = std::get_if<std::int64_t>(&params[i])) {
      numbers[i] = *n;
      lengths[i] = 0;
      rc = SQLBindParameter(stmt, number, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0,
                            &numbers[i], 0, &lengths[i]);
    } else if (const auto* text = std::get_if<std::string>(&params[i])) {
      lengths[i] = static_cast<SQLLEN>(text->size());
      rc = SQLBindParameter(stmt, number, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                            std::max<SQLULEN>(text->size(), 1), 0, const_cast<char*>(text->data()),
                            lengths[i], &lengths[i]);
    } else {
      const Blob& blob = std::get<Blob>(params[i]);
      lengths[i] = static_cast<SQLLEN>(blob.bytes.size());
      rc = SQLBindParameter(stmt, number, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_VARBINARY,
                            std::max<SQLULEN>(blob.bytes.size(), 1), 0,
                            const_cast<char*>(blob.bytes.data()), lengths[i], &lengths[i]);
    }
    if (!Ok(rc)) {
      NoteError(SQL_HANDLE_STMT, stmt, "A statement parameter was refused");
      return false;
    }
  }
  return true;
}

bool OdbcSession::Execute(SQLHSTMT stmt, std::string_view sql, const std::vector<Param>& params) {
  // Parameter buffers stay put until the statement has run.
  std::vector<std::int64_t> numbers;
  std::vector<SQLLEN> lengths;
  if (!Bind(stmt, params, numbers, lengths)) return false;
  std::string text(sql);
  const SQLRETURN rc = SQLExecDirect(stmt, Chars(text), static_cast<SQLINTEGER>(text.size()));
  if (!Ok(rc) && rc != SQL_NO_DATA) {
    NoteError(SQL_HANDLE_STMT, stmt, "The database refused a statement");
    return false;
  }
  return true;
}

bool OdbcSession::Usable(SQLHSTMT stmt) {
  if (!Connected()) {
    SetError("There is no connection to the database.");
    return false;
  }
  if (stmt == SQL_NULL_HSTMT) {
    NoteError(SQL_HANDLE_DBC, dbc_, "No statement can be made");
    return false;
  }
  return true;
}

bool OdbcSession::Run(std::string_view sql, const std::vector<Param>& params,
                      std::vector<Row>* rows, std::size_t limit) {
  Statement stmt(dbc_);
  if (!Usable(stmt.get())) return false;
  if (!Execute(stmt.get(), sql, params)) return false;
  if (!rows) return true;
  rows->clear();
  return FetchRows(stmt.get(), *rows, limit);
}

bool OdbcSession::RunPrepared(const std::string& sql, const std::vector<Param>& params,
                              std::vector<Row>* rows, std::size_t limit) {
  if (!Connected()) {
    SetError("There is no connection to the database.");
    return false;
  }
  auto found = std::find_if(prepared_.begin(), prepared_.end(),
                            [&](const auto& entry) { return entry.first == sql; });
  if (found == prepared_.end()) {
    // A few statements are kept; the one used longest ago makes room.
    constexpr std::size_t kKept = 16;
    if (prepared_.size() >= kKept) {
      SQLFreeHandle(SQL_HANDLE_STMT, prepared_.back().second);
      prepared_.pop_back();
    }
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    if (!Ok(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &stmt))) {
      NoteError(SQL_HANDLE_DBC, dbc_, "No statement can be made");
      return false;
    }
    std::string text(sql);
    if (!Ok(SQLPrepare(stmt, Chars(text), static_cast<SQLINTEGER>(text.size())))) {
      NoteError(SQL_HANDLE_STMT, stmt, "The database refused a statement");
      SQLFreeHandle(SQL_HANDLE_STMT, stmt);
      return false;
    }
    prepared_.insert(prepared_.begin(), {sql, stmt});
  } else if (found != prepared_.begin()) {
    std::rotate(prepared_.begin(), found, found + 1);
  }
  SQLHSTMT stmt = prepared_.front().second;
  std::vector<std::int64_t> numbers;
  std::vector<SQLLEN> lengths;
  bool ok = Bind(stmt, params, numbers, lengths);
  if (ok) {
    const SQLRETURN rc = SQLExecute(stmt);
    ok = Ok(rc) || rc == SQL_NO_DATA;
    if (!ok) NoteError(SQL_HANDLE_STMT, stmt, "The database refused a statement");
  }
  if (ok && rows) {
    rows->clear();
    ok = FetchRows(stmt, *rows, limit);
  }
  SQLFreeStmt(stmt, SQL_CLOSE);
  SQLFreeStmt(stmt, SQL_RESET_PARAMS);
  if (!ok) {
    // A statement that failed may be spoilt with its connection; it is
    // prepared again next time.
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    prepared_.erase(prepared_.begin());
  }
  return ok;
}

void NumberBytesRows::Append(const NumberBytesRows& other) {
  const std::size_t base = bytes_.size();
  bytes_.insert(bytes_.end(), other.bytes_.begin(), other.bytes_.end());
  for (std::size_t i = 0; i < other.size_; ++i) offsets_.push_back(base + other.offsets_[i]);
  numbers_.insert(numbers_.end(), other.numbers_.begin(), other.numbers_.begin() + other.size_);
  lengths_.insert(lengths_.end(), other.lengths_.begin(), other.lengths_.begin() + other.size_);
  size_ += other.size_;
}

bool OdbcSession::RunJoinedNumberBytes(std::string_view sql, const std::vector<Param>& params,
                                       std::size_t width, NumberBytesRows& rows) {
  rows.size_ = 0;
  rows.width_ = width;
  std::vector<Row> result;
  // A walk runs the same statement for every batch: it is prepared once.
  if (!RunPrepared(std::string(sql), params, &result, 1)) return false;
  if (result.empty() || result[0].empty() || !result[0][0]) return true;
  const std::string_view text = *result[0][0];
  const auto damaged = [&] {
    rows.size_ = 0;
    SetError("The database gave a list of records that cannot be read.");
    return false;
  };
  // One pass: each item's number, then its digits decoded straight into
  // the next bytes. As with the bound buffers, a value of odd length or
  // with a character that is no digit has length -2, a longer one its
  // whole length (and only the width is kept); the caller refuses both.
  rows.numbers_.clear();
  rows.lengths_.clear();
  rows.offsets_.clear();
  // Every item's bytes come from two digits each: half the text holds them.
  rows.bytes_.resize(text.size() / 2 + 1);
  std::size_t used = 0;
  bool ordered = true;
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  std::size_t at = 0;
  for (;;) {
    std::int64_t number = 0;
    const auto [stop, failed] = std::from_chars(text.data() + at, text.data() + size, number);
    at = static_cast<std::size_t>(stop - text.data());
    if (failed != std::errc() || at >= size || in[at] != ':') return damaged();
    ++at;
    const void* comma = std::memchr(in + at, ',', size - at);
    const std::size_t end =
        comma ? static_cast<std::size_t>(static_cast<const unsigned char*>(comma) - in) : size;
    const std::size_t digits = end - at;
    const std::size_t kept = std::min(digits / 2, width);
    char* out = rows.bytes_.data() + used;
    int bad = digits % 2 != 0 ? -1 : 0;
    for (std::size_t b = 0; b < kept; ++b) {
      const int high = kHexDigits[in[at + 2 * b]], low = kHexDigits[in[at + 2 * b + 1]];
      bad |= high | low;
      out[b] = static_cast<char>((high & 0xF) << 4 | (low & 0xF));
    }
    if (!rows.numbers_.empty() && number <= rows.numbers_.back()) ordered = false;
    rows.numbers_.push_back(number);
    rows.lengths_.push_back(bad < 0 ? -2 : static_cast<SQLLEN>(digits / 2));
    rows.offsets_.push_back(used);
    used += kept;
    if (end == size) break;
    at = end + 1;
  }
  const std::size_t count = rows.numbers_.size();
  rows.size_ = count;
  if (!ordered) {
    // Not every database keeps the order of an aggregate's input; the
    // numbers give it back.
    std::vector<std::size_t> order(count);
    for (std::size_t i = 0; i < count; ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return rows.numbers_[a] < rows.numbers_[b];
    });
    NumberBytesRows sorted = rows;
    for (std::size_t i = 0; i < count; ++i) {
      sorted.numbers_[i] = rows.numbers_[order[i]];
      sorted.lengths_[i] = rows.lengths_[order[i]];
      sorted.offsets_[i] = rows.offsets_[order[i]];
    }
    rows = std::move(sorted);
  }
  return true;
}

bool OdbcSession::RunNumberBytes(std::string_view sql, const std::vector<Param>& params,
                                 std::size_t width, std::size_t limit, NumberBytesRows& rows) {
  rows.size_ = 0;
  Statement stmt(dbc_);
  if (!Usable(stmt.get())) return false;
  limit = std::max<std::size_t>(limit, 1);
  rows.width_ = width;
  rows.numbers_.resize(limit);
  rows.number_lengths_.resize(limit);
  rows.lengths_.resize(limit);
  rows.bytes_.resize(limit * rows.stride());
  rows.offsets_.clear();

  // Column-wise binding of a row array; a driver that offers fewer rows per
  // fetch (or none but one) says so, and the rows are read that many at a
  // time into the next free slots.
  SQLULEN per_fetch = limit;
  SQLSetStmtAttr(stmt.get(), SQL_ATTR_ROW_BIND_TYPE,
                 reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(SQL_BIND_BY_COLUMN)), 0);
  if (!Ok(SQLSetStmtAttr(stmt.get(), SQL_ATTR_ROW_ARRAY_SIZE,
                         reinterpret_cast<SQLPOINTER>(per_fetch), 0)) ||
      !Ok(SQLGetStmtAttr(stmt.get(), SQL_ATTR_ROW_ARRAY_SIZE, &per_fetch, 0, nullptr)) ||
      per_fetch == 0 || per_fetch > limit) {
    per_fetch = 1;
    SQLSetStmtAttr(stmt.get(), SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(per_fetch), 0);
  }
  SQLULEN fetched = 0;
  std::vector<SQLUSMALLINT> status(per_fetch);
  SQLSetStmtAttr(stmt.get(), SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0);
  SQLSetStmtAttr(stmt.get(), SQL_ATTR_ROW_STATUS_PTR, status.data(), 0);
  if (!Execute(stmt.get(), sql, params)) return false;

  std::size_t at = 0;
  while (at < limit) {
    // A short last slice of the buffers takes a short row array.
    const SQLULEN want = std::min<SQLULEN>(per_fetch, limit - at);
    if (want != per_fetch && !Ok(SQLSetStmtAttr(stmt.get(), SQL_ATTR_ROW_ARRAY_SIZE,
                                                reinterpret_cast<SQLPOINTER>(want), 0))) {
      NoteError(SQL_HANDLE_STMT, stmt.get(), "The result cannot be read");
      return false;
    }
    if (!Ok(SQLBindCol(stmt.get(), 1, SQL_C_SBIGINT, rows.numbers_.data() + at, 0,
                       rows.number_lengths_.data() + at)) ||
        !Ok(SQLBindCol(stmt.get(), 2, SQL_C_BINARY, rows.bytes_.data() + at * rows.stride(),
                       static_cast<SQLLEN>(rows.stride()), rows.lengths_.data() + at))) {
      NoteError(SQL_HANDLE_STMT, stmt.get(), "The result cannot be read");
      return false;
    }
    fetched = 0;
    const SQLRETURN got = SQLFetch(stmt.get());
    if (got == SQL_NO_DATA) break;
    if (!Ok(got)) {
      NoteError(SQL_HANDLE_STMT, stmt.get(), "A row cannot be read");
      return false;
    }
    const std::size_t count =
        per_fetch == 1 && fetched == 0 ? 1 : static_cast<std::size_t>(fetched);
    for (std::size_t i = 0; i < count && i < want; ++i) {
      if (status[i] == SQL_ROW_ERROR) {
        NoteError(SQL_HANDLE_STMT, stmt.get(), "A row cannot be read");
        return false;
      }
      if (rows.number_lengths_[at + i] == SQL_NULL_DATA) rows.numbers_[at + i] = 0;
    }
    at += std::min<std::size_t>(count, want);
    if (count < want) break;
  }
  rows.size_ = at;
  return true;
}

bool OdbcSession::ReadColumn(SQLHSTMT stmt, SQLUSMALLINT column, bool binary,
                             std::optional<std::string>& out) {
  const SQLSMALLINT target = binary ? SQL_C_BINARY : SQL_C_CHAR;
  // A piece of text ends in a NUL the driver adds; a binary one does not.
  const std::size_t terminator = binary ? 0 : 1;
  std::array<char, 4096> chunk;
  std::string value;
  std::size_t filled = 0;  // what of `value` holds the column
  for (;;) {
    // Small values go through `chunk`; once the driver has said how much
    // is left, the rest is read into `value` in one call.
    const bool into_value = value.size() > filled + terminator;
    char* buffer = into_value ? value.data() + filled : chunk.data();
    const std::size_t space = into_value ? value.size() - filled : chunk.size();
    SQLLEN indicator = 0;
    const SQLRETURN got =
        SQLGetData(stmt, column, target, buffer, static_cast<SQLLEN>(space), &indicator);
    if (got == SQL_NO_DATA) break;
    if (!Ok(got)) {
      NoteError(SQL_HANDLE_STMT, stmt, "A column cannot be read");
      return false;
    }
    if (indicator == SQL_NULL_DATA) {
      out.reset();
      return true;
    }
    const std::size_t room = space - terminator;
    const bool partial = indicator == SQL_NO_TOTAL || indicator > static_cast<SQLLEN>(room);
    const std::size_t took = partial ? room : static_cast<std::size_t>(indicator);
    if (!into_value) {
      value.resize(filled);
      value.append(chunk.data(), took);
    }
    filled += took;
    if (got == SQL_SUCCESS || !partial) break;
    // The indicator is what was left before this call.
    if (indicator != SQL_NO_TOTAL)
      value.resize(filled + static_cast<std::size_t>(indicator) - room + terminator);
  }
  value.resize(filled);
  out = std::move(value);
  return true;
}

bool OdbcSession::FetchRows(SQLHSTMT stmt, std::vector<Row>& rows, std::size_t limit) {
  SQLSMALLINT columns = 0;
  if (!Ok(SQLNumResultCols(stmt, &columns))) {
    NoteError(SQL_HANDLE_STMT, stmt, "The result cannot be read");
    return false;
  }
  if (columns == 0) return true;  // a statement without a result set
  std::vector<bool> binary(static_cast<std::size_t>(columns));
  for (SQLSMALLINT c = 0; c < columns; ++c) {
    SQLSMALLINT type = 0;
    SQLDescribeCol(stmt, static_cast<SQLUSMALLINT>(c + 1), nullptr, 0, nullptr, &type, nullptr,
                   nullptr, nullptr);
    binary[static_cast<std::size_t>(c)] = IsBinaryType(type);
  }
  for (;;) {
    const SQLRETURN fetched = SQLFetch(stmt);
    if (fetched == SQL_NO_DATA) return true;
    if (!Ok(fetched)) {
      NoteError(SQL_HANDLE_STMT, stmt, "A row cannot be read");
      return false;
    }
    Row row(static_cast<std::size_t>(columns));
    for (SQLSMALLINT c = 0; c < columns; ++c)
      if (!ReadColumn(stmt, static_cast<SQLUSMALLINT>(c + 1), binary[static_cast<std::size_t>(c)],
                      row[static_cast<std::size_t>(c)]))
        return false;
    rows.push_back(std::move(row));
    if (limit != 0 && rows.size() >= limit) return true;
  }
}

bool OdbcSession::Begin() {
  if (!Connected()) {
    SetError("There is no connection to the database.");
    return false;
  }
  if (dialect_ == Dialect::SQLite) {
    // The write lock is taken at once, waiting for another writer as long
    // as the data source's timeout allows; a deferred transaction would
    // find the conflict only at its first write, when waiting cannot help.
    return Run("BEGIN IMMEDIATE", {});
  }
  if (!Ok(SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT,
                            reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0))) {
    NoteError(SQL_HANDLE_DBC, dbc_, "No transaction can be started");
    return false;
  }
  if (dialect_ == Dialect::PostgreSQL && !Run("SET TRANSACTION ISOLATION LEVEL SERIALIZABLE", {})) {
    Rollback();
    return false;
  }
  return true;
}

bool OdbcSession::Commit() {
  if (dialect_ == Dialect::SQLite) {
    if (Run("COMMIT", {})) return true;
    const std::string error = error_;
    const bool again = retryable_;
    Run("ROLLBACK", {});
    error_ = error;
    retryable_ = again;
    return false;
  }
  const bool done = Ok(SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_COMMIT));
  if (!done) {
    NoteError(SQL_HANDLE_DBC, dbc_, "The transaction was not committed");
    SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
  }
  SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
  return done;
}

void OdbcSession::Rollback() {
  if (!Connected()) return;
  if (dialect_ == Dialect::SQLite) {
    const std::string error = error_;
    Run("ROLLBACK", {});
    error_ = error;
    return;
  }
  SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
  SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
}

}  // namespace corvanta::accountdb
