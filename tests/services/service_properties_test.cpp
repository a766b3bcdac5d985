// The service properties without widgets: the fields of each kind, their
// load and store, and "servicebind.dat" byte for byte.

#include <gtest/gtest.h>

#include "services/service_properties.h"
#include "support/mutation.h"

namespace corvanta {
namespace {

namespace sf = settings_fields;

TEST(ServicePropertiesTest, EachKindLoadsAndStoresItsOwnFields) {
  SettingsRecord record;
  record.Set(sf::SMTPPort, std::uint16_t{25});
  record.Set(sf::SMTPSSLPort, std::uint16_t{465});
  record.Set(sf::SMTPSecondPort, std::uint16_t{587});
  record.Set(sf::SMTPAccessGrant, true);
  record.Set(sf::SMTPAccessList, "10.0.0.*");
  record.Set(sf::SMTPThreadCache, 7);
  record.Set(sf::SMTPMaxOut, 11);
  record.Set(sf::SMTPMaxIn, 12);
  record.Set(sf::SMTPLogging, std::uint8_t{2});
  record.Set(sf::SMTPTrafficLogOff, true);
  record.Set(sf::BindToIPs, true);
  record.Set(sf::BindIPs, "1.2.3.4;5.6.7.8");
  record.Set(sf::FirewallActive, true);

  ServiceProperties smtp = LoadServiceProperties(record, ServiceKind::SMTP);
  EXPECT_EQ(smtp.port, "25");
  EXPECT_EQ(smtp.ssl_port, "465");
  EXPECT_EQ(smtp.second_port, "587");
  EXPECT_TRUE(smtp.has_second_port);
  EXPECT_TRUE(smtp.grant);
  EXPECT_EQ(smtp.access_list, "10.0.0.*");
  EXPECT_EQ(smtp.thread_cache, "7");
  EXPECT_EQ(smtp.max_out, "11");
  EXPECT_EQ(smtp.max_in, "12");
  EXPECT_FALSE(smtp.debug_logging);
  EXPECT_TRUE(smtp.summary_logging);
  EXPECT_FALSE(smtp.traffic_active);
  EXPECT_TRUE(smtp.bind_to_ips);
  EXPECT_EQ(smtp.bind_ips, "1.2.3.4;5.6.7.8");
  EXPECT_TRUE(smtp.firewall_active);

  // Unchanged texts store the same bytes.
  SettingsRecord copy = record;
  ASSERT_TRUE(StoreServiceProperties(smtp, ServiceKind::SMTP, copy).ok());
  EXPECT_EQ(copy.bytes, record.bytes);

  // The Control kind has no outgoing limit: its "0" is shown and ignored;
  // its thread cache is 16-bit.
  record.Set(sf::ControlThreadCache, std::uint16_t{40});
  ServiceProperties control = LoadServiceProperties(record, ServiceKind::Control);
  EXPECT_EQ(control.max_out, "0");
  EXPECT_EQ(control.thread_cache, "40");
  EXPECT_FALSE(control.has_second_port);
  control.max_out = "99";
  control.thread_cache = "70000";
  ASSERT_TRUE(StoreServiceProperties(control, ServiceKind::Control, record).ok());
  EXPECT_EQ(record.Get(sf::SMTPMaxOut), 11);
  EXPECT_EQ(record.Get(sf::POP3MaxOut), 0);
  EXPECT_EQ(record.Get(sf::ControlThreadCache), 65535) << "kept within the field, never wrapped";

  // GroupWare shows no SSL port; LDAP is always "Active" and has no tags.
  EXPECT_FALSE(LoadServiceProperties(record, ServiceKind::GroupWare).has_ssl_port);
  EXPECT_TRUE(LoadServiceProperties(record, ServiceKind::LDAP).traffic_active);
  EXPECT_EQ(FindServicePropertyFields(ServiceKind::AntiVirus), nullptr);
}

TEST(ServicePropertiesTest, ImapWritesTheSharedPop3RuleAndLimits) {
  SettingsRecord record;
  ServiceProperties imap = LoadServiceProperties(record, ServiceKind::IMAP);
  imap.port = "143";
  imap.access_list = "192.168.*";
  imap.grant = true;
  imap.thread_cache = "5";
  imap.max_out = "6";
  imap.max_in = "7";
  imap.debug_logging = imap.summary_logging = true;
  ASSERT_TRUE(StoreServiceProperties(imap, ServiceKind::IMAP, record).ok());
  EXPECT_EQ(record.Get(sf::IMAPPort), 143);
  EXPECT_EQ(record.Get(sf::IMAPMaxIn), 7);
  EXPECT_EQ(record.Get(sf::POP3MaxIn), 0);
  EXPECT_EQ(record.Get(sf::IMAPLogging), 3);
  const ServiceProperties pop3 = LoadServiceProperties(record, ServiceKind::POP3);
  EXPECT_EQ(pop3.access_list, "192.168.*");
  EXPECT_TRUE(pop3.grant);
  EXPECT_EQ(pop3.thread_cache, "5");
  EXPECT_EQ(pop3.max_out, "6");
}

TEST(ServicePropertiesTest, PortsAboveTheRangeAreRefusedAndNothingIsStored) {
  struct Case {
    std::string port, ssl, second;
    const char* refused;  // "" = accepted
  };
  const Case cases[] = {
      {"65535", "0", "0", ""},
      {"65536", "0", "0", "PortEdit"},
      {"25", "70000", "0", "SSLPortEdit"},
      {"25", "465", "99999", "SecondPortEdit"},
      {"-1", "0", "0", "PortEdit"},
      {"abc", "", "", ""},  // no digits: 0, as the edits always read
  };
  for (const Case& c : cases) {
    SettingsRecord record;
    record.Set(sf::SMTPPort, std::uint16_t{25});
    ServiceProperties p = LoadServiceProperties(record, ServiceKind::SMTP);
    p.port = c.port;
    p.ssl_port = c.ssl;
    p.second_port = c.second;
    p.max_in = "123";
    const PropertiesCheck check = StoreServiceProperties(p, ServiceKind::SMTP, record);
    EXPECT_EQ(check.field, c.refused) << c.port << "/" << c.ssl << "/" << c.second;
    EXPECT_EQ(record.Get(sf::SMTPMaxIn), check.ok() ? 123 : 0) << c.port;
    if (!check.ok()) {
      EXPECT_EQ(record.Get(sf::SMTPPort), 25);
    }
  }
  // The second port of a kind without one is not looked at.
  ServiceProperties pop3;
  pop3.second_port = "99999";
  EXPECT_TRUE(CheckServiceProperties(pop3, ServiceKind::POP3).ok());
}

constexpr char kBindFile[] =
    "# bindings\r\n"
    "SMTP;1.2.3.4;25;\r\n"
    "POP3 ; 1.2.3.4 ; 110 ; // cert next time\r\n"
    "\r\n"
    "smtp;9.9.9.9;25;\r\n"
    "SMTPSSL;  5.6.7.8  ;465;c:\\cert   file.pem\r\n"
    "Unknown;x;y;z\r\n"
    "IMAPSSL;1.1.1.1;993;\r\n";

TEST(ServiceBindingsTest, ParsesTheKindsLinesAndKeepsEveryOtherLineVerbatim) {
  const ServiceBindings smtp = ParseServiceBindings(kBindFile, ServiceKind::SMTP);
  ASSERT_EQ(smtp.entries.size(), 2u);
  EXPECT_EQ(smtp.entries[0], (TIPObject{"1.2.3.4", "25", "", false}));
  EXPECT_EQ(smtp.entries[1], (TIPObject{"5.6.7.8", "465", "c:\\cert file.pem", true}));
  EXPECT_EQ(smtp.other_lines, (std::vector<std::string>{
                                  "# bindings", "POP3 ; 1.2.3.4 ; 110 ; // cert next time", "",
                                  "smtp;9.9.9.9;25;", "Unknown;x;y;z", "IMAPSSL;1.1.1.1;993;"}));
  const ServiceBindings pop3 = ParseServiceBindings(kBindFile, ServiceKind::POP3);
  ASSERT_EQ(pop3.entries.size(), 1u);
  EXPECT_EQ(pop3.entries[0], (TIPObject{"1.2.3.4", "110", "", false}));
  EXPECT_TRUE(ParseServiceBindings(kBindFile, ServiceKind::LDAP).entries.empty());
  EXPECT_TRUE(ParseServiceBindings(kBindFile, ServiceKind::GroupWare).entries.empty());

  // Saving SMTP with one new SSL binding: every other line stays as it
  // was, comments and the inner blank line included; SMTP's lines go to
  // the end.
  ServiceBindings edited = smtp;
  edited.entries = {{"10.0.0.1", "2525", "cert.pem", true}};
  EXPECT_EQ(ComposeServiceBindings(edited, ServiceKind::SMTP),
            "# bindings\r\n"
            "POP3 ; 1.2.3.4 ; 110 ; // cert next time\r\n"
            "\r\n"
            "smtp;9.9.9.9;25;\r\n"
            "Unknown;x;y;z\r\n"
            "IMAPSSL;1.1.1.1;993;\r\n"
            "SMTPSSL;10.0.0.1;2525;cert.pem\r\n");
  // Load and save without a change keeps the other services' bytes.
  const std::string resaved = ComposeServiceBindings(smtp, ServiceKind::SMTP);
  EXPECT_EQ(ParseServiceBindings(resaved, ServiceKind::SMTP).entries, smtp.entries);
  EXPECT_EQ(ParseServiceBindings(resaved, ServiceKind::POP3).entries, pop3.entries);
  // GroupWare has no SSL tag: its SSL flag writes the plain tag.
  ServiceBindings gw;
  gw.entries = {{"1.1.1.1", "80", "", true}};
  EXPECT_EQ(ComposeServiceBindings(gw, ServiceKind::GroupWare), "GW;1.1.1.1;80;\r\n");
}

TEST(ServiceBindingsTest, EdgesOfTheFile) {
  // Deleting the last binding of the last service leaves a single CR LF.
  ServiceBindings only =
      ParseServiceBindings("IM;1.2.3.4;5222;\r\n", ServiceKind::InstantMessaging);
  ASSERT_EQ(only.entries.size(), 1u);
  only.entries.clear();
  EXPECT_EQ(ComposeServiceBindings(only, ServiceKind::InstantMessaging), "\r\n");
  // Blank lines at the ends go; LF-only lines come back with CR LF.
  ServiceBindings lf = ParseServiceBindings("\n\nControl;a;1;\nGW;b;2;\n\n", ServiceKind::Control);
  EXPECT_EQ(ComposeServiceBindings(lf, ServiceKind::Control), "GW;b;2;\r\nControl;a;1;\r\n");
  // A field holding a separator or a line break cannot split the binding.
  ServiceBindings odd;
  odd.entries = {{"1.2.3.4;evil", "25\r\nSMTP;6.6.6.6;25", "", false}};
  const std::string text = ComposeServiceBindings(odd, ServiceKind::SMTP);
  EXPECT_EQ(text, "SMTP;1.2.3.4 evil;25  SMTP 6.6.6.6 25;\r\n");
  EXPECT_EQ(ParseServiceBindings(text, ServiceKind::SMTP).entries.size(), 1u);
  // A missing file is an empty one.
  EXPECT_EQ(ComposeServiceBindings(ParseServiceBindings("", ServiceKind::SMTP), ServiceKind::SMTP),
            "\r\n");
}

TEST(ServiceBindingsTest, DamagedTextNeverBreaksTheParser) {
  const std::string sample = kBindFile;
  const auto visit = [](std::string_view mutated) {
    for (ServiceKind kind : {ServiceKind::SMTP, ServiceKind::IMAP, ServiceKind::LDAP}) {
      const ServiceBindings parsed = ParseServiceBindings(mutated, kind);
      const std::string text = ComposeServiceBindings(parsed, kind);
      ASSERT_TRUE(text.ends_with("\r\n"));
    }
  };
  testing::ForEachBitFlip(sample, visit);
  testing::ForEachTruncation(sample, visit);
}

}  // namespace
}  // namespace corvanta
