#pragma once
// Accounts a batch appends are written in groups: each group in one or two
// statements instead of one per account. Each database takes a group in
// the form it reads fastest:
//   SQLite       the rows as one JSON text and the records as one value:
//                its driver compiles a statement again on every run, so
//                the statement stays short whatever the group's size;
//   PostgreSQL   each column as one array, which its server parses far
//                faster than rows of parameters;
//   others       rows of parameters, in groups under every driver's
//                parameter limit.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "accountdb/account_keys.h"
#include "accountdb/odbc_session.h"

namespace corvanta::accountdb {

class AppendGroup {
 public:
  AppendGroup() = default;
  AppendGroup(Dialect kind, std::string key) : dialect(kind), domain(std::move(key)) {}

  // Adds an account: its facts, its stored form (ScrambledBlob), its id and
  // position (each one more than the previous account's).
  void Add(const AccountFacts& facts, const std::string& blob, std::int64_t id,
           std::int64_t position);
  bool Empty() const { return accounts == 0 && alias_params.empty(); }
  bool Full() const;
  // Alias items that do not fill a statement of their own move to `next`,
  // the group that goes on, so that every statement but a batch's last has
  // one shape (rows of parameters only).
  void MoveOddAliases(AppendGroup& next);
  // Writes the group; false with the session's error on failure.
  bool Write(OdbcSession& session);

  Dialect dialect = Dialect::Other;
  std::string domain;

 private:
  bool WriteJson(OdbcSession& session);
  bool WriteArrays(OdbcSession& session);
  bool WriteRows(OdbcSession& session);
  // The group's accounts in one statement, then their aliases in another
  // (when there are any).
  bool WriteBoth(OdbcSession& session, const char* accounts_sql,
                 const std::vector<Param>& account_values, const char* aliases_sql,
                 const std::vector<Param>& alias_values, bool has_aliases);

  std::size_t accounts = 0;
  std::int64_t first_id = 0;
  std::int64_t first_position = 0;
  std::string rows, records, alias_rows;                  // SQLite (JSON)
  std::string kinds, mailboxes, alias_ids, alias_tokens;  // PostgreSQL, and records in hex
  std::vector<Param> account_params;  // others: id, domain, position, kind, mailbox, record
  std::vector<Param> alias_params;    // account id, domain, token
};

}  // namespace corvanta::accountdb
