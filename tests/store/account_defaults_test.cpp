// Account defaults: the keys of "default.ini" applied to account and domain
// records, and which file applies.
#include <gtest/gtest.h>

#include "storage_test_support.h"
#include "store/account_defaults.h"
#include "store/records/account_conversions.h"

namespace corvanta {
namespace {

namespace u = account::user;
namespace c = account::common;

// The fraction is a time of day: ExpiresInDays=10 below gives ValidTill 46010.0, so the time part
// is dropped before days are added (46000.75 becomes 46000, plus 10).
constexpr double kToday = 46000.75;  // a day date with a time part

TEST(AccountDefaults, AccountKeysSetTheirFields) {
  // Key names match regardless of case and surrounding spaces, a value keeps its leading number
  // ("2048kB" gives 2048, "500 // trailing comment" gives 500), and the last line ends in a bare
  // LF.
  const std::string text =
      "# comment line\r\n"
      "MailboxType=1\r\n"
      "  limitmailboxsize = 1 \r\n"
      "LimitMailboxSizeValue=2048kB\r\n"
      "NumberSendLimit=70000\r\n"
      "MegabyteSendLimit=12\r\n"
      "MaxMessageSize=500 // trailing comment\r\n"
      "LocalMailOnly=1\r\n"
      "ServicesAccessSMTP=0\r\n"
      "ServicesAccessWebMail=1\r\n"
      "ServicesAccessAV=1\r\n"
      "ExpiresIfInactive=30\r\n"
      "ExpiresInDays=10\r\n"
      "DeleteMailOlder=2\r\n"
      "DeleteMailOlderValue=90\r\n"
      "IncomingCopy=" +
      std::string(200, 'x') +
      "\r\n"
      "AuthMode=3\r\n"
      "RespondWith=\r\n"            // no value: ignored
      "AdministratorEmail=a@b\r\n"  // a domain key: ignored
      "SpamFolderMode=2\n";
  AccountRecord r = testing::UserAccount("joe");
  // Both halves are non-zero so the check below shows ExpiresIfInactive=30 writing the upper 16
  // bits and clearing the lower: 0x00050007 becomes 0x001E0000.
  r.Set(u::ValidityDays, std::uint32_t{0x00050007});
  ApplyAccountDefaults(text, r, kToday);
  EXPECT_EQ(r.Get(u::AccountType), 2);
  EXPECT_TRUE(r.Get(u::LimitMailBox));
  EXPECT_EQ(r.Get(u::LimitSize), 2048);
  EXPECT_EQ(records::GetNumberSendLimit(r), 70000u);
  EXPECT_EQ(r.Get(u::MBSendLimit), 12);
  EXPECT_EQ(r.Get(u::MaxMessageSize), 500);
  EXPECT_EQ(r.Get(u::ServiceFlags), 0x01 | 0x02);
  EXPECT_TRUE(r.Get(c::AVScanning));
  EXPECT_EQ(r.Get(u::ValidityDays), 30u << 16);
  EXPECT_EQ(r.Get(u::ValidTill), 46010.0);
  EXPECT_TRUE(r.Get(u::AccountValid));
  EXPECT_FALSE(r.Get(u::DeleteMailOlder));  // a flag is true only for 1
  EXPECT_EQ(r.Get(u::DeleteMailDays), 90);
  // The 200-character value is cut to the field's capacity rather than refused.
  EXPECT_EQ(r.Get(u::CopyIncomingTo), std::string(u::CopyIncomingTo.Capacity(), 'x'));
  EXPECT_EQ(r.Get(u::AuthMode), 3);
  EXPECT_EQ(r.Get(u::SpamFolderMode), 2);
  // No key touches the alias, so the record's own value survives.
  EXPECT_EQ(r.Get(c::Alias), "joe");
}

// A value of 0 adds its deny bit and 1 leaves existing bits alone: the preset 0x02 stays although
// SMTP=1, and ChallengeResponse=0 adds 0x80.
TEST(AccountDefaults, DenyBitsAreOnlyEverAdded) {
  AccountRecord r = testing::UserAccount("joe");
  r.Set(u::ServiceFlags, std::uint8_t{0x02});
  ApplyAccountDefaults("ServicesAccessSMTP=1\r\nServicesAccessChallengeResponse=0\r\n", r, kToday);
  EXPECT_EQ(r.Get(u::ServiceFlags), 0x02 | 0x80);
}

TEST(AccountDefaults, DomainKeysSetTheirFieldsAndLaterLinesWin) {
  DomainRecord d;
  ApplyDomainDefaults(
      "DomainNotifyBeforeExpirationValue=30\r\n"
      "AdministratorAlias=postmaster\r\n"
      "AdministratorEmail=first@example.com\r\n"
      "AdministratorEmail=admin@example.com\r\n"
      "DomainDiskQuota=1000\r\n"
      "DomainAV=1\r\n"
      "DomainExpiresInDays=5\r\n"
      "ForwardUnknown=2\r\n"
      "MailboxType=1\r\n",  // an account key: ignored
      d, kToday);
  EXPECT_EQ(d.Get(domain::DomainNotifyDays), 30);
  // The notify-days key sets only the day count; the flag stays false.
  EXPECT_FALSE(d.Get(domain::DomainNotifyBefore));
  EXPECT_EQ(d.Get(domain::DefaultAlias), "postmaster");
  // Of two AdministratorEmail lines, the later one is kept.
  EXPECT_EQ(d.Get(domain::AdminForward), "admin@example.com");
  EXPECT_EQ(d.Get(domain::DiskQuota), 1000);
  EXPECT_TRUE(d.Get(domain::AntiVirusAccess));
  EXPECT_TRUE(d.Get(domain::DomainExpires));
  // Same date rule as for accounts: 46000 plus 5 days, and the expiry flag is set.
  EXPECT_EQ(d.Get(domain::ExpiresOn), 46005.0);
  EXPECT_EQ(d.Get(domain::UnknownUsersType), 2);
}

TEST(AccountDefaults, TheDomainsOwnFileReplacesTheGlobalOne) {
  testing::StoreInstallation inst;
  inst.Write("config/default.ini", "MailboxType=1\r\nMaxMessageSize=100\r\n");
  inst.Write("config/example.com/default.ini", "MaxMessageSize=7\r\n");
  inst.Write("config/staff.tpl", "MaxMessageSize=9\r\n");
  struct Case {
    const char* template_name;
    const char* domain;
    std::string want;
  };
  // The domain folder is matched regardless of case, ".." falls back to the global file, a
  // template replaces both, and a missing template yields empty text rather than the global file.
  const Case cases[] = {
      {"", "", "MailboxType=1\r\nMaxMessageSize=100\r\n"},
      {"", "other.org", "MailboxType=1\r\nMaxMessageSize=100\r\n"},
      {"", "Example.COM", "MaxMessageSize=7\r\n"},
      {"", "..", "MailboxType=1\r\nMaxMessageSize=100\r\n"},  // no folder of its own
      {"staff.tpl", "example.com", "MaxMessageSize=9\r\n"},
      {"missing.tpl", "", ""},
  };
  for (const Case& c : cases) {
    // Labels a failure with the template and domain of the case.
    SCOPED_TRACE(std::string(c.template_name) + "|" + c.domain);
    EXPECT_EQ(ReadAccountDefaults(inst.layout, c.template_name, c.domain, ReadLocalDefaultsFile),
              c.want);
  }
  // With the domain's own file, none of the global keys apply.
  AccountRecord r = testing::UserAccount("joe");
  ApplyAccountDefaults(ReadAccountDefaults(inst.layout, "", "example.com", ReadLocalDefaultsFile),
                       r, kToday);
  // Stays 0 because the global MailboxType=1 is not merged into the domain's file.
  EXPECT_EQ(r.Get(u::AccountType), 0);
  EXPECT_EQ(r.Get(u::MaxMessageSize), 7);
}

}  // namespace
}  // namespace corvanta
