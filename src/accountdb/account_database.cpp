// Tables:
//   cv_domains  (name, position, bind_address, record)   one row per domain;
//               position orders the domain table, the lowest is primary
//   cv_accounts (id, domain, position, kind, mailbox, record)
//               one row per account; position 0..n-1 within its domain
//   cv_aliases  (account_id, domain, token)   one row per alias item
// Names are keys (account_keys.h). Indexes make the lookups by position,
// by alias item and by mailbox index lookups rather than scans.

#include "accountdb/account_database.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <future>
#include <random>
#include <system_error>
#include <thread>

#include "accountdb/account_keys.h"
#include "accountdb/append_group.h"
#include "platform/ansi_text.h"
#include "store/resolution/login_digests.h"

namespace corvanta::accountdb {
namespace {

constexpr std::size_t kDomainRecord = kAccountDbDomainRecordSize;
constexpr std::size_t kAccountRecord = kAccountDbAccountRecordSize;
constexpr int kAttempts = 16;
// Accounts a walk reads per batch. A PostgreSQL batch is larger: each
// statement costs a round trip to the server, and the batch is read in two
// halves at once (AccountWalk::Read).
constexpr std::int64_t kWalkBatch = 2048;
std::int64_t WalkBatch(Dialect dialect) {
  return dialect == Dialect::PostgreSQL ? 4 * kWalkBatch : kWalkBatch;
}

// The indexes besides the primary keys: made with the tables, and made
// again at the end of a batch that loaded empty tables without them.
struct SecondaryIndex {
  const char* name;
  const char* columns;
};
constexpr SecondaryIndex kSecondaryIndexes[] = {
    {"cv_accounts_position", "cv_accounts (domain, position)"},
    {"cv_accounts_mailbox", "cv_accounts (mailbox)"},
    // Token first: the keys of one domain share their start, so sorting
    // them (building the index) by token first compares far fewer bytes.
    {"cv_aliases_token", "cv_aliases (token, domain)"},
    {"cv_aliases_account", "cv_aliases (account_id)"},
};

// Two servers renumbering positions in the same domain conflict on almost
// every write; retrying at once lets the busier one win every time. A random
// pause growing with each attempt (up to a quarter second) gives the other
// transaction room to commit.
void PauseBeforeRetry(int attempt) {
  thread_local std::minstd_rand random{std::random_device{}()};
  const int ceiling = std::min(250, 2 << std::min(attempt, 7));
  std::uniform_int_distribution<int> pause(1, ceiling);
  std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
}

std::int64_t Number(const std::optional<std::string>& text) {
  if (!text) return 0;
  try {
    return std::stoll(*text);
  } catch (...) {
    return 0;
  }
}

// "a, b, c" of `count` question marks.
std::string Marks(std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += i ? ", ?" : "?";
  return out;
}

// Dotted IPv4 text to 4 bytes in network order; all zero when not one.
void AddressBytes(std::string_view text, unsigned char* out) {
  std::memset(out, 0, 4);
  unsigned char parts[4] = {};
  int part = 0, value = 0, digits = 0;
  for (char c : Trim(text)) {
    if (c >= '0' && c <= '9' && digits < 3) {
      value = value * 10 + (c - '0');
      ++digits;
    } else if (c == '.' && digits > 0 && part < 3 && value <= 255) {
      parts[part++] = static_cast<unsigned char>(value);
      value = digits = 0;
    } else {
      return;
    }
  }
  if (part != 3 || digits == 0 || value > 255) return;
  parts[3] = static_cast<unsigned char>(value);
  std::memcpy(out, parts, 4);
}

bool PasswordPasses(const AccountFacts& account, const AccountDbLoginArgs& args) {
  if (account.auth_mode == 3) return true;
  if (account.auth_mode != 0) return false;  // operating-system and directory logons: not here
  const std::string response = args.response ? args.response : "";
  const std::string challenge = args.challenge ? args.challenge : "";
  switch (args.method) {
    case 0:
      return ConstantTimeEquals(response, account.password);
    case 1:
      return ConstantTimeEquals(LowerAnsi(response),
                                LowerHex(Md5Digest(challenge + account.password)));
    case 2:
      return ConstantTimeEquals(LowerAnsi(response),
                                LowerHex(HmacMd5Digest(account.password, challenge)));
    case 5:
      return ConstantTimeEquals(LowerAnsi(response),
                                LowerHex(Sha1Digest(challenge + account.password)));
    default:
      return false;
  }
}

}  // namespace

AccountDatabase::AccountDatabase(std::string_view connection) {
  ConnectionParts parts = SplitConnectionText(connection);
  dsn_ = std::move(parts.dsn);
  user_ = std::move(parts.user);
  password_ = std::move(parts.password);
}

bool AccountDatabase::Connect() {
  Settle();
  if (dsn_.empty()) {
    session_.SetError("The connection names no data source.");
    return false;
  }
  return session_.Connect(dsn_, user_, password_);
}

AccountDatabase::~AccountDatabase() {
  Settle();
}

void AccountDatabase::Disconnect() {
  Settle();
  session_.Disconnect();
  helper_.Disconnect();
  helper_failed_ = false;
}

bool AccountDatabase::Ready() {
  // Any call may change the tables: a walk's batch read ahead of it is not
  // used after it.
  ++calls_;
  if (!Settle()) return false;
  session_.SetError("");  // each call reports only its own failure
  // A lost connection is made again on the next call, so a restarted
  // database server is used again without restarting the program. A batch
  // loses its transaction with the connection: its later calls must not
  // run by themselves on the new one, so the batch fails instead.
  if (!session_.Connected() || session_.Lost()) {
    if (batch_) {
      pending_ = PendingAppends{};
      batch_ok_ = false;
      session_.SetError("The connection to the database was lost during a batch.");
      return false;
    }
    if (!Connect()) return false;
  }
  // Every other call sees the accounts a batch appended before it.
  return FlushAppends(false);
}

void AccountDatabase::Background(std::function<bool()> work, bool writes) {
  Settle();  // one piece of work at a time (callers have waited for the last already)
  background_writes_ = writes;
  try {
    background_ = std::async(std::launch::async, work);
  } catch (const std::system_error&) {
    // No thread to be had: the work runs here and now instead.
    std::promise<bool> done;
    done.set_value(work());
    background_ = done.get_future();
  }
}

bool AccountDatabase::HelperReady() {
  if (batch_) return false;  // the batch's own changes are seen by its connection only
  if (helper_.Connected() && !helper_.Lost()) return true;
  if (helper_failed_) return false;
  // One attempt per connection of the handle: without a second connection
  // walks read each batch whole on the first.
  helper_failed_ = !helper_.Connect(dsn_, user_, password_);
  return !helper_failed_;
}

bool AccountDatabase::Settle() {
  if (!background_.valid()) return true;
  const bool ok = background_.get();
  if (ok || !background_writes_) return true;
  // A group that could not be written spoils the batch: nothing waits any
  // more, and the error is the group's.
  pending_ = PendingAppends{};
  batch_ok_ = false;
  return false;
}

bool AccountDatabase::FlushAppends(bool keep_open) {
  if (!Settle()) return false;
  pending_.open = pending_.open && keep_open;
  if (pending_.group.Empty()) return true;
  auto group = std::make_shared<AppendGroup>(std::move(pending_.group));
  pending_.group = AppendGroup(group->dialect, group->domain);
  if (keep_open) {
    group->MoveOddAliases(pending_.group);
    // The group is written beside the caller, who meanwhile reads and
    // prepares the next one; the next call waits for it and fails if it
    // failed.
    Background([this, group] { return group->Write(session_); }, true);
    return true;
  }
  if (group->Write(session_)) return true;
  pending_ = PendingAppends{};
  batch_ok_ = false;
  return false;
}

int AccountDatabase::AppendInBatch(const std::string& key, const unsigned char* record) {
  // The session is not touched while a group is being written beside this
  // call; one that has failed fails it.
  if (background_.valid() &&
      background_.wait_for(std::chrono::seconds(0)) == std::future_status::ready && !Settle())
    return -1;
  if (!pending_.open || pending_.group.domain != key) {
    if (!Ready()) {
      batch_ok_ = false;
      return -1;
    }
    const std::optional<std::int64_t> position =
        Count("SELECT COALESCE(MAX(position), -1) + 1 FROM cv_accounts WHERE domain = ?", {key});
    const std::optional<std::int64_t> id =
        position ? Count("SELECT COALESCE(MAX(id), 0) + 1 FROM cv_accounts", {}) : std::nullopt;
    if (!id) {
      batch_ok_ = false;
      return -1;
    }
    pending_.open = true;
    pending_.group = AppendGroup(session_.Kind(), key);
    pending_.next_position = *position;
    pending_.next_id = *id;
  }
  pending_.group.Add(FactsOf(record), ScrambledBlob(record, kAccountRecord), pending_.next_id++,
                     pending_.next_position++);
  if (pending_.group.Full()) return FlushAppends(true) ? 1 : -1;
  return 1;
}

std::string AccountDatabase::BlobType() const {
  return session_.Kind() == Dialect::PostgreSQL ? "BYTEA" : "BLOB";
}

int AccountDatabase::InTransaction(const std::function<int()>& work) {
  if (!Ready()) return -1;
  if (batch_) {
    // Part of the batch's transaction: a failure spoils the whole batch.
    const int result = work();
    if (result < 0) batch_ok_ = false;
    return result;
  }
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (attempt > 0) PauseBeforeRetry(attempt);
    if (!session_.Begin()) return -1;
    const int result = work();
    if (result < 0) {
      const std::string error = session_.Error();
      const bool again = session_.Retryable();
      session_.Rollback();
      session_.SetError(error);
      if (again) continue;
      return -1;
    }
    if (session_.Commit()) return result;
    if (!session_.Retryable()) return -1;
  }
  return -1;
}

std::optional<std::int64_t> AccountDatabase::Count(std::string_view sql,
                                                   const std::vector<Param>& params) {
  std::vector<Row> rows;
  if (!session_.Run(sql, params, &rows)) return std::nullopt;
  if (rows.empty() || rows[0].empty()) return 0;
  return Number(rows[0][0]);
}

bool AccountDatabase::AppendDomain(const std::string& key, const Param& record) {
  const std::optional<std::int64_t> next =
      Count("SELECT COALESCE(MAX(position), -1) + 1 FROM cv_domains", {});
  return next &&
         session_.Run(
             "INSERT INTO cv_domains (name, position, bind_address, record) VALUES (?, ?, '', ?)",
             {key, *next, record});
}

int AccountDatabase::TakeRecord(const Row& row, std::size_t column, unsigned char* record,
                                std::size_t size) {
  if (column >= row.size() || !row[column])
    return TakeRecord(SQL_NULL_DATA, std::string_view(), record, size);
  return TakeRecord(static_cast<SQLLEN>(row[column]->size()), *row[column], record, size);
}

int AccountDatabase::TakeRecord(SQLLEN length, std::string_view bytes, unsigned char* record,
                                std::size_t size) {
  // A record of the wrong size is refused, never padded or cut into a save.
  // (The error goes to the session: work beside the caller ends first.)
  if (length < 0 || length > static_cast<SQLLEN>(size) ||
      bytes.size() != static_cast<std::size_t>(length)) {
    Settle();
    session_.SetError("The database holds a record of the wrong size (" +
                      std::to_string(length > 0 ? length : 0) + " bytes, at most " +
                      std::to_string(size) + " allowed).");
    return -1;
  }
  if (!RestoreRecord(bytes, record, size)) {
    Settle();
    session_.SetError("The database holds a record of the wrong size (its " +
                      std::to_string(length) + " bytes do not unpack to " + std::to_string(size) +
                      ").");
    return -1;
  }
  return 1;
}

// ---- schema -----------------------------------------------------------------------------

int AccountDatabase::CreateTables() {
  if (!Ready()) return -1;
  const std::string blob = BlobType();
  const bool postgres = session_.Kind() == Dialect::PostgreSQL;
  // In SQLite an INTEGER PRIMARY KEY is the row's own key: one index fewer
  // to keep on every insert.
  const std::string id_type = session_.Kind() == Dialect::SQLite ? "INTEGER" : "BIGINT";
  // Keys compare byte for byte (account_keys.h); PostgreSQL's default
  // collation would order them by language rules, at many times the cost.
  const auto key = [&](int width) {
    return "VARCHAR(" + std::to_string(width) + ")" + (postgres ? " COLLATE \"C\"" : "");
  };
  std::vector<std::string> statements = {
      "CREATE TABLE cv_domains (name " + key(400) +
          " NOT NULL PRIMARY KEY, position BIGINT NOT NULL, "
          "bind_address VARCHAR(64) NOT NULL, record " +
          blob + " NOT NULL)",
      "CREATE TABLE cv_accounts (id " + id_type + " NOT NULL PRIMARY KEY, domain " + key(400) +
          " NOT NULL, position BIGINT NOT NULL, kind INTEGER NOT NULL, mailbox " + key(400) +
          " NOT NULL, record " + blob + " NOT NULL)",
      "CREATE TABLE cv_aliases (account_id BIGINT NOT NULL, domain " + key(400) +
          " NOT NULL, token " + key(800) + " NOT NULL)",
  };
  for (const SecondaryIndex& index : kSecondaryIndexes)
    statements.push_back(std::string("CREATE INDEX ") + index.name + " ON " + index.columns);
  return InTransaction([&] {
    for (const std::string& sql : statements)
      if (!session_.Run(sql, {})) return -1;
    return 1;
  });
}

int AccountDatabase::DropTables() {
  if (!Ready()) return -1;
  return InTransaction([&] {
    for (const char* table : {"cv_aliases", "cv_accounts", "cv_domains"})
      if (!session_.Run(std::string("DROP TABLE ") + table, {})) return -1;
    return 1;
  });
}

std::int64_t AccountDatabase::CountRecords() {
  if (!Ready()) return -1;
  const std::optional<std::int64_t> domains = Count("SELECT COUNT(*) FROM cv_domains", {});
  if (!domains) return -1;
  const std::optional<std::int64_t> accounts = Count("SELECT COUNT(*) FROM cv_accounts", {});
  if (!accounts) return -1;
  return *domains + *accounts;
}

int AccountDatabase::BeginBatch() {
  if (batch_) {
    session_.SetError("A batch is running already.");
    return -1;
  }
  if (!Ready() || !session_.Begin()) return -1;
  batch_ = true;
  batch_ok_ = true;
  bulk_ = false;
  // A batch that starts on empty account tables (a conversion into a new
  // database) loads them without their secondary indexes and builds those
  // once at its end: sorting every key once is far cheaper than placing
  // each in a growing tree. Lookups inside such a batch read the tables
  // whole; the batch's transaction keeps the change from other servers
  // until it commits, and a rollback brings the indexes back.
  const Dialect dialect = session_.Kind();
  if (dialect == Dialect::SQLite || dialect == Dialect::PostgreSQL) {
    bool empty = true;
    for (const char* table : {"cv_accounts", "cv_aliases"}) {
      std::vector<Row> rows;
      if (!session_.Run(std::string("SELECT 1 FROM ") + table + " LIMIT 1", {}, &rows, 1)) {
        EndBatch(false);
        return -1;
      }
      empty = empty && rows.empty();
    }
    if (empty) {
      for (const SecondaryIndex& index : kSecondaryIndexes) {
        if (!session_.Run(std::string("DROP INDEX IF EXISTS ") + index.name, {})) {
          EndBatch(false);
          return -1;
        }
      }
      bulk_ = true;
    }
  }
  return 1;
}

int AccountDatabase::EndBatch(bool commit) {
  Settle();  // a group write that failed has spoilt the batch (batch_ok_)
  if (!batch_) {
    session_.SetError("No batch is running.");
    return -1;
  }
  if (commit && batch_ok_ && session_.Connected() && !session_.Lost()) FlushAppends(false);
  if (commit && batch_ok_ && bulk_) {
    for (const SecondaryIndex& index : kSecondaryIndexes) {
      if (!session_.Run(std::string("CREATE INDEX ") + index.name + " ON " + index.columns, {})) {
        batch_ok_ = false;
        break;
      }
    }
  }
  pending_ = PendingAppends{};
  batch_ = false;
  bulk_ = false;
  if (commit && batch_ok_) return session_.Commit() ? 1 : -1;
  const std::string error = session_.Error();
  session_.Rollback();
  session_.SetError(error);
  return commit ? -1 : 1;
}

// ---- domains ----------------------------------------------------------------------------

int AccountDatabase::DomainCount() {
  if (!Ready()) return -1;
  const std::optional<std::int64_t> count = Count("SELECT COUNT(*) FROM cv_domains", {});
  return count ? static_cast<int>(*count) : -1;
}

int AccountDatabase::Domains(unsigned char* table, int count) {
  if (!Ready()) return -1;
  std::vector<Row> rows;
  if (!session_.Run("SELECT name, bind_address FROM cv_domains ORDER BY position", {}, &rows))
    return -1;
  int written = 0;
  for (const Row& row : rows) {
    if (written >= count) break;
    unsigned char* entry = table + static_cast<std::size_t>(written) * kAccountDbDomainEntrySize;
    std::memset(entry, 0, kAccountDbDomainEntrySize);
    const std::string name = NameOfKey(row[0].value_or(""));
    const std::size_t length = std::min<std::size_t>(name.size(), 91);
    entry[0] = static_cast<unsigned char>(length);
    std::memcpy(entry + 1, name.data(), length);
    AddressBytes(row[1].value_or(""), entry + 92);
    ++written;
  }
  return written;
}

int AccountDatabase::GetDomain(std::string_view domain, unsigned char* record) {
  if (!Ready()) return -1;
  std::vector<Row> rows;
  if (!session_.Run("SELECT record FROM cv_domains WHERE name = ?", {Key(domain)}, &rows))
    return -1;
  if (rows.empty()) return 0;
  return TakeRecord(rows[0], 0, record, kDomainRecord);
}

int AccountDatabase::SetDomain(std::string_view domain, const unsigned char* record) {
  const std::string key = Key(domain);
  if (key.empty()) {
    session_.SetError("A domain needs a name.");
    return -1;
  }
  const Blob blob{ScrambledBlob(record, kDomainRecord)};
  return InTransaction([&] {
    const std::optional<std::int64_t> exists =
        Count("SELECT COUNT(*) FROM cv_domains WHERE name = ?", {key});
    if (!exists) return -1;
    if (*exists)
      return session_.Run("UPDATE cv_domains SET record = ? WHERE name = ?", {blob, key}) ? 1 : -1;
    return AppendDomain(key, blob) ? 1 : -1;
  });
}

int AccountDatabase::AddDomain(std::string_view domain) {
  const std::string key = Key(domain);
  if (key.empty()) return 0;
  std::vector<unsigned char> empty(kDomainRecord, 0);
  const Blob blob{ScrambledBlob(empty.data(), kDomainRecord)};
  return InTransaction([&] {
    const std::optional<std::int64_t> exists =
        Count("SELECT COUNT(*) FROM cv_domains WHERE name = ?", {key});
    if (!exists) return -1;
    if (*exists) return 0;  // another server has it already
    return AppendDomain(key, blob) ? 1 : -1;
  });
}

int AccountDatabase::RenameDomain(std::string_view old_name, std::string_view new_name) {
  const std::string from = Key(old_name), to = Key(new_name);
  if (to.empty()) return 0;
  return InTransaction([&] {
    const std::optional<std::int64_t> taken =
        Count("SELECT COUNT(*) FROM cv_domains WHERE name = ?", {to});
    if (!taken) return -1;
    if (*taken && from != to) return 0;
    // The aliases are found by their accounts (cv_aliases_account), before
    // those move.
    for (const char* sql : {"UPDATE cv_domains SET name = ? WHERE name = ?",
                            "UPDATE cv_aliases SET domain = ? WHERE account_id IN "
                            "(SELECT id FROM cv_accounts WHERE domain = ?)",
                            "UPDATE cv_accounts SET domain = ? WHERE domain = ?"})
      if (!session_.Run(sql, {to, from})) return -1;
    return 1;
  });
}

int AccountDatabase::DeleteDomain(std::string_view domain) {
  const std::string key = Key(domain);
  return InTransaction([&] {
    for (const char* sql :
         {"DELETE FROM cv_aliases WHERE account_id IN (SELECT id FROM cv_accounts WHERE domain = "
          "?)",
          "DELETE FROM cv_accounts WHERE domain = ?", "DELETE FROM cv_domains WHERE name = ?"})
      if (!session_.Run(sql, {key})) return -1;
    return 1;
  });
}

int AccountDatabase::MakeDomainPrimary(std::string_view domain) {
  const std::string key = Key(domain);
  return InTransaction([&] {
    std::vector<Row> rows;
    if (!session_.Run("SELECT name, position FROM cv_domains ORDER BY position", {}, &rows, 1))
      return -1;
    const std::optional<std::int64_t> own =
        Count("SELECT COUNT(*) FROM cv_domains WHERE name = ?", {key});
    if (!own) return -1;
    if (rows.empty() || *own == 0) return 0;
    const std::string first = rows[0][0].value_or("");
    if (first == key) return 1;
    std::vector<Row> mine;
    if (!session_.Run("SELECT position FROM cv_domains WHERE name = ?", {key}, &mine) ||
        mine.empty())
      return -1;
    const std::int64_t top = Number(rows[0][1]), position = Number(mine[0][0]);
    if (!session_.Run("UPDATE cv_domains SET position = ? WHERE name = ?", {position, first}) ||
        !session_.Run("UPDATE cv_domains SET position = ? WHERE name = ?", {top, key}))
      return -1;
    return 1;
  });
}

int AccountDatabase::SetDomainIP(std::string_view domain, std::string_view address,
                                 std::string& stored) {
  if (!Ready()) return -1;
  stored = Trim(address);
  if (!session_.Run("UPDATE cv_domains SET bind_address = ? WHERE name = ?", {stored, Key(domain)}))
    return -1;
  return 1;
}

// ---- accounts ---------------------------------------------------------------------------

std::unique_ptr<AccountWalk> AccountDatabase::InitUsers(std::string_view domain,
                                                        std::int64_t start) {
  if (!Ready()) return nullptr;
  const std::string key = Key(domain);
  const std::optional<std::int64_t> count =
      Count("SELECT COUNT(*) FROM cv_accounts WHERE domain = ?", {key});
  if (!count) return nullptr;
  const std::int64_t first = start > 0 && *count > start ? start : 0;
  return std::make_unique<AccountWalk>(*this, key, first, *count);
}

AccountWalk::~AccountWalk() {
  // A batch may be being read ahead into ahead_.
  db_.Settle();
}

bool AccountWalk::Read(std::int64_t from, std::int64_t end, NumberBytesRows& rows) {
  OdbcSession& session = db_.session_;
  // PostgreSQL, outside a batch: a large batch is read in two halves at
  // the same time, the second on another connection, so two of the
  // server's processes work on it and the driver copies both halves at
  // once. (SQLite works in this process: a second connection gains
  // nothing.)
  if (end - from >= kWalkBatch && session.Kind() == Dialect::PostgreSQL && db_.HelperReady()) {
    const std::int64_t middle = from + (end - from) / 2;
    NumberBytesRows second;
    std::future<bool> other;
    try {
      other =
          std::async(std::launch::async, [&] { return ReadOn(db_.helper_, middle, end, second); });
    } catch (const std::system_error&) {
      return ReadOn(session, from, end, rows);  // no thread to be had: the batch whole
    }
    const bool first = ReadOn(session, from, middle, rows);
    if (!other.get()) {
      session.SetError(db_.helper_.Error());
      return false;
    }
    if (first) rows.Append(second);
    return first;
  }
  return ReadOn(session, from, end, rows);
}

bool AccountWalk::ReadOn(OdbcSession& session, std::int64_t from, std::int64_t end,
                         NumberBytesRows& rows) {
  const std::vector<Param> range = {domain_, from, end};
  // SQLite and PostgreSQL join the batch into one text of "position:hex"
  // items: their drivers spend far more on each row than on its bytes.
  // Other databases hand over rows into bound buffers.
  switch (session.Kind()) {
    case Dialect::SQLite:
      return session.RunJoinedNumberBytes(
          "SELECT group_concat(position || ':' || hex(record), ',') FROM (SELECT position, record "
          "FROM cv_accounts WHERE domain = ? AND position >= ? AND position < ? ORDER BY position)",
          range, kAccountRecord, rows);
    case Dialect::PostgreSQL:
      // Without an order the rows are joined as the scan finds them, most
      // often in position order already; sorting them is left to the reader.
      return session.RunJoinedNumberBytes(
          "SELECT string_agg(position || ':' || encode(record, 'hex'), ',') "
          "FROM cv_accounts WHERE domain = ? AND position >= ? AND position < ?",
          range, kAccountRecord, rows);
    default:
      return session.RunNumberBytes(
          "SELECT position, record FROM cv_accounts WHERE domain = ? AND position >= ? AND "
          "position < ? ORDER BY position",
          range, kAccountRecord, static_cast<std::size_t>(end - from), rows);
  }
}

int AccountWalk::Next(unsigned char* record, std::int64_t& index) {
  if (at_ >= batch_.Size()) {
    if (done_) return 0;
    at_ = 0;
    if (!db_.FlushAppends(false)) return -1;
    // Each batch is a statement of its own, read whole, so no statement
    // (nor the read lock it holds) stays open between calls.
    // Positions are dense, so a batch is the range [next_, next_ + batch):
    // bounded on both sides the database reads (and converts) just those
    // rows through the position index, whatever its statistics say; with
    // only a lower bound PostgreSQL may sort every later row for each batch.
    // A batch holds no more rows than the domain had left when the walk
    // began (its buffers take a record per row), so a
    // walk of a small domain allocates little; past that count (accounts
    // added since, or positions after a gap) it reads smaller batches.
    next_ = std::max(next_, resume_);
    const std::int64_t batch = WalkBatch(db_.session_.Kind());
    const std::int64_t rows = count_ > next_ ? std::min(count_ - next_, batch) : kWalkBatch / 32;
    const std::int64_t end = next_ + rows;
    // The batch read ahead serves when it is this range and no call that
    // may have changed the tables came between.
    const bool ahead = ahead_from_ == next_ && ahead_end_ == end && ahead_calls_ == db_.calls_;
    ahead_from_ = -1;
    if (ahead && ahead_ok_) {
      std::swap(batch_, ahead_);
    } else if (!Read(next_, end, batch_)) {
      return -1;
    }
    if (batch_.Size() < static_cast<std::size_t>(rows) || end >= count_) {
      // The end, unless positions have a gap, or accounts were added since
      // the walk began: then the walk goes on after them.
      const std::optional<std::int64_t> after = db_.Count(
          "SELECT COALESCE(MIN(position), -1) FROM cv_accounts WHERE domain = ? AND position >= ?",
          {domain_, end});
      if (!after) return -1;
      if (*after < 0) {
        done_ = true;
      } else {
        resume_ = *after;
        if (batch_.Size() == 0) return Next(record, index);
      }
    } else {
      // While the caller takes this batch's accounts, the next is read.
      ahead_from_ = end;
      ahead_end_ = end + std::min(count_ - end, batch);
      ahead_calls_ = db_.calls_;
      db_.Background(
          [this] {
            ahead_ok_ = Read(ahead_from_, ahead_end_, ahead_);
            return ahead_ok_;
          },
          false);
    }
    if (batch_.Size() == 0) return 0;
  }
  const std::size_t row = at_++;
  index = batch_.Number(row);
  next_ = index + 1;
  return db_.TakeRecord(batch_.Length(row), batch_.Bytes(row), record, kAccountRecord);
}

std::int64_t AccountDatabase::UsersIndex(std::string_view domain, std::string_view names) {
  if (!Ready()) return kAccountDbIndexError;
  const std::vector<std::string> keys = ListKeys(names);
  if (keys.empty()) return kAccountDbNoIndex;
  std::vector<Param> params = {Key(domain)};
  params.insert(params.end(), keys.begin(), keys.end());
  std::vector<Row> rows;
  if (!session_.RunPrepared("SELECT MIN(a.position) FROM cv_aliases t JOIN cv_accounts a ON a.id = "
                            "t.account_id WHERE t.domain = ? AND t.token IN (" +
                                Marks(keys.size()) + ")",
                            params, &rows))
    return kAccountDbIndexError;
  if (rows.empty() || rows[0].empty() || !rows[0][0]) return kAccountDbNoIndex;
  return Number(rows[0][0]);
}

int AccountDatabase::SaveUser(std::string_view domain, const unsigned char* record,
                              std::int64_t index) {
  const std::string key = Key(domain);
  if (batch_ && (index == -1 || (pending_.open && pending_.group.domain == key &&
                                 index == pending_.next_position)))
    return AppendInBatch(key, record);
  const AccountFacts facts = FactsOf(record);
  const Blob blob{ScrambledBlob(record, kAccountRecord)};
  return InTransaction([&] {
    // Positions are dense, so the highest plus one is the count, found in
    // the position index rather than by counting every row.
    const std::optional<std::int64_t> count =
        Count("SELECT COALESCE(MAX(position), -1) + 1 FROM cv_accounts WHERE domain = ?", {key});
    if (!count) return -1;
    std::int64_t id = 0;
    if (index == -1 || index == *count) {
      const std::optional<std::int64_t> next =
          Count("SELECT COALESCE(MAX(id), 0) + 1 FROM cv_accounts", {});
      if (!next) return -1;
      id = *next;
      if (!session_.Run("INSERT INTO cv_accounts (id, domain, position, kind, mailbox, record) "
                        "VALUES (?, ?, ?, ?, ?, ?)",
                        {id, key, *count, std::int64_t{facts.kind}, facts.mailbox_key, blob}))
        return -1;
    } else {
      std::vector<Row> rows;
      if (!session_.Run("SELECT id FROM cv_accounts WHERE domain = ? AND position = ?",
                        {key, index}, &rows))
        return -1;
      if (rows.empty()) {
        session_.SetError("There is no account number " + std::to_string(index) + ".");
        return -1;
      }
      id = Number(rows[0][0]);
      if (!session_.Run("UPDATE cv_accounts SET kind = ?, mailbox = ?, record = ? WHERE id = ?",
                        {std::int64_t{facts.kind}, facts.mailbox_key, blob, id}) ||
          !session_.Run("DELETE FROM cv_aliases WHERE account_id = ?", {id}))
        return -1;
    }
    for (const std::string& token : facts.alias_keys)
      if (!session_.Run("INSERT INTO cv_aliases (account_id, domain, token) VALUES (?, ?, ?)",
                        {id, key, token}))
        return -1;
    return 1;
  });
}

int AccountDatabase::GetUser(std::string_view domain, unsigned char* record, std::int64_t index) {
  if (!Ready()) return -1;
  std::vector<Row> rows;
  if (!session_.RunPrepared("SELECT record FROM cv_accounts WHERE domain = ? AND position = ?",
                            {Key(domain), index}, &rows))
    return -1;
  if (rows.empty()) return 0;
  return TakeRecord(rows[0], 0, record, kAccountRecord);
}

int AccountDatabase::DeleteUser(std::string_view domain, std::int64_t index) {
  const std::string key = Key(domain);
  return InTransaction([&] {
    std::vector<Row> rows;
    if (!session_.Run("SELECT id FROM cv_accounts WHERE domain = ? AND position = ?", {key, index},
                      &rows))
      return -1;
    if (rows.empty()) return 0;
    const std::int64_t id = Number(rows[0][0]);
    if (!session_.Run("DELETE FROM cv_aliases WHERE account_id = ?", {id}) ||
        !session_.Run("DELETE FROM cv_accounts WHERE id = ?", {id}) ||
        !session_.Run(
            "UPDATE cv_accounts SET position = position - 1 WHERE domain = ? AND position > ?",
            {key, index}))
      return -1;
    return 1;
  });
}

// ---- address resolution -----------------------------------------------------------------

int AccountDatabase::LocalUser(std::string_view address, unsigned char* record) {
  const std::size_t at = address.rfind('@');
  if (at == std::string_view::npos) return 0;
  const std::string domain = Key(address.substr(at + 1));
  const std::string local = Key(address.substr(0, at));
  if (!Ready()) return -1;
  if (local.empty()) return 0;
  std::vector<Row> rows;
  if (!session_.RunPrepared(
          "SELECT a.record FROM cv_aliases t JOIN cv_accounts a ON a.id = t.account_id "
          "WHERE t.domain = ? AND t.token = ? ORDER BY a.position",
          {domain, local}, &rows, 1))
    return -1;
  if (rows.empty()) return 0;
  return TakeRecord(rows[0], 0, record, kAccountRecord);
}

int AccountDatabase::MailBoxUser(const AccountDbLoginArgs& args, unsigned char* record,
                                 std::string& found_domain) {
  if (!Ready()) return -1;
  const std::string name = Trim(args.login_name ? args.login_name : "");
  if (name.empty()) return 0;
  const std::size_t at = name.find('@');
  // Candidates in the order the file search tries them: in e-mail form the
  // accounts of the login's domain answering to its local part; otherwise
  // the accounts whose Mailbox is the whole name, the login's domain first
  // and then every domain in table order.
  std::vector<Row> rows;
  if (args.email_form) {
    if (at == std::string::npos) return 0;
    if (!session_.RunPrepared(
            "SELECT a.domain, a.record FROM cv_aliases t JOIN cv_accounts a ON a.id = "
            "t.account_id WHERE t.domain = ? AND t.token = ? AND a.kind = 0 ORDER BY a.position",
            {Key(name.substr(at + 1)), Key(name.substr(0, at))}, &rows))
      return -1;
  } else {
    const std::string first = at == std::string::npos ? std::string() : Key(name.substr(at + 1));
    if (!session_.RunPrepared(
            "SELECT a.domain, a.record FROM cv_accounts a JOIN cv_domains d ON d.name = "
            "a.domain WHERE a.mailbox = ? AND a.kind = 0 ORDER BY CASE WHEN a.domain = "
            "? THEN 0 ELSE 1 END, d.position, a.position",
            {Key(name), first}, &rows))
      return -1;
  }
  std::vector<unsigned char> candidate(kAccountRecord);
  for (const Row& row : rows) {
    if (TakeRecord(row, 1, candidate.data(), kAccountRecord) < 0) return -1;
    if (!PasswordPasses(FactsOf(candidate.data()), args)) continue;
    std::memcpy(record, candidate.data(), kAccountRecord);
    found_domain = NameOfKey(row[0].value_or(""));
    return 1;
  }
  return 0;
}

int AccountDatabase::CheckNewAlias(std::string_view domain, std::string_view aliases) {
  if (!Ready()) return -1;
  const std::vector<std::string> keys = ListKeys(aliases);
  if (keys.empty()) return 1;
  std::vector<Param> params = {Key(domain)};
  params.insert(params.end(), keys.begin(), keys.end());
  const std::optional<std::int64_t> taken = Count(
      "SELECT COUNT(*) FROM cv_aliases WHERE domain = ? AND token IN (" + Marks(keys.size()) + ")",
      params);
  if (!taken) return -1;
  return *taken == 0 ? 1 : 0;
}

int AccountDatabase::CheckForMailbox(std::string_view mailbox, std::string_view password,
                                     std::string_view aliases, std::string_view domain) {
  if (!Ready()) return -1;
  const std::string key = Key(mailbox);
  if (key.empty() || password.empty()) return 0;
  std::vector<Row> rows;
  if (!session_.RunPrepared(
          "SELECT id, domain, record FROM cv_accounts WHERE mailbox = ? AND kind = 0", {key},
          &rows))
    return -1;
  const std::string own_domain = Key(domain);
  const std::vector<std::string> own_aliases = ListKeys(aliases);
  std::vector<unsigned char> candidate(kAccountRecord);
  for (const Row& row : rows) {
    if (TakeRecord(row, 2, candidate.data(), kAccountRecord) < 0) return -1;
    const AccountFacts facts = FactsOf(candidate.data());
    if (facts.password != password) continue;
    if (row[1].value_or("") == own_domain &&
        std::any_of(facts.alias_keys.begin(), facts.alias_keys.end(), [&](const std::string& k) {
          return std::find(own_aliases.begin(), own_aliases.end(), k) != own_aliases.end();
        }))
      continue;  // the account being edited
    return 1;
  }
  return 0;
}

}  // namespace corvanta::accountdb
