// A mailing list's member query tried through the project's library on a
// real data source (SQLite's ODBC driver, a private PostgreSQL server):
// the rows as text, the driver's message for a failing query or
// connection, and no change left behind by a statement that writes.
#include <gtest/gtest.h>

#include "accountdb/odbc_session.h"
#include "accountdb_test_support.h"
#include "store/account_db_library.h"
#include "store/account_db_query.h"

namespace corvanta {
namespace {

using testing::TestDatabase;

class AccountDbQueryTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(database.Start(GetParam())) << database.Error();
    ASSERT_TRUE(library->Load({})) << library->LoadError();
    const std::string& connection = database.Connection();
    ASSERT_TRUE(raw.Connect(connection.substr(0, connection.find(';')),
                            GetParam() == "postgresql" ? "postgres" : "", ""))
        << raw.Error();
    for (const char* sql : {"CREATE TABLE members (email VARCHAR(80), name VARCHAR(80), n INT)",
                            "INSERT INTO members VALUES ('ann@example.com', 'Ann', 1)",
                            "INSERT INTO members VALUES ('bob@example.com', NULL, 2)"})
      ASSERT_TRUE(raw.Run(sql, {})) << raw.Error();
  }
  std::int64_t Members() {
    std::vector<accountdb::Row> rows;
    if (!raw.Run("SELECT COUNT(*) FROM members", {}, &rows) || rows.empty() || !rows[0][0])
      return -1;
    return std::stoll(*rows[0][0]);
  }

  TestDatabase database;
  std::unique_ptr<LoadedAccountDbLibrary> library = testing::BuiltAccountDbLibrary();
  accountdb::OdbcSession raw;
};

TEST_P(AccountDbQueryTest, RowsComeBackAsLinesOfColumns) {
  const AccountDbQueryResult result = RunAccountDbQuery(
      *library, database.Connection(), "SELECT email, name, n FROM members ORDER BY n");
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.text, "ann@example.com;Ann;1\r\nbob@example.com;;2\r\n");

  const AccountDbQueryResult none =
      RunAccountDbQuery(*library, database.Connection(), "SELECT email FROM members WHERE n > 5");
  ASSERT_TRUE(none.ok) << none.error;
  EXPECT_EQ(none.text, "");
}

TEST_P(AccountDbQueryTest, FailuresGiveTheDriversMessageAndNeverTheConnection) {
  struct Case {
    const char* name;
    std::string connection;
    std::string sql;
    std::string in_error;
  };
  const std::string good = database.Connection();
  const std::vector<Case> cases = {
      {"missing table", good, "SELECT email FROM no_such_members", "no_such_members"},
      {"syntax", good, "SELEC email FROM members", ""},
      {"empty query", good, "  ", "The SQL query is empty."},
      {"unknown data source", "corvanta_absent;someone;hush-secret", "SELECT 1", "corvanta_absent"},
  };
  for (const Case& c : cases) {
    const AccountDbQueryResult result = RunAccountDbQuery(*library, c.connection, c.sql);
    EXPECT_FALSE(result.ok) << c.name;
    EXPECT_FALSE(result.error.empty()) << c.name;
    EXPECT_NE(result.error.find(c.in_error), std::string::npos) << c.name << ": " << result.error;
    EXPECT_EQ(result.error.find("hush-secret"), std::string::npos) << c.name;
    EXPECT_EQ(result.text, "") << c.name;
  }
}

TEST_P(AccountDbQueryTest, AStatementThatWritesIsRolledBack) {
  for (const char* sql : {"DELETE FROM members", "UPDATE members SET name = 'x'"})
    (void)RunAccountDbQuery(*library, database.Connection(), sql);
  EXPECT_EQ(Members(), 2);
  const AccountDbQueryResult names =
      RunAccountDbQuery(*library, database.Connection(), "SELECT name FROM members ORDER BY n");
  ASSERT_TRUE(names.ok) << names.error;
  EXPECT_EQ(names.text, "Ann\r\n\r\n");
}

// A walk's batch comes as one value of "position:hex" items; the items are
// read in the order of their numbers, every byte of a long value arrives,
// and a value that is no such list fails instead of giving fewer rows.
TEST_P(AccountDbQueryTest, JoinedRowsAreReadWholeInOrderAndDamagedOnesRefused) {
  accountdb::NumberBytesRows rows;
  ASSERT_TRUE(raw.RunJoinedNumberBytes("SELECT '7:0a0B,2:ff,5:,9:0g,11:0a0b0c0d0e'", {}, 4, rows))
      << raw.Error();
  ASSERT_EQ(rows.Size(), 5u);
  const std::vector<std::int64_t> numbers = {rows.Number(0), rows.Number(1), rows.Number(2),
                                             rows.Number(3), rows.Number(4)};
  EXPECT_EQ(numbers, (std::vector<std::int64_t>{2, 5, 7, 9, 11}));
  EXPECT_EQ(rows.Bytes(0), "\xff");
  EXPECT_EQ(rows.Length(1), 0);
  EXPECT_EQ(rows.Bytes(2), "\x0a\x0b");
  EXPECT_EQ(rows.Length(3), -2);  // no hexadecimal
  EXPECT_EQ(rows.Length(4), 5);   // longer than the width: its whole length
  EXPECT_EQ(rows.Bytes(4).size(), 4u);

  // Far longer than one read of a column.
  std::string items;
  for (int i = 0; i < 3000; ++i) items += (i ? "," : "") + std::to_string(i) + ":00112233";
  ASSERT_TRUE(raw.RunJoinedNumberBytes("SELECT '" + items + "'", {}, 4, rows)) << raw.Error();
  ASSERT_EQ(rows.Size(), 3000u);
  EXPECT_EQ(rows.Number(2999), 2999);
  EXPECT_EQ(rows.Bytes(2999), std::string("\x00\x11\x22\x33", 4));

  ASSERT_TRUE(raw.RunJoinedNumberBytes("SELECT NULL", {}, 4, rows)) << raw.Error();
  EXPECT_EQ(rows.Size(), 0u);
  for (const char* damaged : {"SELECT 'x:00'", "SELECT '1:00,'", "SELECT '100'", "SELECT ':00'"}) {
    EXPECT_FALSE(raw.RunJoinedNumberBytes(damaged, {}, 4, rows)) << damaged;
    EXPECT_NE(raw.Error().find("cannot be read"), std::string::npos) << damaged;
  }
}

TEST(AccountDbQueryLibraryTest, WithoutTheLibraryTheQueryFailsWithTheLibraryError) {
  AbsentAccountDbLibrary absent;
  const AccountDbQueryResult result = RunAccountDbQuery(absent, "dsn;;", "SELECT 1");
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error, kAccountDbLibraryError);
  // A library object that has not loaded yet fails the same way.
  LoadedAccountDbLibrary unloaded({"/nonexistent"});
  EXPECT_EQ(RunAccountDbQuery(unloaded, "dsn;;", "SELECT 1").error, kAccountDbLibraryError);
}

INSTANTIATE_TEST_SUITE_P(Drivers, AccountDbQueryTest, ::testing::Values("sqlite", "postgresql"),
                         testing::BackendName);

}  // namespace
}  // namespace corvanta
