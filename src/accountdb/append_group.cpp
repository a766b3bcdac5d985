#include "accountdb/append_group.h"

#include <algorithm>
#include <iterator>

#include "store/account_db_abi.h"

namespace corvanta::accountdb {
namespace {

// Accounts per INSERT of rows of parameters (6 each), and alias items per
// INSERT (3 each): large enough that each statement carries much, small
// enough to stay under every driver's parameter limit (999 in older
// SQLite).
constexpr std::size_t kRowsGroup = 128;
constexpr std::size_t kAliasGroup = 256;
// Accounts per group where the group goes as one text (JSON or arrays).
constexpr std::size_t kJoinedGroup = 2048;

// "a, b" separator before each item but the first.
std::string& Next(std::string& items) {
  return items.empty() ? items : items += ',';
}

// `text` quoted as an element of PostgreSQL's array text and as a JSON
// string: keys hold printable ASCII only (Key), so the quote and the
// backslash are all there is to escape, the same way in both.
std::string& AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out += '"';
}

std::string& AppendHex(std::string& out, std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  const std::size_t at = out.size();
  out.resize(at + 2 * bytes.size());
  char* to = out.data() + at;
  for (unsigned char c : bytes) {
    *to++ = kDigits[c >> 4];
    *to++ = kDigits[c & 15];
  }
  return out;
}

std::string Enclosed(char open, const std::string& items, char close) {
  std::string out;
  out.reserve(items.size() + 2);
  out += open;
  out += items;
  out += close;
  return out;
}

}  // namespace

void AppendGroup::Add(const AccountFacts& facts, const std::string& blob, std::int64_t id,
                      std::int64_t position) {
  if (accounts == 0) {
    first_id = id;
    first_position = position;
  }
  // The account's number in the group, from 1.
  const std::string number = std::to_string(++accounts);
  const std::string kind = std::to_string(facts.kind);
  switch (dialect) {
    case Dialect::SQLite:
      // [kind, mailbox, where the record starts in records (from 1), its length]
      AppendQuoted(Next(rows) += "[" + kind + ",", facts.mailbox_key) +=
          "," + std::to_string(records.size() + 1) + "," + std::to_string(blob.size()) + "]";
      records += blob;
      for (const std::string& token : facts.alias_keys)
        AppendQuoted(Next(alias_rows) += "[" + number + ",", token) += ']';
      break;
    case Dialect::PostgreSQL:
      Next(kinds) += kind;
      AppendQuoted(Next(mailboxes), facts.mailbox_key);
      AppendHex(Next(records), blob);
      for (const std::string& token : facts.alias_keys) {
        Next(alias_ids) += number;
        AppendQuoted(Next(alias_tokens), token);
      }
      break;
    case Dialect::Other:
      account_params.insert(account_params.end(), {id, domain, position, std::int64_t{facts.kind},
                                                   facts.mailbox_key, Blob{blob}});
      for (const std::string& token : facts.alias_keys)
        alias_params.insert(alias_params.end(), {id, domain, token});
      break;
  }
}

bool AppendGroup::Full() const {
  return accounts >= (dialect == Dialect::Other ? kRowsGroup : kJoinedGroup);
}

void AppendGroup::MoveOddAliases(AppendGroup& next) {
  const std::size_t whole = alias_params.size() - alias_params.size() % (3 * kAliasGroup);
  const auto odd = alias_params.begin() + static_cast<std::ptrdiff_t>(whole);
  next.alias_params.insert(next.alias_params.end(), std::make_move_iterator(odd),
                           std::make_move_iterator(alias_params.end()));
  alias_params.erase(odd, alias_params.end());
}

bool AppendGroup::Write(OdbcSession& session) {
  switch (dialect) {
    case Dialect::SQLite:
      return WriteJson(session);
    case Dialect::PostgreSQL:
      return WriteArrays(session);
    case Dialect::Other:
      break;
  }
  return WriteRows(session);
}

// Ids and positions run on by one from the group's first: the statements
// add an account's number in the group (from 1) to the first's less one.
bool AppendGroup::WriteJson(OdbcSession& session) {
  return WriteBoth(
      session,
      "INSERT INTO cv_accounts (id, domain, position, kind, mailbox, record) "
      "SELECT ? + key + 1, ?, ? + key + 1, json_extract(value, '$[0]'), "
      "json_extract(value, '$[1]'), substr(?, json_extract(value, '$[2]'), "
      "json_extract(value, '$[3]')) FROM json_each(?)",
      {first_id - 1, domain, first_position - 1, Blob{records}, Enclosed('[', rows, ']')},
      "INSERT INTO cv_aliases (account_id, domain, token) SELECT ? + "
      "json_extract(value, '$[0]'), ?, json_extract(value, '$[1]') FROM json_each(?)",
      {first_id - 1, domain, Enclosed('[', alias_rows, ']')}, !alias_rows.empty());
}

bool AppendGroup::WriteArrays(OdbcSession& session) {
  return WriteBoth(
      session,
      "INSERT INTO cv_accounts (id, domain, position, kind, mailbox, record) "
      "SELECT CAST(? AS BIGINT) + n, ?, CAST(? AS BIGINT) + n, k, m, decode(r, 'hex') "
      "FROM unnest(CAST(? AS INTEGER[]), CAST(? AS TEXT[]), CAST(? AS TEXT[])) "
      "WITH ORDINALITY AS u(k, m, r, n)",
      {first_id - 1, domain, first_position - 1, Enclosed('{', kinds, '}'),
       Enclosed('{', mailboxes, '}'), Enclosed('{', records, '}')},
      "INSERT INTO cv_aliases (account_id, domain, token) SELECT CAST(? AS BIGINT) + a, ?, t "
      "FROM unnest(CAST(? AS BIGINT[]), CAST(? AS TEXT[])) AS u(a, t)",
      {first_id - 1, domain, Enclosed('{', alias_ids, '}'), Enclosed('{', alias_tokens, '}')},
      !alias_ids.empty());
}

bool AppendGroup::WriteBoth(OdbcSession& session, const char* accounts_sql,
                            const std::vector<Param>& account_values, const char* aliases_sql,
                            const std::vector<Param>& alias_values, bool has_aliases) {
  if (accounts > 0 && !session.RunPrepared(accounts_sql, account_values)) return false;
  return !has_aliases || session.RunPrepared(aliases_sql, alias_values);
}

bool AppendGroup::WriteRows(OdbcSession& session) {
  const auto rows_of = [](std::size_t n, const char* row) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) (out += i ? ", " : "") += row;
    return out;
  };
  // A full group goes through a statement prepared once; a last, shorter
  // one is run as it is.
  const auto insert = [&](const char* head, std::size_t count, const char* row,
                          std::vector<Param> params, bool full) {
    const std::string sql = head + rows_of(count, row);
    return full ? session.RunPrepared(sql, params) : session.Run(sql, params);
  };
  if (accounts > 0 &&
      !insert("INSERT INTO cv_accounts (id, domain, position, kind, mailbox, record) VALUES ",
              accounts, "(?, ?, ?, ?, ?, ?)", std::move(account_params), accounts == kRowsGroup))
    return false;
  for (std::size_t from = 0; from < alias_params.size(); from += 3 * kAliasGroup) {
    const std::size_t to = std::min(alias_params.size(), from + 3 * kAliasGroup);
    const auto at = [&](std::size_t i) {
      return alias_params.begin() + static_cast<std::ptrdiff_t>(i);
    };
    if (!insert("INSERT INTO cv_aliases (account_id, domain, token) VALUES ", (to - from) / 3,
                "(?, ?, ?)", std::vector<Param>(at(from), at(to)), to - from == 3 * kAliasGroup))
      return false;
  }
  return true;
}

}  // namespace corvanta::accountdb
