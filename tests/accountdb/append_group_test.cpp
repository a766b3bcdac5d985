// A batch's groups of appends, in each form the databases take (SQLite's
// JSON rows, PostgreSQL's arrays, and the rows of parameters any other
// driver gets), written on real tables and read back.
#include "accountdb/append_group.h"

#include <gtest/gtest.h>

#include "accountdb_test_support.h"

namespace corvanta {
namespace {

using accountdb::AccountFacts;
using accountdb::AppendGroup;
using accountdb::Dialect;
using accountdb::OdbcSession;
using accountdb::Row;
using testing::TestDatabase;

constexpr int kAccounts = 2100;  // more than one group in every form

AccountFacts FactsFor(int i) {
  AccountFacts facts;
  facts.kind = i % 3;
  facts.mailbox_key = i % 3 ? "" : "box\"" + std::to_string(i) + "\\";
  facts.alias_keys = {"a" + std::to_string(i)};
  if (i % 2) facts.alias_keys.push_back("{b," + std::to_string(i) + "}");
  return facts;
}

// Stored forms of many lengths, with every byte value among them.
std::string BlobFor(int i) {
  std::string blob(static_cast<std::size_t>(i % 70 + 1), '\0');
  for (std::size_t k = 0; k < blob.size(); ++k) blob[k] = static_cast<char>((i * 7 + k * 31) & 255);
  return blob;
}

class AppendGroupTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(database.Start(GetParam())) << database.Error();
    const std::string& connection = database.Connection();
    ASSERT_TRUE(session.Connect(connection.substr(0, connection.find(';')),
                                GetParam() == "postgresql" ? "postgres" : "", ""))
        << session.Error();
    const std::string blob = GetParam() == "postgresql" ? "BYTEA" : "BLOB";
    for (const std::string& sql :
         {"CREATE TABLE cv_accounts (id BIGINT, domain VARCHAR(400), position BIGINT, kind "
          "INTEGER, mailbox VARCHAR(400), record " +
              blob + ")",
          std::string("CREATE TABLE cv_aliases (account_id BIGINT, domain VARCHAR(400), token "
                      "VARCHAR(800))")})
      ASSERT_TRUE(session.Run(sql, {})) << session.Error();
  }

  // Appends kAccounts as a batch does: a full group is written, the alias
  // items that do not fill a statement going on with the next; the last
  // group is written whole.
  bool AppendAll(Dialect form) {
    AppendGroup group(form, "example.com");
    for (int i = 0; i < kAccounts; ++i) {
      group.Add(FactsFor(i), BlobFor(i), 1000 + i, i);
      if (!group.Full()) continue;
      AppendGroup next(form, "example.com");
      group.MoveOddAliases(next);
      if (!group.Write(session)) return false;
      group = std::move(next);
    }
    return group.Write(session);
  }

  std::vector<Row> Read(const char* sql) {
    std::vector<Row> rows;
    EXPECT_TRUE(session.Run(sql, {}, &rows)) << session.Error();
    return rows;
  }

  TestDatabase database;
  OdbcSession session;
};

TEST_P(AppendGroupTest, EveryFormWritesTheSameRows) {
  const Dialect native = GetParam() == "postgresql" ? Dialect::PostgreSQL : Dialect::SQLite;
  for (Dialect form : {native, Dialect::Other}) {
    SCOPED_TRACE(form == Dialect::Other ? "rows of parameters" : "the database's own form");
    ASSERT_TRUE(session.Run("DELETE FROM cv_accounts", {}) &&
                session.Run("DELETE FROM cv_aliases", {}))
        << session.Error();
    ASSERT_TRUE(AppendAll(form)) << session.Error();

    const std::vector<Row> accounts =
        Read("SELECT id, domain, position, kind, mailbox, record FROM cv_accounts ORDER BY id");
    ASSERT_EQ(accounts.size(), static_cast<std::size_t>(kAccounts));
    for (int i = 0; i < kAccounts; ++i) {
      const AccountFacts facts = FactsFor(i);
      const Row expected = {std::to_string(1000 + i),   "example.com",     std::to_string(i),
                            std::to_string(facts.kind), facts.mailbox_key, BlobFor(i)};
      ASSERT_EQ(accounts[static_cast<std::size_t>(i)], expected) << "account " << i;
    }

    const std::vector<Row> aliases =
        Read("SELECT account_id, domain, token FROM cv_aliases ORDER BY account_id, token");
    std::vector<Row> expected;
    for (int i = 0; i < kAccounts; ++i)
      for (const std::string& token : FactsFor(i).alias_keys)
        expected.push_back({std::to_string(1000 + i), "example.com", token});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(aliases, expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Drivers, AppendGroupTest, ::testing::Values("sqlite", "postgresql"),
                         testing::BackendName);

}  // namespace
}  // namespace corvanta
