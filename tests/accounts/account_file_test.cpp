// Account file lines: writing them, reading them back to the same record
// bytes, and lines that are damaged or hand-made.
#include <gtest/gtest.h>

#include "accounts/account_file.h"
#include "link/compression.h"
#include "platform/base64.h"
#include "store/records/account_conversions.h"

namespace corvanta {
namespace {

namespace common = account::common;

AccountRecord User(std::string_view alias, std::string_view name, std::string_view password) {
  AccountRecord record = NewAccountRecord(AccountVariant::User);
  record.Set(common::Alias, alias);
  record.Set(common::Name, name);
  record.Set(account::user::Password, password);
  record.Set(account::user::MailBoxPath, "example\\john\\");
  return record;
}

std::string Packed(std::string_view bytes) {
  const std::optional<Bytes> packed = Deflate(bytes);
  return packed ? Base64Encode(*packed) : std::string();
}

TEST(AccountFile, LineCarriesThePlainFieldsAndTheWholeRecord) {
  const AccountRecord user = User("john;jd", "John Smith;works nights", "s3cret");
  const std::string line = AccountFileLine(user, "example");
  const std::string plain = "john;jd@example,John Smith,0,s3cret,";
  ASSERT_EQ(line.substr(0, plain.size()), plain);
  // A zlib stream with the default level's header (78 9C).
  EXPECT_EQ(line.substr(plain.size(), 2), "eJ");
  EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);

  const auto entry = ParseAccountFileLine(line + "\r\n");
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(entry->Address(), "john@example");
  EXPECT_FALSE(entry->record_damaged);
  AccountRecord base;
  base.Set(common::BWActive, 7);  // overwritten by the record
  const AccountRecord back = entry->Build(base);
  // Name holds only the name: field 2 replaces the whole field.
  AccountRecord expected = user;
  expected.Set(common::Name, "John Smith");
  EXPECT_EQ(back.View(), expected.View());
}

TEST(AccountFile, OtherKindsWriteNoPassword) {
  AccountRecord list = NewAccountRecord(AccountVariant::MailingList);
  list.Set(common::Alias, "news");
  list.Set(account::mailing_list::ModeratedPassword, "moderator");
  const std::string line = AccountFileLine(list, "example");
  EXPECT_EQ(line.substr(0, 18), "news@example,,1,,e");
  const auto entry = ParseAccountFileLine(line);
  ASSERT_TRUE(entry.has_value());
  EXPECT_EQ(entry->Build(AccountRecord{}).View(), list.View());
}

TEST(AccountFile, ReadsHandMadeAndDamagedLines) {
  AccountRecord base;
  base.Set(common::BWActive, 5);
  const AccountRecord full = User("ann", "Ann", "pw");
  std::string big(kAccountRecordSize + 1, 'x');
  const std::string short_record(full.View().substr(0, 300));
  const struct {
    std::string line;
    bool parsed;
    std::string address;
    bool damaged;
    std::string name, password;
    int kind;
    int bw_active;  // from the base (5) or, for -1, the record's
  } cases[] = {
      {"", false, "", false, "", "", 0, 0},
      {" \r\n", false, "", false, "", "", 0, 0},
      {"nobody", true, "", false, "", "", 0, 5},
      {",Name,0,pw,", true, "", false, "Name", "pw", 0, 5},
      {"a@,Name,0,pw,", true, "", false, "Name", "pw", 0, 5},
      // Without a record the plain fields go on the base.
      {"bob;b@example,Bob,0,pw,", true, "bob@example", false, "Bob", "pw", 0, 5},
      // Four fields: "pw" is taken as the record, and the middle is short.
      {"bob@example,Bob,0,pw", true, "bob@example", true, "", "", 0, 5},
      {"bob@example,,3,,", true, "bob@example", false, "", "", 3, 5},
      {"bob@example,Bob,x,pw,", true, "bob@example", false, "Bob", "pw", 0, 5},
      // A record field that is no Base64, no zlib stream, or too large.
      {"bob@example,Bob,0,pw,!!!", true, "bob@example", true, "Bob", "pw", 0, 5},
      {"bob@example,Bob,0,pw,aGVsbG8=", true, "bob@example", true, "Bob", "pw", 0, 5},
      {"bob@example,Bob,0,pw," + Packed(big), true, "bob@example", true, "Bob", "pw", 0, 5},
      // A comma inside the name: the record field is still found, and the
      // name, kind and password come from the record.
      {"ann@example,Ann,Lee,0,pw," + Packed(full.View()), true, "ann@example", false, "Ann", "pw",
       0, -1},
      // A short record overlays the start of the base.
      {"ann@example,,0,," + Packed(short_record), true, "ann@example", false, "Ann", "", 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line.substr(0, 60));
    const auto entry = ParseAccountFileLine(c.line);
    ASSERT_EQ(entry.has_value(), c.parsed);
    if (!entry) continue;
    EXPECT_EQ(entry->Address(), c.address);
    EXPECT_EQ(entry->record_damaged, c.damaged);
    const AccountRecord built = entry->Build(base);
    EXPECT_EQ(built.Get(common::Name), c.name);
    EXPECT_EQ(built.Get(account::user::Password), c.password);
    EXPECT_EQ(built.Get(common::AccountKind), c.kind);
    EXPECT_EQ(built.Get(common::BWActive),
              c.bw_active < 0 ? full.Get(common::BWActive) : c.bw_active);
  }
}

TEST(AccountFile, PlainFieldsAreCutToTheirFields) {
  const std::string line =
      "c@example," + std::string(300, 'n') + ",0," + std::string(200, 'p') + ",";
  const auto entry = ParseAccountFileLine(line);
  ASSERT_TRUE(entry.has_value());
  const AccountRecord built = entry->Build(AccountRecord{});
  EXPECT_EQ(built.Get(common::Name), std::string(254, 'n'));
  EXPECT_EQ(built.Get(account::user::Password), std::string(127, 'p'));
}

TEST(AccountFile, PasswordFieldDoesNotOverwriteOtherKinds) {
  const auto entry = ParseAccountFileLine("list@example,List,1,secret,");
  ASSERT_TRUE(entry.has_value());
  const AccountRecord built = entry->Build(AccountRecord{});
  EXPECT_EQ(built.Get(common::AccountKind), 1);
  EXPECT_EQ(built.Get(account::user::Password), "");
}

}  // namespace
}  // namespace corvanta
