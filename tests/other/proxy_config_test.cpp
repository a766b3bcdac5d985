// "proxy.cfg": the exact file written, what the reader takes, and the
// page's shown forms.

#include "other/proxy_config.h"

#include <gtest/gtest.h>

#include "support/mutation.h"

namespace corvanta::testing {
namespace {

// Checks that WriteProxyConfig gives fifteen key=value lines with CR LF in a fixed order, and that
// ReadProxyConfig restores every field from that text. Further tests cover how the reader treats
// letter case, missing values, comment markers and long values, and how the page turns stored
// lists into shown ones and back.
TEST(ProxyConfigTest, WritesTheFifteenKeysInOrder) {
  TProxyConfig config;
  config.Active = true;
  config.LoggingPath = "c:\\logs\\";
  // The "#" in the users list is doubled to "##" when written, so the reader's cut at a comment
  // marker does not shorten the value.
  config.Users = "joe:pa#ss;ann:x";
  config.DayLogging = 1;
  config.DeleteLogs = 7;
  EXPECT_EQ(WriteProxyConfig(config),
            "Active=1\r\nLogging=0\r\nLogging_Path=c:\\logs\\\r\nParent_Proxy=\r\n"
            "Filter_File=proxyfilter.dat\r\nTunnel_Filter_File=proxytunnelfilter.dat\r\n"
            "Authenticate=0\r\nUsers=joe:pa##ss;ann:x\r\nDayLogging=1\r\nDeleteLogs=7\r\n"
            "CommonLog=0\r\nAntivirus=0\r\nAntivirusSize=8192\r\nAntivirusPercentage=50\r\n"
            "AntivirusBypass=.gif;.jpg;.png\r\n");
}

// Values holding "#" and "##" only come back equal if the reader undoes the doubling the writer
// applies.
TEST(ProxyConfigTest, EveryValueRoundTripsIncludingCommentMarkers) {
  TProxyConfig config;
  config.Active = config.Logging = config.Authenticate = config.Antivirus = true;
  config.LoggingPath = "d:\\proxy#logs\\";
  config.ParentProxy = "parent:8080";
  config.FilterFile = "f.dat";
  config.TunnelFilterFile = "t.dat";
  config.Users = "a:#1;b:##";
  config.DayLogging = config.CommonLog = 1;
  config.DeleteLogs = 30;
  config.AntivirusSize = 1;
  config.AntivirusPercentage = 99;
  config.AntivirusBypass = ".exe";
  EXPECT_EQ(ReadProxyConfig(WriteProxyConfig(config)), config);
}

TEST(ProxyConfigTest, ReaderCases) {
  struct Case {
    const char* text;
    TProxyConfig (*expected)();
  };
  const Case cases[] = {
      // Every read starts from the defaults.
      {"", [] { return TProxyConfig{}; }},
      {"Logging=1\r\n",
       [] {
         TProxyConfig c;
         c.Logging = true;
         return c;
       }},
      // Only "1" is true; keys in any case and order; a value cut at "#".
      {"active=yes\nPARENT_PROXY= p # comment\r\nDeleteLogs=12days\r\n",
       [] {
         // "active=yes" leaves Active false, " p # comment" is cut at "#" and trimmed to "p", and
         // "12days" gives its leading 12.
         TProxyConfig c;
         c.ParentProxy = "p";
         c.DeleteLogs = 12;
         return c;
       }},
      // A key without "=" or with "=" last gives an empty value.
      {"Filter_File=\r\nUsers\r\nAntivirusBypass=;.a;.b;\r\n",
       [] {
         TProxyConfig c;
         // An empty Filter_File value replaces the default file name, while a bare "Users" line
         // leaves Users as it was.
         c.FilterFile = "";
         c.AntivirusBypass = ";.a;.b;";
         return c;
       }},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadProxyConfig(c.text), c.expected()) << c.text;
  // Parent_Proxy is cut to 255 characters, while Users keeps all 300.
  EXPECT_EQ(ReadProxyConfig("Parent_Proxy=" + std::string(300, 'x')).ParentProxy.size(), 255u);
  EXPECT_EQ(ReadProxyConfig("Users=" + std::string(300, 'x')).Users.size(), 300u);
}

TEST(ProxyConfigTest, ShownForms) {
  // Leading and trailing ";" are dropped for display, yet a list made only of ";;" comes back
  // unchanged.
  EXPECT_EQ(ProxyBypassShown(";.gif;.jpg;"), ".gif;.jpg");
  EXPECT_EQ(ProxyBypassShown(";;"), ";;");
  EXPECT_EQ(ProxyUsersShown("a:1;b:2"), "a:1\r\nb:2");
  // Lines are trimmed and may end in CR LF or LF; they are joined with ";" and the empty end after
  // the last break is dropped.
  EXPECT_EQ(ProxyUsersStored("  a:1\r\nb:2\nc:3\r\n"), "a:1;b:2;c:3");
}

TEST(ProxyConfigTest, DamagedFilesNeverCrash) {
  TProxyConfig config;
  config.Users = "u:p";
  const std::string sample = WriteProxyConfig(config);
  ForEachBitFlip(sample, [](std::string_view text) { (void)ReadProxyConfig(text); });
  ForEachTruncation(sample, [](std::string_view text) { (void)ReadProxyConfig(text); });
}

}  // namespace
}  // namespace corvanta::testing
