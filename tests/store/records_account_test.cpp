// AccountRecord: kinds, initial values, and the account editor's
// conversions at their edges.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/bytes.h"
#include "store/records/account_conversions.h"
#include "store/records/account_record.h"
#include "store/records/value_conversions.h"
#include "support/record_builders.h"

namespace corvanta {
namespace {

using namespace records;
namespace c = account::common;
namespace u = account::user;
namespace ml = account::mailing_list;
namespace ls = account::list_server;
using testing::StoredByte;

// Reads two bytes at the offset as a little-endian 16-bit value, so a test can check where each
// half of a split number lands; the offset must leave room for both bytes.
std::uint16_t U16At(const AccountRecord& r, std::size_t offset) {
  return LoadLE<std::uint16_t>(&r.bytes[offset]);
}

// Offsets of the non-zero bytes of a record.
std::vector<std::size_t> NonZero(const AccountRecord& r) {
  // Every index whose byte is not zero is collected in ascending order, so a new record can be
  // compared against an exact list; a record of all zeros gives an empty list.
  std::vector<std::size_t> at;
  for (std::size_t i = 0; i < r.bytes.size(); ++i)
    if (r.bytes[i] != 0) at.push_back(i);
  return at;
}

using Offsets = std::vector<std::size_t>;

// Offsets where two records differ.
Offsets Differences(const AccountRecord& a, const AccountRecord& b) {
  // Indexes b with a's positions, so both records must have the same length; an empty result means
  // the two are byte for byte equal.
  Offsets at;
  for (std::size_t i = 0; i < a.bytes.size(); ++i)
    if (a.bytes[i] != b.bytes[i]) at.push_back(i);
  return at;
}

// ---- Kinds and initial values ---------------------------------------------------------

TEST(AccountRecord, VariantFollowsKindAndIsListServer) {
  AccountRecord r;
  // A default record is all zeros, so a kind byte of zero reads as a user.
  EXPECT_EQ(VariantOf(r), AccountVariant::User);
  StoredByte(r, c::AccountKind) = 1;
  EXPECT_EQ(VariantOf(r), AccountVariant::MailingList);
  StoredByte(r, ml::IsListServer) = 2;  // any non-zero value
  EXPECT_EQ(VariantOf(r), AccountVariant::ListServer);
  // IsListServer is still 2 here, yet kind 5 reads as a catalog: the list-server byte only matters
  // when the kind byte is 1.
  StoredByte(r, c::AccountKind) = 5;
  EXPECT_EQ(VariantOf(r), AccountVariant::Catalog);
  StoredByte(r, c::AccountKind) = 6;
  EXPECT_EQ(VariantOf(r), AccountVariant::Unknown);
  SetVariant(r, AccountVariant::Unknown);  // changes nothing
  EXPECT_EQ(StoredByte(r, c::AccountKind), 6);
  // Besides writing kind 1, SetVariant clears IsListServer, so an old list-server flag cannot turn
  // the new mailing list back into a list server.
  SetVariant(r, AccountVariant::MailingList);
  EXPECT_EQ(StoredByte(r, c::AccountKind), 1);
  EXPECT_EQ(StoredByte(r, ml::IsListServer), 0);
}

TEST(AccountRecord, NewUserHasOnlyItsPassword) {
  const AccountRecord r = NewAccountRecord(AccountVariant::User, "s3cret");
  // Text fields are stored as a length byte followed by the characters: offset 772 holds the
  // length 6 and 773 to 778 hold the six letters; the kind byte at 0 stays zero for a user.
  EXPECT_EQ(NonZero(r), (Offsets{772, 773, 774, 775, 776, 777, 778}));
  EXPECT_EQ(r.Get(u::Password), "s3cret");
}

TEST(AccountRecord, NewMailingListInitialValues) {
  const AccountRecord r = NewAccountRecord(AccountVariant::MailingList);
  // Kind 1 at offset 0 plus the three flags below are the only initial values of a mailing list.
  EXPECT_EQ(NonZero(r), (Offsets{0, 1031, 2458, 2459}));
  EXPECT_EQ(r.bytes[0], 1);
  EXPECT_EQ(r.bytes[1031], 1);  // SendToSender
  EXPECT_EQ(r.bytes[2458], 2);  // Originator
  EXPECT_EQ(r.bytes[2459], 1);  // SeparateTo
  EXPECT_EQ(VariantOf(r), AccountVariant::MailingList);
}

TEST(AccountRecord, NewListServerInitialValues) {
  const AccountRecord r = NewAccountRecord(AccountVariant::ListServer);
  // Offset 0 is the kind and 2458 matches the mailing list's Originator value; a list server sets
  // more initial bytes than a plain mailing list.
  EXPECT_EQ(NonZero(r), (Offsets{0, 1030, 2452, 2453, 2454, 2455, 2456, 2457, 2458}));
  EXPECT_EQ(r.bytes[2458], 2);
  EXPECT_EQ(VariantOf(r), AccountVariant::ListServer);
}

TEST(AccountRecord, NewExecutableHasOnlyItsKind) {
  const AccountRecord r = NewAccountRecord(AccountVariant::Executable);
  // Kind 2 alone: nothing else starts non-zero.
  EXPECT_EQ(NonZero(r), (Offsets{0}));
  EXPECT_EQ(r.bytes[0], 2);
}

TEST(AccountRecord, NewNotificationInitialValues) {
  const AccountRecord r = NewAccountRecord(AccountVariant::Notification);
  // Kind 3 at offset 0; MaxSize starts at 128, and offset 1302 is checked as 2.
  EXPECT_EQ(NonZero(r), (Offsets{0, 776, 782, 783, 786, 1302}));
  EXPECT_EQ(r.bytes[0], 3);
  EXPECT_EQ(r.Get(account::notification::MaxSize), 128);
  EXPECT_EQ(r.bytes[1302], 2);
}

TEST(AccountRecord, NewStaticRouteInitialValues) {
  const AccountRecord r = NewAccountRecord(AccountVariant::StaticRoute);
  EXPECT_EQ(NonZero(r), (Offsets{0, 1029}));
  EXPECT_EQ(r.bytes[0], 4);
  EXPECT_EQ(r.bytes[1029], 2);  // FilterType All
}

TEST(AccountRecord, NewCatalogInitialValues) {
  const AccountRecord r = NewAccountRecord(AccountVariant::Catalog);
  // Kind 5 at offset 0 and 2 at offset 772; nothing else of the catalog is checked by value.
  EXPECT_EQ(NonZero(r), (Offsets{0, 772, 773, 774, 775, 904}));
  EXPECT_EQ(r.bytes[0], 5);
  EXPECT_EQ(r.bytes[772], 2);
}

TEST(AccountRecord, InitialValuesOverADefaultsRecordKeepItsOtherBytes) {
  AccountRecord defaults;
  defaults.Set(c::BWActive, std::uint16_t{2});
  defaults.Set(u::LimitSize, 10240);
  defaults.Set(u::Password, "old-password-longer");
  AccountRecord r = defaults;
  // Only the variant's own initial values are written over the copied defaults; reading the
  // password back gives just "new", with no trace of the longer one.
  ApplyInitialValues(r, AccountVariant::User, "new");
  EXPECT_EQ(r.Get(u::Password), "new");
  EXPECT_EQ(r.Get(c::BWActive), 2);
  EXPECT_EQ(r.Get(u::LimitSize), 10240);
}

TEST(AccountRecord, StoredBytesRoundTripAndClampTexts) {
  // A fixed seed keeps the random record the same on every run; 2848 is the full record length, as
  // the 100 plus 2748 bytes below show.
  std::mt19937 rng(7);
  std::string bytes(2848, '\0');
  for (char& ch : bytes) ch = static_cast<char>(rng() & 0xFF);
  // Any bytes, even ones with impossible text lengths, come back unchanged through FromBytes and
  // View.
  EXPECT_EQ(AccountRecord::FromBytes(bytes).View(), bytes);
  // A length byte larger than the field is clamped on reading: 255 reads as 254 characters, 200 in
  // the mailbox field as 91, taken from just after the length byte.
  StoredByte(bytes, c::Name) = static_cast<char>(255);         // text[254]
  StoredByte(bytes, u::IMAPMailbox) = static_cast<char>(200);  // text[91]
  const AccountRecord r = AccountRecord::FromBytes(bytes);
  EXPECT_EQ(r.Get(c::Name).size(), 254u);
  EXPECT_EQ(r.Get(u::IMAPMailbox), bytes.substr(u::IMAPMailbox.offset + 1, 91));
  // Input shorter than a record is padded with zeros up to the full length.
  const AccountRecord short_record = AccountRecord::FromBytes(bytes.substr(0, 100));
  EXPECT_EQ(short_record.View().substr(100), std::string(2748, '\0'));
}

// ---- Common part ----------------------------------------------------------------------

TEST(AccountConversions, NameAndComment) {
  EXPECT_EQ(SplitNameComment("Jane Doe;works nights"),
            (NameAndComment{"Jane Doe", "works nights"}));
  // The comment is trimmed, runs of blanks are squeezed to one, and anything after a second
  // semicolon is dropped.
  EXPECT_EQ(SplitNameComment("Jane;  works   nights  ;x"),
            (NameAndComment{"Jane", "works nights"}));
  EXPECT_EQ(SplitNameComment("Plain"), (NameAndComment{"Plain", ""}));
  // Joining squeezes blanks in the comment too, and puts a single semicolon between name and
  // comment.
  EXPECT_EQ(*JoinNameComment("Jane Doe", std::string_view("works  nights")),
            "Jane Doe;works nights");
  EXPECT_EQ(*JoinNameComment("Jane Doe", std::nullopt), "Jane Doe");  // several selected
  // A semicolon in the name is refused, since reading it back would move part of the name into the
  // comment.
  EXPECT_FALSE(JoinNameComment("Doe; Jane", std::nullopt));
  const auto refused = JoinNameComment("Jane", std::string_view("a;b"));
  EXPECT_FALSE(refused);
  // The refusal's reason names the semicolon.
  EXPECT_NE(refused.reason().find(";"), std::string::npos);

  AccountRecord r;
  r.Set(c::Name, "Keep;me");
  // A refused comment leaves the stored name exactly as it was.
  EXPECT_FALSE(SetNameComment(r, "Jane", std::string_view("bad;comment")));
  EXPECT_EQ(r.Get(c::Name), "Keep;me");
  ASSERT_TRUE(SetNameComment(r, "Jane Doe", std::string_view("works nights")));
  EXPECT_EQ(GetNameComment(r), (NameAndComment{"Jane Doe", "works nights"}));
  // A name longer than the field is cut, not refused.
  ASSERT_TRUE(SetNameComment(r, std::string(300, 'n'), std::string_view("c")));
  EXPECT_EQ(r.Get(c::Name), std::string(254, 'n'));  // cut to the field's 254 characters
}

TEST(AccountConversions, AliasesAndMailboxes) {
  EXPECT_EQ(BlanksToUnderscores("john smith;js"), "john_smith;js");
  // The first alias is the text before the first semicolon; the address joins it to the domain
  // with an at sign.
  EXPECT_EQ(FirstAlias("john_smith;js"), "john_smith");
  EXPECT_EQ(AccountAddress("john_smith;js", "example.com"), "john_smith@example.com");
  EXPECT_TRUE(CheckAliasCharacters("john_smith;js"));
  // Each of these characters, including DEL and any byte above 127, is refused with the same
  // message.
  for (const char* bad : {"a b", "a\"b", "a(b", "a)b", "a,b", "a:b", "a<b", "a>b", "a\\b", "a@b",
                          "a\x7f", "\xe9t\xe9"}) {
    const Status s = CheckAliasCharacters(bad);
    EXPECT_FALSE(s) << bad;
    EXPECT_EQ(s.message(), kBadCharactersMessage);
  }
  // Mailbox names allow dots and at signs but refuse semicolons, brackets, blanks and colons.
  EXPECT_TRUE(CheckMailboxCharacters("john.smith@x"));
  for (const char* bad : {"a;b", "a[b", "a]b", "a b", "a:b"})
    EXPECT_FALSE(CheckMailboxCharacters(bad));
  // The path keeps blanks, uses backslashes and ends with one; characters not allowed in Windows
  // file names are dropped, so the second alias becomes "ab".
  EXPECT_EQ(MailboxPathForAlias("example", "jo smith"), "example\\jo smith\\");
  EXPECT_EQ(MailboxPathForAlias("example", "a\"*/:<>?|b"), "example\\ab\\");
  // Only the first letter is raised to upper case.
  EXPECT_EQ(FullNameForAlias("jo smith"), "Jo smith");
  EXPECT_EQ(MembersFileForAlias("example", "list"), "example\\list.txt");
  EXPECT_EQ(ResponderFileForAlias("jo"), "jo.txt");
  // A trailing backslash is added only when it is missing.
  EXPECT_EQ(MailboxPathForSave("example\\jo"), "example\\jo\\");
  EXPECT_EQ(MailboxPathForSave("example\\jo\\"), "example\\jo\\");
}

TEST(AccountConversions, HeaderForwardAndParameters) {
  // The header shows the name, a comma, then the first alias at the domain in angle brackets; with
  // no name only the bracketed address is left.
  EXPECT_EQ(AccountHeaderText("Jane Doe", "jane;jd", "example.com"),
            "Jane Doe, <jane@example.com>");
  EXPECT_EQ(AccountHeaderText("", "jane", "example.com"), "<jane@example.com>");
  EXPECT_EQ(CheckForwardNotToSelf("jane@example.com", "jane;jd", "example.com").message(),
            "Account cannot forward to itself!");
  // A forward written as the whole alias text is refused as well as the full address of the first
  // alias.
  EXPECT_FALSE(CheckForwardNotToSelf("jane;jd", "jane;jd", "example.com"));
  EXPECT_TRUE(CheckForwardNotToSelf("", "jane", "example.com"));
  // A forward to the second alias at the same domain is accepted.
  EXPECT_TRUE(CheckForwardNotToSelf("jd@example.com", "jane;jd", "example.com"));
  // The variable is always quoted, and a blank separates it from parameters already present.
  EXPECT_EQ(AppendMessageVariable("", "%%From%%"), "\"%%From%%\"");
  EXPECT_EQ(AppendMessageVariable("-x", "%%To%%"), "-x \"%%To%%\"");
}

TEST(AccountConversions, BlackAndWhiteListActive) {
  EXPECT_TRUE(BWActiveChecked(2));
  EXPECT_FALSE(BWActiveChecked(0));
  // Checking a box that held 0 stores 1; a box left checked keeps whatever non-zero index was
  // stored; unchecking stores 0.
  EXPECT_EQ(BWActiveFromCheck(0, true), 1);
  EXPECT_EQ(BWActiveFromCheck(2, true), 2);  // an unchanged check keeps the stored index
  EXPECT_EQ(BWActiveFromCheck(2, false), 0);
}

// ---- User ---------------------------------------------------------------------------------

TEST(AccountConversions, UserTypeWritesBothBytesForEveryChoice) {
  AccountRecord r;
  StoredByte(r, u::DomainAdmin) = 1;
  StoredByte(r, u::Administrator) = 1;
  // With both bytes set, the shown type is Domain Administrator.
  EXPECT_EQ(UserTypeIndex(r), 1);  // DomainAdmin wins
  ASSERT_TRUE(SetUserType(r, 1));
  EXPECT_EQ(StoredByte(r, u::DomainAdmin), 1);
  EXPECT_EQ(StoredByte(r, u::Administrator), 0);  // demoted: the Administrator byte really goes
  ASSERT_TRUE(SetUserType(r, 2));
  EXPECT_EQ(StoredByte(r, u::DomainAdmin), 0);
  EXPECT_EQ(StoredByte(r, u::Administrator), 1);
  EXPECT_EQ(UserTypeIndex(r), 2);
  ASSERT_TRUE(SetUserType(r, 0));
  EXPECT_EQ(StoredByte(r, u::DomainAdmin), 0);
  EXPECT_EQ(StoredByte(r, u::Administrator), 0);
  // Only indexes 0 to 2 exist.
  EXPECT_FALSE(SetUserType(r, 3));
}

TEST(AccountConversions, AccountTypeCombo) {
  // The combo order differs from the stored codes: stored 1 is shown at index 2 and index 1 stores
  // 2. An index past the end gives no value, and an unknown code gives -1.
  EXPECT_EQ(kAccountTypeCombo.IndexOf(1), 2);   // IMAP & POP3
  EXPECT_EQ(*kAccountTypeCombo.ValueAt(1), 2);  // choosing IMAP stores 2
  EXPECT_EQ(*kAccountTypeCombo.ValueAt(2), 1);
  EXPECT_EQ(*kAccountTypeCombo.ValueAt(0), 0);
  EXPECT_FALSE(kAccountTypeCombo.ValueAt(3));
  EXPECT_EQ(kAccountTypeCombo.IndexOf(3), -1);
  EXPECT_TRUE(IsImapAccountType(1));
  EXPECT_FALSE(IsImapAccountType(0));
}

TEST(AccountConversions, AccountDisabled) {
  // Stored values of 3 and above all show at index 3, so 9 shows as 3; choosing index 3 again
  // keeps the 9, any other index stores the index itself, and index 4 is refused.
  EXPECT_EQ(AccountDisabledIndex(2), 2);
  EXPECT_EQ(AccountDisabledIndex(3), 3);
  EXPECT_EQ(AccountDisabledIndex(9), 3);
  EXPECT_EQ(*AccountDisabledFromIndex(9, 3), 9);  // unchanged choice keeps the byte
  EXPECT_EQ(*AccountDisabledFromIndex(9, 1), 1);
  EXPECT_EQ(*AccountDisabledFromIndex(0, 3), 3);
  EXPECT_FALSE(AccountDisabledFromIndex(0, 4));
}

TEST(AccountConversions, NumberSendLimitIsSplitAcrossTwoHalves) {
  AccountRecord r;
  ASSERT_TRUE(SetNumberSendLimitText(r, "131082"));  // 2 * 65536 + 10
  // The high half sits at 1018 and the low half six bytes later at 1024: 131082 is 2 times 65536
  // plus 10.
  EXPECT_EQ(U16At(r, 1018), 2);
  EXPECT_EQ(U16At(r, 1024), 10);
  EXPECT_EQ(GetNumberSendLimit(r), 131082u);
  ASSERT_TRUE(SetNumberSendLimitText(r, "4294967295"));
  EXPECT_EQ(GetNumberSendLimit(r), 4294967295u);
  // 2 to the 32nd and negative numbers are refused, and a refusal leaves the stored limit
  // unchanged.
  EXPECT_FALSE(SetNumberSendLimitText(r, "4294967296"));
  EXPECT_FALSE(SetNumberSendLimitText(r, "-1"));
  EXPECT_EQ(GetNumberSendLimit(r), 4294967295u);
  EXPECT_EQ(r.bytes[1020], 0);  // the bytes between the halves are untouched
  EXPECT_EQ(r.bytes[1022], 0);
}

TEST(AccountConversions, MBSendLimitRefuses70000) {
  AccountRecord r;
  ASSERT_TRUE(SetMBSendLimitText(r, "65535"));
  // MBSendLimit is a single 16-bit value at 1026; an out-of-range value is refused with a message
  // giving the range and leaves the old value.
  EXPECT_EQ(U16At(r, 1026), 65535);
  const Status s = SetMBSendLimitText(r, "70000");
  EXPECT_FALSE(s);
  EXPECT_EQ(s.message(), "MBSendLimit: 70000 does not fit (0 to 65535).");
  EXPECT_EQ(U16At(r, 1026), 65535);
}

TEST(AccountConversions, ValidityDaysHalves) {
  AccountRecord r;
  ASSERT_TRUE(SetValidityDaysText(r, "7", "90"));
  // The warning days go in the low 16 bits and the inactive days in the high 16: 7 plus 90 times
  // 65536 is 5898247.
  EXPECT_EQ(r.Get(u::ValidityDays), 7u | (90u << 16));
  EXPECT_EQ(GetValidityDays(r), (ValidityDays{7, 90}));
  // Each half must fit 16 bits; a refusal changes neither half.
  EXPECT_FALSE(SetValidityDaysText(r, "70000", "1"));
  EXPECT_FALSE(SetValidityDaysText(r, "1", "65536"));
  EXPECT_EQ(GetValidityDays(r), (ValidityDays{7, 90}));
  ASSERT_TRUE(SetValidityDaysText(r, "65535", "65535"));
  EXPECT_EQ(r.Get(u::ValidityDays), 0xFFFFFFFFu);
}

TEST(AccountConversions, ResponderByteRefusesPeriodsThatWouldWrap) {
  AccountRecord r;
  ASSERT_TRUE(SetResponder(r, 3, 6));
  // The byte holds period times 4 plus mode, so the mode takes the two low bits: 6 times 4 plus 3
  // is 27, and 63 times 4 plus 1 is 253.
  EXPECT_EQ(r.bytes[1293], 27);  // 6 * 4 + 3
  EXPECT_EQ(GetResponder(r), (Responder{3, 6}));
  ASSERT_TRUE(SetResponder(r, 1, 63));
  EXPECT_EQ(r.bytes[1293], 253);
  // A period whose product passes 255 is refused instead of wrapping; the message names the period
  // and the byte keeps its old value.
  const Status s = SetResponder(r, 3, 70);  // 283 does not fit the byte
  EXPECT_FALSE(s);
  EXPECT_NE(s.message().find("RespondPeriod: 70"), std::string::npos);
  EXPECT_EQ(r.bytes[1293], 253);
  // Mode 4 does not fit the two low bits and is refused.
  EXPECT_FALSE(SetResponder(r, 4, 0));
  EXPECT_FALSE(SetResponderText(r, 0, "-1"));
  // The text form reads the leading number, so trailing words are ignored; a negative number is
  // refused.
  ASSERT_TRUE(SetResponderText(r, 2, "12 days"));
  EXPECT_EQ(GetResponder(r), (Responder{2, 12}));
}

TEST(AccountConversions, RespondWith) {
  // The stored form is the file, a semicolon, then the start and end joined by a dash; missing
  // parts read as empty.
  EXPECT_EQ(SplitRespondWith("away.txt;2024/07/01-2024/07/15"),
            (RespondWithParts{"away.txt", "2024/07/01", "2024/07/15"}));
  EXPECT_EQ(SplitRespondWith("away.txt;"), (RespondWithParts{"away.txt", "", ""}));
  EXPECT_EQ(SplitRespondWith("away.txt"), (RespondWithParts{"away.txt", "", ""}));
  EXPECT_EQ(*JoinRespondWith({"away.txt", "2024/07/01", "2024/07/15"}),
            "away.txt;2024/07/01-2024/07/15");
  // A start without an end keeps the dash; no dates at all leaves just the semicolon.
  EXPECT_EQ(*JoinRespondWith({"away.txt", "2024/07/01", ""}), "away.txt;2024/07/01-");
  EXPECT_EQ(*JoinRespondWith({"away.txt", "", ""}), "away.txt;");
  // A semicolon in the file name or a dash in a date would break the split and is refused; an end
  // with no start is refused because reading back would lose it.
  EXPECT_FALSE(JoinRespondWith({"a;b.txt", "", ""}));
  EXPECT_FALSE(JoinRespondWith({"a.txt", "2024-07-01", ""}));
  EXPECT_FALSE(JoinRespondWith({"a.txt", "", "2024/07/15"}));  // would be lost
  // Each accepted set of parts splits back to exactly what was joined.
  for (const RespondWithParts& p :
       {RespondWithParts{"x.txt", "2024/01/02", "2024/02/03"}, RespondWithParts{"x.txt", "", ""},
        RespondWithParts{"", "2024/01/02", ""}})
    EXPECT_EQ(SplitRespondWith(*JoinRespondWith(p)), p);
}

TEST(AccountConversions, LimitSizeIsSignedMegabytes) {
  AccountRecord r;
  // The text is multiplied by 1024 when stored; 2097152 times 1024 is 2 to the 31st, one past the
  // int32 maximum, while the negative bound lands exactly on INT32_MIN.
  ASSERT_TRUE(SetLimitSizeText(r, "2097151"));
  EXPECT_EQ(r.Get(u::LimitSize), 2097151 * 1024);
  EXPECT_EQ(LimitSizeText(r), "2097151");
  EXPECT_FALSE(SetLimitSizeText(r, "2097152"));  // 2^31 does not fit int32
  ASSERT_TRUE(SetLimitSizeText(r, "-2097152"));
  EXPECT_EQ(r.Get(u::LimitSize), INT32_MIN);
  EXPECT_EQ(LimitSizeText(r), "-2097152");
  // Display divides by 1024 and rounds halves to even: 1536 is 1.5 and shows 2, 2560 is 2.5 and
  // also shows 2, -1536 shows -2, and 1537 rounds up to 2.
  r.Set(u::LimitSize, 1536);
  EXPECT_EQ(LimitSizeText(r), "2");
  r.Set(u::LimitSize, 2560);
  EXPECT_EQ(LimitSizeText(r), "2");
  r.Set(u::LimitSize, -1536);
  EXPECT_EQ(LimitSizeText(r), "-2");
  r.Set(u::LimitSize, 1537);
  EXPECT_EQ(LimitSizeText(r), "2");
}

TEST(AccountConversions, ValidTillDate) {
  AccountRecord r;
  ASSERT_TRUE(SetValidTillText(r, "2024/12/31"));
  EXPECT_EQ(*ValidTillText(r), "2024/12/31");
  // Only the slash form is read; a refused text leaves the stored date.
  EXPECT_FALSE(SetValidTillText(r, "31.12.2024"));
  EXPECT_EQ(*ValidTillText(r), "2024/12/31");
}

TEST(AccountConversions, UserServicesList) {
  AccountRecord r;
  // A zero record shows every service checked except item 3, so for the other items a set bit
  // means unchecked.
  for (int item = 0; item < kUserServiceItems; ++item)
    EXPECT_EQ(UserServiceChecked(r, item), item != 3);
  // The bit each item uses in byte 1294, by item; item 3 has none because it lives in byte 259
  // instead.
  const std::uint8_t bits[] = {0x02, 0x04, 0x10, 0, 0x20, 0x80, 0x08, 0x40};
  for (int item = 0; item < kUserServiceItems; ++item) {
    AccountRecord one;
    // Each item is set to its unchecked state except item 3, which is checked, so exactly one
    // stored bit or byte ends up set.
    ASSERT_TRUE(SetUserServiceChecked(one, item, item == 3));
    EXPECT_EQ(one.bytes[1294], bits[item]) << item;
    EXPECT_EQ(one.bytes[259], item == 3 ? 1 : 0) << item;
    EXPECT_FALSE(UserServiceChecked(one, item) != (item == 3));
  }
  // Only-local-domains is bit 0x01 of the same byte: unchecking item 6 adds its 0x08 to give 0x09,
  // and checking it again leaves 0x01.
  SetOnlyLocalDomains(r, true);
  ASSERT_TRUE(SetUserServiceChecked(r, 6, false));
  EXPECT_EQ(r.bytes[1294], 0x09);
  EXPECT_TRUE(OnlyLocalDomains(r));
  ASSERT_TRUE(SetUserServiceChecked(r, 6, true));
  EXPECT_EQ(r.bytes[1294], 0x01);
  // An item number past the list is refused.
  EXPECT_FALSE(SetUserServiceChecked(r, 8, true));
}

// ---- Mailing list ---------------------------------------------------------------------------

TEST(AccountConversions, MailTypeWritesBothBytesForEveryChoice) {
  AccountRecord r = NewAccountRecord(AccountVariant::MailingList);
  // Index 1 sets both bytes, index 2 only Moderated, index 0 neither; each choice writes both
  // bytes.
  ASSERT_TRUE(SetMailType(r, 1));
  EXPECT_EQ(StoredByte(r, ml::Moderated), 1);
  EXPECT_EQ(StoredByte(r, ml::ServerModerated), 1);
  EXPECT_EQ(MailTypeIndex(r), 1);
  ASSERT_TRUE(SetMailType(r, 2));
  EXPECT_EQ(StoredByte(r, ml::Moderated), 1);
  EXPECT_EQ(StoredByte(r, ml::ServerModerated), 0);
  EXPECT_EQ(MailTypeIndex(r), 2);
  ASSERT_TRUE(SetMailType(r, 0));
  EXPECT_EQ(StoredByte(r, ml::Moderated), 0);
  EXPECT_EQ(StoredByte(r, ml::ServerModerated), 0);
  StoredByte(r, ml::ServerModerated) = 1;  // ServerModerated alone still shows as server moderated
  EXPECT_EQ(MailTypeIndex(r), 1);
  // Only indexes 0 to 2 exist.
  EXPECT_FALSE(SetMailType(r, 3));
}

TEST(AccountConversions, MembersSourceCombo) {
  // The shown order is a permutation of the stored codes; IndexOf turns each code back into its
  // index.
  const int stored_by_index[] = {0, 5, 1, 6, 2, 3, 4};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(*kMembersSourceCombo.ValueAt(i), stored_by_index[i]);
    EXPECT_EQ(kMembersSourceCombo.IndexOf(static_cast<std::uint8_t>(stored_by_index[i])), i);
  }
  EXPECT_FALSE(kMembersSourceCombo.ValueAt(7));
}

TEST(AccountConversions, ListFileTextForm) {
  // The text form is the list file, a semicolon, then the allow file; connection and query stay
  // empty.
  EXPECT_EQ(SplitListFile("example\\list.txt;allow.txt", 0),
            (MailingListFile{"example\\list.txt", "", "", "allow.txt"}));
  EXPECT_EQ(*JoinListFile({"example\\list.txt", "", "", "allow.txt"}, 0),
            "example\\list.txt;allow.txt");
  // An empty allow file still leaves the trailing semicolon.
  EXPECT_EQ(*JoinListFile({"group", "", "", ""}, 6), "group;");
  // A semicolon inside the list file or the allow file would shift the split and is refused.
  EXPECT_FALSE(JoinListFile({"a;b", "", "", ""}, 0));
  EXPECT_FALSE(JoinListFile({"a", "", "", "x;y"}, 0));
  const MailingListFile parts{"example\\list.txt", "", "", "allow.txt"};
  EXPECT_EQ(SplitListFile(*JoinListFile(parts, 0), 0), parts);
}

TEST(AccountConversions, ListFileOdbcForm) {
  const MailingListFile parts{"", "dsn;user;pass", "SELECT a, b FROM t", "allow.txt"};
  const auto stored = JoinListFile(parts, kMembersFromOdbc);
  ASSERT_TRUE(stored);
  // The connection's semicolons become commas, the query follows after a comma, and the allow file
  // after a semicolon; commas inside the query survive because the query is the last of the four.
  EXPECT_EQ(*stored, "dsn,user,pass,SELECT a, b FROM t;allow.txt");
  EXPECT_EQ(SplitListFile(*stored, kMembersFromOdbc), parts);
  EXPECT_EQ(*JoinListFile({"", "dsn", "", ""}, kMembersFromOdbc), "dsn,,,;");
  // Missing connection parts are stored as empty ones and read back as empty parts between
  // semicolons.
  EXPECT_EQ(SplitListFile("dsn,,,;", kMembersFromOdbc).connection, "dsn;;");
  // A comma in the connection or more than three parts is refused, though an empty fourth part is
  // accepted; a semicolon in the query or allow file is refused.
  EXPECT_FALSE(JoinListFile({"", "d,sn;u;p", "q", ""}, kMembersFromOdbc));
  EXPECT_FALSE(JoinListFile({"", "d;u;p;extra", "q", ""}, kMembersFromOdbc));
  EXPECT_TRUE(JoinListFile({"", "d;u;p;", "q", ""}, kMembersFromOdbc));
  EXPECT_FALSE(JoinListFile({"", "d;u;p", "DELETE x; DROP y", ""}, kMembersFromOdbc));
  EXPECT_FALSE(JoinListFile({"", "d;u;p", "q", "a;b"}, kMembersFromOdbc));
}

TEST(AccountConversions, JoinAndLeaveFiles) {
  EXPECT_EQ(SplitJoinLeaveFiles("join.txt;leave.txt"), (JoinLeaveFiles{"join.txt", "leave.txt"}));
  EXPECT_EQ(*JoinJoinLeaveFiles({"join.txt", "leave.txt"}), "join.txt;leave.txt");
  EXPECT_EQ(*JoinJoinLeaveFiles({"", ""}), ";");
  EXPECT_FALSE(JoinJoinLeaveFiles({"a;b", ""}));
  EXPECT_FALSE(JoinJoinLeaveFiles({"", "a;b"}));
}

TEST(AccountConversions, ListHeadersExamples) {
  AccountRecord r = NewAccountRecord(AccountVariant::MailingList);
  ListHeaders both{HeaderChoice::SetToValue, "x", HeaderChoice::SetToValue, "y"};
  ASSERT_TRUE(SetListHeaders(r, both));
  // With both headers set to a value, the two values share one field joined by a bar.
  EXPECT_EQ(r.bytes[1936], 2);
  EXPECT_EQ(r.Get(ml::HeaderValue), "x|y");
  EXPECT_EQ(r.bytes[2322], 0);
  EXPECT_EQ(GetListHeaders(r), both);

  ListHeaders mixed{HeaderChoice::SetToSender, "", HeaderChoice::SetToValue, "y"};
  ASSERT_TRUE(SetListHeaders(r, mixed));
  // With only one header set to a value, the field holds that value alone and the other bytes
  // record which header takes the sender.
  EXPECT_EQ(r.bytes[1936], 1);
  EXPECT_EQ(r.Get(ml::HeaderValue), "y");
  EXPECT_EQ(r.bytes[2322], 1);
  EXPECT_EQ(r.bytes[2323], 1);
  EXPECT_EQ(GetListHeaders(r), mixed);
}

TEST(AccountConversions, ListHeadersEveryCombinationReadsBack) {
  // All nine pairs read back as written; a value is given only for the headers set to a value.
  const HeaderChoice choices[] = {HeaderChoice::Unchanged, HeaderChoice::SetToSender,
                                  HeaderChoice::SetToValue};
  for (HeaderChoice from : choices) {
    for (HeaderChoice reply : choices) {
      AccountRecord r = NewAccountRecord(AccountVariant::MailingList);
      ListHeaders h{from, from == HeaderChoice::SetToValue ? "f@x" : "", reply,
                    reply == HeaderChoice::SetToValue ? "r@x" : ""};
      ASSERT_TRUE(SetListHeaders(r, h));
      EXPECT_EQ(GetListHeaders(r), h) << int(from) << " " << int(reply);
    }
  }
}

TEST(AccountConversions, ListHeaderValuesRefuseTheBar) {
  AccountRecord r = NewAccountRecord(AccountVariant::MailingList);
  const AccountRecord before = r;
  // The bar separates the two values, so it is refused in either; the message names it and the
  // record is left as it was.
  const Status s =
      SetListHeaders(r, {HeaderChoice::SetToValue, "a|b", HeaderChoice::SetToValue, "c"});
  EXPECT_FALSE(s);
  EXPECT_NE(s.message().find("|"), std::string::npos);
  EXPECT_FALSE(SetListHeaders(r, {HeaderChoice::Unchanged, "", HeaderChoice::SetToValue, "c|d"}));
  EXPECT_EQ(r, before);
}

TEST(AccountConversions, AddToSubject) {
  // The subject is trimmed, blanks in the headers are squeezed, and a 0xFF byte joins the two
  // parts; with both empty only that byte is stored.
  EXPECT_EQ(*JoinAddToSubject({"  [list]  ", "X-A: 1\r\nX-B:  2 "}), "[list]\xFFX-A: 1\r\nX-B: 2");
  EXPECT_EQ(SplitAddToSubject("[list]\xFFX-A: 1\r\nX-B: 2"),
            (SubjectAndHeaders{"[list]", "X-A: 1\r\nX-B: 2"}));
  // Without the 0xFF byte the whole text is the subject, with blanks trimmed and squeezed.
  EXPECT_EQ(SplitAddToSubject("  [a]   b  "), (SubjectAndHeaders{"[a] b", ""}));
  EXPECT_EQ(*JoinAddToSubject({"", ""}), "\xFF");
  // A 0xFF byte in either part would split in the wrong place and is refused.
  EXPECT_FALSE(JoinAddToSubject({"caf\xFF", ""}));
  EXPECT_FALSE(JoinAddToSubject({"", "X: \xFF"}));
  const SubjectAndHeaders parts{"[list]", "X-A: 1"};
  EXPECT_EQ(SplitAddToSubject(*JoinAddToSubject(parts)), parts);
}

TEST(AccountConversions, NotifyOwnerAndRefusedCommandBits) {
  // WithBit changes only the named bit: 0x80 plus the join bit gives 0x81, and clearing the leave
  // bit from 0x83 gives 0x81.
  EXPECT_EQ(WithBit(0x80, kNotifyOnJoin, true), 0x81);
  EXPECT_EQ(WithBit(0x83, kNotifyOnLeave, false), 0x81);
  AccountRecord r = NewAccountRecord(AccountVariant::ListServer);
  // Both black and white list commands are refused while their bits in 0x06 are set; allowing one
  // clears only its bit.
  StoredByte(r, ls::RefusedCommands) = 0x06;
  EXPECT_FALSE(ListServerCommandAllowed(r, kRefuseBlackList));
  EXPECT_FALSE(ListServerCommandAllowed(r, kRefuseWhiteList));
  SetListServerCommandAllowed(r, kRefuseBlackList, true);
  EXPECT_EQ(StoredByte(r, ls::RefusedCommands), 0x04);
  // Bits that no command uses are kept when another bit changes.
  StoredByte(r, ls::RefusedCommands) |= 0x01;  // an unknown bit survives
  SetListServerCommandAllowed(r, kRefuseWhiteList, true);
  EXPECT_EQ(StoredByte(r, ls::RefusedCommands), 0x01);
}

// ---- Load and save without edits keeps every byte ---------------------------------------

// Fills every byte with a pattern, then gives the bytes the conversions
// read meaningful values; reserved bytes keep the pattern.
AccountRecord Patterned(AccountVariant variant) {
  // Each byte gets its offset times 31 plus 7, cut to a byte (offset 10 gives 61), so any byte a
  // conversion touches by mistake shows up as a difference.
  AccountRecord r;
  for (std::size_t i = 0; i < r.bytes.size(); ++i)
    r.bytes[i] = static_cast<std::uint8_t>(i * 31 + 7);
  for (std::span<const FieldInfo> table :
       {std::span<const FieldInfo>(kAccountCommonFields), AccountVariantFields(variant)}) {
    // Bools are set to 1 and text lengths to 0 so every field reads back as a valid value; all
    // other bytes keep the pattern.
    for (const FieldInfo& f : table) {
      if (f.kind == FieldKind::Bool) r.bytes[f.offset] = 1;
      if (f.kind == FieldKind::Text) r.bytes[f.offset] = 0;
    }
  }
  SetVariant(r, variant);
  return r;
}

TEST(AccountConversions, UserSavedUnchangedKeepsEveryByte) {
  AccountRecord r = Patterned(AccountVariant::User);
  ASSERT_TRUE(SetNameComment(r, "Jane Doe", std::string_view("nights")));
  r.Set(c::Alias, "jane;jd");
  r.Set(u::RespondWith, "away.txt;2024/07/01-2024/07/15");
  ASSERT_TRUE(SetValidTillText(r, "2025/01/31"));
  r.Set(u::AccountType, std::uint8_t{1});
  r.Set(u::AccountDisabled, std::uint8_t{7});
  r.Set(u::RespondModePeriod, std::uint8_t{27});
  r.Set(u::LimitSize, 1536);       // not a whole MB: LimitSize is left alone below
  ASSERT_TRUE(SetUserType(r, 2));  // both bytes set would save as Domain Administrator only
  // The lines that follow read each value the editor shows and write it back unchanged, as a save
  // with no edits would.
  const AccountRecord before = r;

  const NameAndComment nc = GetNameComment(r);
  ASSERT_TRUE(SetNameComment(r, nc.name, std::string_view(nc.comment)));
  ASSERT_TRUE(SetUserType(r, UserTypeIndex(r)));
  // The code is turned into its shown index and back, which must give the same code.
  const auto type = kAccountTypeCombo.ValueAt(kAccountTypeCombo.IndexOf(r.Get(u::AccountType)));
  ASSERT_TRUE(type);
  r.Set(u::AccountType, *type);
  r.Set(u::AccountDisabled,
        *AccountDisabledFromIndex(r.Get(u::AccountDisabled),
                                  AccountDisabledIndex(r.Get(u::AccountDisabled))));
  r.Set(c::BWActive, BWActiveFromCheck(r.Get(c::BWActive), BWActiveChecked(r.Get(c::BWActive))));
  // Going through the text form covers both stored halves.
  ASSERT_TRUE(SetNumberSendLimitText(r, std::to_string(GetNumberSendLimit(r))));
  const ValidityDays days = GetValidityDays(r);
  ASSERT_TRUE(SetValidityDaysText(r, std::to_string(days.warning), std::to_string(days.inactive)));
  const Responder responder = GetResponder(r);
  ASSERT_TRUE(SetResponder(r, responder.mode, responder.period));
  r.Set(u::RespondWith, *JoinRespondWith(SplitRespondWith(r.Get(u::RespondWith))));
  ASSERT_TRUE(SetValidTillText(r, *ValidTillText(r)));
  ASSERT_TRUE(SetMBSendLimitText(r, std::to_string(r.Get(u::MBSendLimit))));
  for (int item = 0; item < kUserServiceItems; ++item)
    ASSERT_TRUE(SetUserServiceChecked(r, item, UserServiceChecked(r, item)));
  SetOnlyLocalDomains(r, OnlyLocalDomains(r));
  // No offset may differ after the full round trip.
  EXPECT_EQ(Differences(r, before), Offsets{});
}

TEST(AccountConversions, MailingListSavedUnchangedKeepsEveryByte) {
  AccountRecord r = Patterned(AccountVariant::MailingList);
  // The ODBC source makes the list file use the comma form, so the split and join below must use
  // the same source.
  r.Set(ml::MembersSource, kMembersFromOdbc);
  r.Set(ml::ListFile, "dsn,user,pw,SELECT a, b FROM t;allow.txt");
  r.Set(ml::JoinLeaveFiles, "join.txt;leave.txt");
  ASSERT_TRUE(SetListHeaders(r, {HeaderChoice::SetToSender, "", HeaderChoice::SetToValue, "y"}));
  r.Set(ml::AddToSubject, *JoinAddToSubject({"[list]", "X-A: 1\r\nX-B: 2"}));
  ASSERT_TRUE(SetMailType(r, 1));
  const AccountRecord before = r;

  const std::uint8_t source =
      *kMembersSourceCombo.ValueAt(kMembersSourceCombo.IndexOf(r.Get(ml::MembersSource)));
  r.Set(ml::MembersSource, source);
  r.Set(ml::ListFile, *JoinListFile(SplitListFile(r.Get(ml::ListFile), source), source));
  r.Set(ml::JoinLeaveFiles, *JoinJoinLeaveFiles(SplitJoinLeaveFiles(r.Get(ml::JoinLeaveFiles))));
  ASSERT_TRUE(SetListHeaders(r, GetListHeaders(r)));
  r.Set(ml::AddToSubject, *JoinAddToSubject(SplitAddToSubject(r.Get(ml::AddToSubject))));
  ASSERT_TRUE(SetMailType(r, MailTypeIndex(r)));
  // The join bit is written back with its own current value.
  r.Set(ml::NotifyOwner, WithBit(r.Get(ml::NotifyOwner), kNotifyOnJoin,
                                 (r.Get(ml::NotifyOwner) & kNotifyOnJoin) != 0));
  EXPECT_EQ(Differences(r, before), Offsets{});
}

// ---- Other kinds ------------------------------------------------------------------------------

TEST(AccountConversions, StaticRouteAndExternalTypeCombos) {
  // Route actions 3 and 4 swap places between shown index and stored code; external types are
  // shown in a different order from their codes.
  EXPECT_EQ(*kRouteActionCombo.ValueAt(3), 4);  // Deliver to this domain
  EXPECT_EQ(*kRouteActionCombo.ValueAt(4), 3);  // Delete
  EXPECT_EQ(kRouteActionCombo.IndexOf(4), 3);
  EXPECT_EQ(*kExternalTypeCombo.ValueAt(0), 2);
  EXPECT_EQ(*kExternalTypeCombo.ValueAt(1), 0);
  EXPECT_EQ(*kExternalTypeCombo.ValueAt(2), 1);
  EXPECT_EQ(kExternalTypeCombo.IndexOf(2), 0);
  EXPECT_EQ(*kExecTypeCombo.ValueAt(2), 2);  // executables keep index = code
}

TEST(AccountConversions, NotificationSplitCount) {
  // A stored 0 is shown as 1; other values are shown as stored.
  EXPECT_EQ(SplitCountShown(0), 1);
  EXPECT_EQ(SplitCountShown(5), 5);
  // Text parsed for a single byte accepts up to 255 and refuses 256.
  EXPECT_EQ(*U8FromText("255", "SplitCount"), 255);
  EXPECT_FALSE(U8FromText("256", "SplitCount"));
}

}  // namespace
}  // namespace corvanta
