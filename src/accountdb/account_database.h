#pragma once
// The account database: domains and accounts in three tables of an ODBC
// data source (schema.h). One AccountDatabase is one handle of the C
// interface (store/account_db_abi.h); its results follow that interface:
// 1 yes, 0 a clean no, -1 a failure described by Error().
//
// Positions: every account has a position within its domain, 0..n-1 with
// no gap; a walk reports it, and saving and deleting take it, as the file
// back end's record index. Adding appends at n; deleting position i moves
// every later account up by one in the same transaction, so another
// server's concurrent change either sees the whole renumbering or none of
// it (PostgreSQL runs serialisable transactions and runs a conflicting one
// again; SQLite serialises writers by its file lock).

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "accountdb/append_group.h"
#include "accountdb/odbc_session.h"
#include "store/account_db_abi.h"

namespace corvanta::accountdb {

class AccountDatabase;

// A walk over the accounts of one domain, read in batches by position so
// no statement stays open between calls.
class AccountWalk {
 public:
  AccountWalk(AccountDatabase& db, std::string domain, std::int64_t next, std::int64_t count)
      : db_(db), domain_(std::move(domain)), next_(next), count_(count) {}
  ~AccountWalk();
  AccountWalk(const AccountWalk&) = delete;
  AccountWalk& operator=(const AccountWalk&) = delete;
  // 1 and the record, 0 at the end, -1 on failure.
  int Next(unsigned char* record, std::int64_t& index);
  std::int64_t Count() const { return count_; }

 private:
  AccountDatabase& db_;
  std::string domain_;
  std::int64_t next_;
  std::int64_t count_;
  std::int64_t resume_ = 0;  // where the next batch starts after a gap in positions
  NumberBytesRows batch_;
  std::size_t at_ = 0;
  bool done_ = false;
  // The next batch, read beside the caller while it takes this one:
  // positions [ahead_from_, ahead_end_) as the tables stood after call
  // ahead_calls_ (-1: none asked for).
  NumberBytesRows ahead_;
  std::int64_t ahead_from_ = -1;
  std::int64_t ahead_end_ = -1;
  std::uint64_t ahead_calls_ = 0;
  bool ahead_ok_ = false;

  // Reads the accounts at positions [from, end) into `rows`.
  bool Read(std::int64_t from, std::int64_t end, NumberBytesRows& rows);
  bool ReadOn(OdbcSession& session, std::int64_t from, std::int64_t end, NumberBytesRows& rows);
};

class AccountDatabase {
 public:
  // Keeps the parts of "DSN;username;password" for Connect.
  explicit AccountDatabase(std::string_view connection);

  ~AccountDatabase();
  AccountDatabase(const AccountDatabase&) = delete;
  AccountDatabase& operator=(const AccountDatabase&) = delete;

  bool Connect();
  void Disconnect();
  // The last failure's description (after any work beside the caller has
  // ended, whose failure it may be).
  const std::string& Error() {
    Settle();
    return session_.Error();
  }

  int CreateTables();
  int DropTables();
  std::int64_t CountRecords();
  int BeginBatch();
  int EndBatch(bool commit);

  int DomainCount();
  // Up to `count` table entries in domain order; the number written or -1.
  int Domains(unsigned char* table, int count);
  int GetDomain(std::string_view domain, unsigned char* record);
  int SetDomain(std::string_view domain, const unsigned char* record);
  int AddDomain(std::string_view domain);
  int RenameDomain(std::string_view old_name, std::string_view new_name);
  int DeleteDomain(std::string_view domain);
  int MakeDomainPrimary(std::string_view domain);
  int SetDomainIP(std::string_view domain, std::string_view address, std::string& stored);

  std::unique_ptr<AccountWalk> InitUsers(std::string_view domain, std::int64_t start);
  std::int64_t UsersIndex(std::string_view domain, std::string_view names);
  // Inside a batch an account added at the end is written with a group of
  // others (at the latest by the batch's next other call or its end); a
  // full group is written while the batch goes on, and a failure to write
  // it fails the batch's next call and spoils the batch, as any failed call
  // in a batch does.
  int SaveUser(std::string_view domain, const unsigned char* record, std::int64_t index);
  int GetUser(std::string_view domain, unsigned char* record, std::int64_t index);
  int DeleteUser(std::string_view domain, std::int64_t index);

  int LocalUser(std::string_view address, unsigned char* record);
  int MailBoxUser(const AccountDbLoginArgs& args, unsigned char* record, std::string& domain);
  int CheckNewAlias(std::string_view domain, std::string_view aliases);
  int CheckForMailbox(std::string_view mailbox, std::string_view password, std::string_view aliases,
                      std::string_view domain);

 private:
  friend class AccountWalk;

  bool Ready();
  // Runs `work` in a transaction, again when the database asks for it.
  int InTransaction(const std::function<int()>& work);
  std::optional<std::int64_t> Count(std::string_view sql, const std::vector<Param>& params);
  // Adds domain `key` with `record` after the last position; inside a
  // transaction.
  bool AppendDomain(const std::string& key, const Param& record);
  // Reads the accounts of rows (position, domain, record) into `out`; -1
  // when a stored record has the wrong size.
  int TakeRecord(const Row& row, std::size_t column, unsigned char* record, std::size_t size);
  // The same for a record read into bound buffers: `length` is the whole
  // stored length (-1 for NULL), `bytes` what of it was read.
  int TakeRecord(SQLLEN length, std::string_view bytes, unsigned char* record, std::size_t size);
  std::string BlobType() const;

  // Adds an account after the last position inside a batch: the row waits
  // in pending_ and is written with the next group.
  int AppendInBatch(const std::string& key, const unsigned char* record);
  // Writes the waiting appends; false (and the batch spoilt) on failure.
  // `keep_open` keeps counting positions and ids on from the written rows;
  // otherwise the next append reads them from the tables again.
  bool FlushAppends(bool keep_open);
  // Runs `work` on the session beside the caller (or at once when no
  // thread can be had).
  void Background(std::function<bool()> work, bool writes);
  // Waits for the background work; false, with its error, when it was a
  // group write that failed (the batch is spoilt then).
  bool Settle();

  std::string dsn_, user_, password_;
  OdbcSession session_;
  // A second connection, made on a walk's first need: PostgreSQL walks
  // read half of each batch on it (HelperReady: false inside a batch, or
  // when it cannot be made).
  OdbcSession helper_;
  bool helper_failed_ = false;
  bool HelperReady();
  bool batch_ = false;    // inside BeginBatch .. EndBatch
  bool batch_ok_ = true;  // no call of the batch failed
  bool bulk_ = false;     // the batch loads empty tables without their secondary indexes

  // The group being filled, and the next position and id counted on from
  // the tables' highest when the batch began appending to its domain (the
  // batch's transaction keeps other writers out).
  struct PendingAppends {
    bool open = false;
    std::int64_t next_position = 0;
    std::int64_t next_id = 0;
    AppendGroup group;
  } pending_;

  // Session work running beside the caller: a batch's full group being
  // written, or a walk's next batch read ahead. Every other use of the
  // session waits for it first (Settle).
  std::future<bool> background_;
  bool background_writes_ = false;
  // Counts the calls that may change the tables (each passes Ready): a
  // batch read ahead before the last of them is not used.
  std::uint64_t calls_ = 0;
};

}  // namespace corvanta::accountdb
