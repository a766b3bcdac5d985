// DomainRecord: defaults, reading stored bytes, and the domain
// editor's conversions at their edges.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/bytes.h"
#include "store/records/domain_conversions.h"
#include "store/records/domain_record.h"
#include "store/records/value_conversions.h"
#include "support/record_builders.h"

namespace corvanta {
namespace {

using namespace records;

// Each seed gives the same bytes on every run, because the generator is seeded explicitly. Only
// the low 8 bits of each draw are kept, so any byte value from 0 to 255 can appear, zero included.
std::string RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng() & 0xFF);
  return s;
}

// Every byte of the default record is zero except the DefaultAlias text. Like every text field, it
// is stored as a one-byte length at 128, followed by its characters from 129 on.
TEST(DomainRecord, DefaultRecordIsZerosWithTheDefaultAliases) {
  const DomainRecord record = DefaultDomainRecord();
  std::string expected(913, '\0');
  const std::string aliases = "postmaster;admin;administrator;supervisor;hostmaster;webmaster";
  expected[128] = static_cast<char>(aliases.size());
  expected.replace(129, aliases.size(), aliases);
  EXPECT_EQ(record.View(), expected);
  EXPECT_EQ(record.Get(domain::DefaultAlias), aliases);
}

// Each field is written by hand at its offset and read back through its typed getter. The integers
// are DiskQuota at 57..60, AccountLimit at 62..63 and DomainNotifyDays at 908..911, plus
// single-byte enums and bools. ChallengeResponseAccess is left at zero, so it must read false.
TEST(DomainRecord, FieldsAreReadFromTheirDocumentedBytes) {
  std::string bytes(913, '\0');
  bytes[0] = 3;
  bytes.replace(1, 3, "abc");  // Description
  // 3072 is 3 x 1024, which the megabyte conversion below shows as 3.
  StoreLE<std::int32_t>(reinterpret_cast<std::uint8_t*>(&bytes[57]), 3072);
  bytes[61] = 7;  // AntiVirusAccess, any non-zero is true
  StoreLE<std::uint16_t>(reinterpret_cast<std::uint8_t*>(&bytes[62]), 4464);
  // This is the DomainType byte. It sits right before DomainTo, which runs from 65 to 127.
  bytes[64] = 2;
  // The UnknownUsersType byte.
  bytes[640] = 1;
  bytes[879] = 1;  // AntiSpamAccess
  StoreLE<std::int32_t>(reinterpret_cast<std::uint8_t*>(&bytes[908]), 14);
  bytes[912] = 1;
  const DomainRecord r = DomainRecord::FromBytes(bytes);
  EXPECT_EQ(r.Get(domain::Description), "abc");
  EXPECT_EQ(r.Get(domain::DiskQuota), 3072);
  EXPECT_TRUE(r.Get(domain::AntiVirusAccess));
  EXPECT_EQ(r.Get(domain::AccountLimit), 4464);
  EXPECT_EQ(r.Get(domain::DomainType), 2);
  EXPECT_EQ(r.Get(domain::UnknownUsersType), 1);
  EXPECT_TRUE(r.Get(domain::AntiSpamAccess));
  EXPECT_FALSE(r.Get(domain::ChallengeResponseAccess));
  EXPECT_EQ(r.Get(domain::DomainNotifyDays), 14);
  EXPECT_TRUE(r.Get(domain::DomainDeleteWhenExpires));
  EXPECT_EQ(r.View(), bytes);  // reading and writing back keeps every byte
}

// Twenty arbitrary byte patterns must come back unchanged. These include text lengths above
// capacity and bool bytes other than 0 or 1. FromBytes keeps the stored bytes as they are, and
// only the getters interpret them.
TEST(DomainRecord, RandomBytesRoundTripUnchanged) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    const std::string bytes = RandomBytes(913, seed);
    EXPECT_EQ(DomainRecord::FromBytes(bytes).View(), bytes);
  }
}

// 912 bytes of 0x01 fill every field except the last. The missing byte 912 is filled with zero, so
// DomainDeleteWhenExpires reads false while the record still has its full 913 bytes.
TEST(DomainRecord, ShortStoredRecordReadsWithZeroTail) {
  std::string bytes(912, '\x01');
  const DomainRecord r = DomainRecord::FromBytes(bytes);
  EXPECT_FALSE(r.Get(domain::DomainDeleteWhenExpires));
  EXPECT_EQ(r.View().size(), 913u);
  EXPECT_EQ(r.View().substr(0, 912), bytes);
  EXPECT_EQ(r.View()[912], '\0');
}

// From 2000 bytes only the first 913 are kept. The rest is dropped without any error.
TEST(DomainRecord, LongerInputIsCutAtTheRecord) {
  const std::string bytes = RandomBytes(2000, 5);
  EXPECT_EQ(DomainRecord::FromBytes(bytes).View(), bytes.substr(0, 913));
}

// The length bytes 255 and 250 exceed the capacities of 56 and 234. Get returns only capacity
// characters and never reads into the next field's bytes.
TEST(DomainRecord, TextLengthAboveCapacityIsClamped) {
  std::string bytes(913, 'x');
  testing::StoredByte(bytes, domain::Description) = static_cast<char>(255);  // in a text[56]
  testing::StoredByte(bytes, domain::ForwardTo) = static_cast<char>(250);    // in a text[234]
  const DomainRecord r = DomainRecord::FromBytes(bytes);
  EXPECT_EQ(r.Get(domain::Description), std::string(56, 'x'));
  EXPECT_EQ(r.Get(domain::ForwardTo), std::string(234, 'x'));
}

// Set cuts each text to its capacity. The byte right after each field stays zero: 57 follows
// Description, 876 follows ForwardTo and 128 follows DomainTo.
TEST(DomainRecord, LongTextsAreCutToTheirCapacity) {
  DomainRecord r;
  r.Set(domain::Description, std::string(60, 'd'));
  r.Set(domain::ForwardTo, std::string(250, 'f'));
  r.Set(domain::DomainTo, std::string(70, 't'));
  EXPECT_EQ(r.Get(domain::Description), std::string(56, 'd'));
  EXPECT_EQ(r.Get(domain::ForwardTo), std::string(234, 'f'));
  EXPECT_EQ(r.Get(domain::DomainTo), std::string(62, 't'));
  EXPECT_EQ(r.bytes[57], 0);  // nothing spilled into DiskQuota
  EXPECT_EQ(r.bytes[876], 0);
  EXPECT_EQ(r.bytes[128], 0);
}

// The text is a count of megabytes, stored as a count of 1024-byte units. When shown, the value is
// rounded, and both halves shown here go to 2: 1536/1024 = 1.5 and 2560/1024 = 2.5.
TEST(DomainConversions, DiskQuotaInMegabytes) {
  DomainRecord r;
  ASSERT_TRUE(SetDiskQuotaText(r, "3"));
  EXPECT_EQ(r.Get(domain::DiskQuota), 3072);
  EXPECT_EQ(DiskQuotaText(r), "3");
  r.Set(domain::DiskQuota, 1536);
  EXPECT_EQ(DiskQuotaText(r), "2");
  r.Set(domain::DiskQuota, 2560);
  EXPECT_EQ(DiskQuotaText(r), "2");
  r.Set(domain::DiskQuota, static_cast<std::int32_t>(0x80000000u));
  EXPECT_EQ(DiskQuotaText(r), "2097152");  // top bit set: large positive, never negative
  // -1 is read as 4294967295. Divided by 1024 that is 4194303.999..., which rounds to 4194304.
  r.Set(domain::DiskQuota, -1);
  EXPECT_EQ(DiskQuotaText(r), "4194304");
}

// 4194303 x 1024 = 4294966272 still fits in 32 bits unsigned, so it is accepted. A refused text
// returns a false Status whose message names the field, and the stored value is left as it was.
TEST(DomainConversions, DiskQuotaRefusesWhatOverflows32Bits) {
  DomainRecord r;
  r.Set(domain::DiskQuota, 1024);
  ASSERT_TRUE(SetDiskQuotaText(r, "4194303"));
  EXPECT_EQ(static_cast<std::uint32_t>(r.Get(domain::DiskQuota)), 4194303u * 1024u);
  EXPECT_EQ(DiskQuotaText(r), "4194303");
  const Status s = SetDiskQuotaText(r, "4194304");  // x 1024 = 2^32
  EXPECT_FALSE(s);
  EXPECT_NE(s.message().find("DiskQuota"), std::string::npos);
  EXPECT_EQ(static_cast<std::uint32_t>(r.Get(domain::DiskQuota)), 4194303u * 1024u);  // untouched
  EXPECT_FALSE(SetDiskQuotaText(r, "-1"));
  EXPECT_FALSE(SetDomainMailboxSizeText(r, "99999999999999999999999"));
  // Leading spaces are skipped and parsing stops at the first non-digit, so the value is 12 x 1024
  // = 12288.
  ASSERT_TRUE(SetDomainMailboxSizeText(r, "  12 MB"));  // leading integer of the text
  EXPECT_EQ(r.Get(domain::DomainMailboxSize), 12288);
  // Text with no leading integer is accepted and stores 0.
  ASSERT_TRUE(SetDomainMailboxSizeText(r, "none"));
  EXPECT_EQ(r.Get(domain::DomainMailboxSize), 0);
}

// AccountLimit is 16 bits wide, so 65535 is its largest value. A larger number is refused with a
// message that gives the range, instead of being stored modulo 65536.
TEST(DomainConversions, AccountLimitRefuses70000InsteadOfWrapping) {
  DomainRecord r;
  ASSERT_TRUE(SetAccountLimitText(r, "65535"));
  EXPECT_EQ(r.Get(domain::AccountLimit), 65535);
  const Status s = SetAccountLimitText(r, "70000");
  EXPECT_FALSE(s);
  EXPECT_EQ(s.message(), "AccountLimit: 70000 does not fit (0 to 65535).");
  EXPECT_EQ(r.Get(domain::AccountLimit), 65535);
  EXPECT_FALSE(SetAccountLimitText(r, "-1"));
}

// ExpiresOn holds a day count as a double. It is shown as year/month/day with a two-digit month
// and day. A day past the month's end is refused, and empty text stores 0.0, which reads back as
// empty.
TEST(DomainConversions, ExpiryDates) {
  DomainRecord r;
  ASSERT_TRUE(SetExpiresOnText(r, "2024/2/5"));
  EXPECT_EQ(r.Get(domain::ExpiresOn), 45327.0);  // 5 February 2024
  EXPECT_EQ(*ExpiresOnText(r), "2024/02/05");
  const Status bad = SetExpiresOnText(r, "2024/02/30");
  EXPECT_FALSE(bad);
  EXPECT_EQ(r.Get(domain::ExpiresOn), 45327.0);  // refused, not replaced by 0
  ASSERT_TRUE(SetExpiresOnText(r, ""));
  EXPECT_EQ(r.Get(domain::ExpiresOn), 0.0);
  EXPECT_EQ(*ExpiresOnText(r), "");
}

// Items 0 to 4 map to the bool bytes at the listed offsets, and setting an item writes exactly 1.
// Item numbers outside the range are refused when set and read as false.
TEST(DomainConversions, ServicesAccessItems) {
  DomainRecord r;
  const std::size_t offsets[] = {61, 879, 878, 876, 877};  // items 0..4
  for (int item = 0; item < kDomainServiceItems; ++item) {
    ASSERT_TRUE(SetDomainServiceChecked(r, item, true));
    EXPECT_EQ(r.bytes[offsets[item]], 1) << item;
    EXPECT_TRUE(DomainServiceChecked(r, item));
  }
  EXPECT_FALSE(SetDomainServiceChecked(r, 5, true));
  EXPECT_FALSE(DomainServiceChecked(r, -1));
}

// Every editor conversion is applied to its own output, and all 913 bytes must stay equal.
TEST(DomainConversions, SavedUnchangedKeepsEveryByte) {
  DomainRecord r = DomainRecord::FromBytes(RandomBytes(913, 11));
  for (const FieldInfo& f : kDomainRecordFields) {
    // Bool bytes are set to 0 or 1 only, because a set writes 1 for true. A stored 7 would read
    // true and come back as 1.
    if (f.kind == FieldKind::Bool) r.bytes[f.offset] = f.offset % 2;
    // A length of width/3 stays below capacity (width - 1), so reading a text and writing it back
    // never cuts it.
    if (f.kind == FieldKind::Text) r.bytes[f.offset] = static_cast<std::uint8_t>(f.width / 3);
  }
  // Both quotas are exact multiples of 1024. 0xFFFFFC00 is 4194303 x 1024, the largest one below
  // 2^32. A value such as 1536 would come back as 2048.
  r.Set(domain::DiskQuota, 3072);
  r.Set(domain::DomainMailboxSize, static_cast<std::int32_t>(0xFFFFFC00u));
  r.Set(domain::ExpiresOn, 45327.0);
  // Both values are in their combo lists, so IndexOf followed by ValueAt gives them back
  // unchanged.
  r.Set(domain::DomainType, std::uint8_t{2});
  r.Set(domain::UnknownUsersType, std::uint8_t{1});
  const DomainRecord before = r;

  ASSERT_TRUE(SetDiskQuotaText(r, DiskQuotaText(r)));
  ASSERT_TRUE(SetDomainMailboxSizeText(r, DomainMailboxSizeText(r)));
  // The random AccountLimit can be any value from 0 to 65535, all of which pass the range check.
  ASSERT_TRUE(SetAccountLimitText(r, std::to_string(r.Get(domain::AccountLimit))));
  ASSERT_TRUE(SetExpiresOnText(r, *ExpiresOnText(r)));
  r.Set(domain::DomainType,
        *kDomainTypeCombo.ValueAt(kDomainTypeCombo.IndexOf(r.Get(domain::DomainType))));
  r.Set(domain::UnknownUsersType, *kUnknownUsersTypeCombo.ValueAt(kUnknownUsersTypeCombo.IndexOf(
                                      r.Get(domain::UnknownUsersType))));
  for (int item = 0; item < kDomainServiceItems; ++item)
    ASSERT_TRUE(SetDomainServiceChecked(r, item, DomainServiceChecked(r, item)));
  // The decimal text of each random 32-bit value parses back to the same value. "limit" is the
  // name that would be used in a message.
  for (I32Field f : {domain::DomainMBLimit, domain::DomainNumberLimit, domain::DomainMaxMsgLimit,
                     domain::DomainNotifyDays})
    r.Set(f, *I32FromText(std::to_string(r.Get(f)), "limit"));
  EXPECT_EQ(r, before);
}

// A value not in the list gives index -1, and ValueAt has nothing at that index. For the alias
// info, the semicolons become spaces. The header adds " - " and the second text only when that
// text is not empty.
TEST(DomainConversions, CombosAndInfoTexts) {
  EXPECT_EQ(kDomainTypeCombo.IndexOf(3), 3);
  EXPECT_EQ(kDomainTypeCombo.IndexOf(4), -1);  // outside the list: the combo stays as it was
  EXPECT_FALSE(kDomainTypeCombo.ValueAt(4));
  EXPECT_EQ(*kUnknownUsersTypeCombo.ValueAt(2), 2);
  EXPECT_EQ(DefaultAliasInfoText("postmaster;admin"), "postmaster admin");
  EXPECT_EQ(DomainHeaderText("example.com", ""), "example.com");
  EXPECT_EQ(DomainHeaderText("example.com", "Main"), "example.com - Main");
}

}  // namespace
}  // namespace corvanta
