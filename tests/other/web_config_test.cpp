// "webserver.cfg": exact bytes of the writer, round trips, what the reader
// keeps, and damaged files.

#include "other/web_config.h"
#include "store/text_conventions.h"

#include <gtest/gtest.h>

#include "platform/base64.h"
#include "support/mutation.h"

namespace corvanta::testing {
namespace {

// Builds the expected webserver.cfg text from pieces. kMimeBlock is the MIME section a fresh site
// writes, SiteSettings gives the keys of one site, and Sections gives the run of sections after
// them. The exact-bytes test uses them to show that the first site's settings sit in the file's
// own [Settings], while each further host is one [Virtual-Host] line "name=path|" followed by the
// Base64 of its own block. Other tests round-trip every setting and list, check what the reader
// keeps or changes, host lookup by name, comment-marker escaping, and damaged input.
constexpr std::string_view kMimeBlock =
    "\r\n[MIME]\r\n.html=text/html\r\n.htm=text/html\r\n.txt=text/plain\r\n.gif=image/gif\r\n"
    ".jpg=image/jpeg\r\n.js=application/x-javascript\r\n.css=text/css\r\n"
    ".wml=text/vnd.wap.wml\r\n.wmls=text/vnd.wap.wmlscript\r\n.wbmp=image/vnd.wap.wbmp\r\n";

std::string SiteSettings(std::string_view use_global, std::string_view description) {
  // Keys with an empty value, LoggingPath and Description, are written without "=".
  return "NoKeepOpenHTTP=0\r\nNoScripts=0\r\nLogging=0\r\nLoggingPath\r\nExpireMode=0\r\n"
         "ExpireMins=0\r\nUseGlobal=" +
         std::string(use_global) + "\r\nDescription" +
         (description.empty() ? "" : "=" + std::string(description)) +
         "\r\nAuthMode=0\r\nAuthAdmin=0\r\nAuthDomainAdmin=0\r\nAuthUser=0\r\n";
}

std::string Sections(std::string_view virtual_host, std::string_view aliases = {}) {
  return "\r\n[Virtual-Host]\r\n" + std::string(virtual_host) +
         "\r\n[Filter]\r\n\r\n[Headers]\r\n\r\n[Redirect]\r\n" + std::string(kMimeBlock) +
         "\r\n[Default]\r\n\r\n[Alias]\r\n" + std::string(aliases) +
         "\r\n[Auth-Users]\r\n\r\n[IP-Restriction]\r\n\r\n[Errors]\r\n\r\n";
}

TWebConfig TwoSites() {
  TWebConfig config;
  TWebHost site = TWebHost::Fresh();
  site.DefaultPath = "c:\\www\\";
  // The first site's virtual directory "docs\old" is written as "/docs/old=".
  site.VirtualDirs.push_back({"docs\\old", "d:\\old\\"});
  // The first host added is the default one and cannot be removed later.
  config.Add(site);
  TWebHost shop = TWebHost::Fresh();
  shop.Name = "shop.example.com";
  shop.Description = "Shop";
  shop.DefaultPath = "c:\\shop\\";
  shop.Aliases.push_back({"img\\", "c:\\img\\"});
  shop.VirtualDirs.push_back({"cgi", "c:\\cgi\\"});
  config.Add(shop);
  return config;
}

TEST(WebConfigTest, WritesTheExactFile) {
  const std::string shop_block =
      "[Settings]\r\n" + SiteSettings("0", "Shop") +
      Sections("shop.example.com/cgi=c:\\cgi\\\r\n", "img\\=c:\\img\\\r\n");
  const std::string expected =
      "[Settings]\r\nRestart_ISAPI=20000\r\nHTTP10=0\r\nDefaultPath=c:\\www\\\r\n" +
      SiteSettings("0", "") +
      Sections("/docs/old=d:\\old\\\r\nshop.example.com=c:\\shop\\|" + Base64Encode(shop_block) +
               "\r\n");
  const TWebConfig config = TwoSites();
  const std::string text = WriteWebConfig(config);
  EXPECT_EQ(text, expected);

  // Read back: the same sites (virtual directories of the host included),
  // and the same bytes again.
  const TWebConfig read = ReadWebConfig(text);
  ASSERT_EQ(read.Hosts().size(), 2u);
  EXPECT_EQ(read.Host(0), config.Host(0));
  EXPECT_EQ(read.Host(1), config.Host(1));
  EXPECT_EQ(WriteWebConfig(read), text);
}

TEST(WebConfigTest, EverySettingAndListRoundTrips) {
  TWebConfig config;
  config.RestartISAPI = 5;
  config.HTTP10 = true;
  TWebHost site = TWebHost::Fresh();
  site.NoKeepOpenHTTP = site.Logging = site.NoScripts = true;
  site.LoggingPath = "c:\\logs\\w3c #1.log";
  site.ExpireMode = 2;
  site.ExpireMins = 90;
  site.AuthMode = 1;
  site.AuthAdmin = site.AuthDomainAdmin = site.AuthUser = true;
  // The password holds "#", "//" and "=", all of which must survive the writer's escaping and the
  // reader's split at the first "=".
  site.AuthUsers = {{"joe", "p#ss// word==x"}};
  site.Filters = {{".php", "c:\\php\\php.exe", "-q"}, {".pl", "perl.exe", ""}};
  site.Documents = {"index.html", "default.htm"};
  site.SetMimeType(".svg", "image/svg+xml");
  // A new extension is added, while an existing one keeps its place with the new type.
  site.SetMimeType(".txt", "text/x-plain");
  site.Headers = {"X-Frame-Options: DENY", "X-Note: a # b"};
  site.Redirects = {{"/old", "http://example.com/new?a=1&b=2"}};
  site.Errors = {{"404", 2, "http://example.com/missing;x"}, {"500", 1, "c:\\e.htm"}};
  site.IPRestrictions = {{"10.0.0.*", 1}, {"*", 0}};
  config.Add(site);
  TWebHost plain = TWebHost::Fresh();
  plain.Name = "plain";
  plain.UseGlobal = true;
  config.Add(plain);

  const std::string text = WriteWebConfig(config);
  const TWebConfig read = ReadWebConfig(text);
  EXPECT_EQ(read.RestartISAPI, 5);
  EXPECT_TRUE(read.HTTP10);
  ASSERT_EQ(read.Hosts().size(), 2u);
  EXPECT_EQ(read.Host(0), config.Host(0));
  EXPECT_EQ(read.Host(1), config.Host(1));
  // ".txt" is the third entry of kMimeBlock, so its replaced value stays at index 2.
  EXPECT_EQ(read.Host(0).MimeTypes[2].value, "text/x-plain");  // replaced in place
  EXPECT_EQ(WriteWebConfig(read), text);
}

TEST(WebConfigTest, KeepsWhatItDoesNotUnderstand) {
  // Lower-case "[settings]", unknown keys, comments and an unknown section are all hand-written.
  const std::string text =
      "; hand-made\r\n"
      "[settings]\r\nLogging=1\r\nFutureKey=7\r\n; note\r\n\r\n"
      "[MIME]\r\n.md=text/markdown\r\n\r\n"
      "[Custom]\r\nalpha=1\r\n# comment\r\n\r\n"
      "[Alias]\r\nnovalue\r\n";
  const TWebConfig read = ReadWebConfig(text);
  // A file with no [Virtual-Host] lines still gives the default host.
  ASSERT_EQ(read.Hosts().size(), 1u);
  EXPECT_TRUE(read.Host(0).Logging);
  const std::string written = WriteWebConfig(read);
  // Every piece the reader does not use must still be found in the rewrite.
  for (const char* line :
       {"; hand-made\r\n", "FutureKey=7\r\n", "; note\r\n", "[Custom]\r\nalpha=1\r\n# comment\r\n",
        ".md=text/markdown\r\n", "[Alias]\r\nnovalue\r\n"})
    EXPECT_NE(written.find(line), std::string::npos) << line;
  // Once written by the console, the file stays byte for byte.
  EXPECT_EQ(WriteWebConfig(ReadWebConfig(written)), written);
}

struct ReadCase {
  const char* name;
  std::string text;
  void (*check)(const TWebConfig&);
};

TEST(WebConfigTest, ReaderCases) {
  const ReadCase cases[] = {
      {"a value keeps everything after the first =", "[Redirect]\r\n/a = http://x/?q=1&r=2 \r\n",
       [](const TWebConfig& c) {
         // The value is trimmed and keeps its later "=" signs.
         EXPECT_EQ(c.Host(0).Redirects.at(0).value, "http://x/?q=1&r=2");
       }},
      {"a last line without a line feed is read", "[Settings]\r\nLogging=1",
       [](const TWebConfig& c) { EXPECT_TRUE(c.Host(0).Logging); }},
      {"HTTP10 only for 1; Restart_ISAPI defaults to 20000", "[Settings]\nHTTP10=yes\n",
       [](const TWebConfig& c) {
         // "yes" does not count as 1, and the missing Restart_ISAPI gives 20000.
         EXPECT_FALSE(c.HTTP10);
         EXPECT_EQ(c.RestartISAPI, 20000);
       }},
      {"keys and sections in any letter case, lists in lower case",
       "[ALIAS]\nScripts/=/Web/Cgi\n\n[filter]\n.PHP=C:\\PHP.EXE|-Q\n\n[DEFAULT]\nIndex.HTML\n",
       [](const TWebConfig& c) {
         // Alias keys are lower-cased and their "/" become "\"; both sides get a trailing "\", and
         // only the key loses its letter case.
         EXPECT_EQ(c.Host(0).Aliases.at(0), (TWebPair{"scripts\\", "\\Web\\Cgi\\"}));
         EXPECT_EQ(c.Host(0).Filters.at(0), (TWebFilter{".php", "c:\\php.exe", "-q"}));
         EXPECT_EQ(c.Host(0).Documents.at(0), "index.html");
       }},
      {"an empty host block means the default settings",
       "[Virtual-Host]\r\nbare.example=c:\\bare\\|\r\n",
       [](const TWebConfig& c) {
         ASSERT_EQ(c.Hosts().size(), 2u);
         // "name=path|" with nothing after the "|" gives a host using the global settings with
         // that path.
         EXPECT_TRUE(c.Host(1).UseGlobal);
         EXPECT_EQ(c.Host(1).DefaultPath, "c:\\bare\\");
       }},
      {"a damaged host block is kept as its line", "[Virtual-Host]\r\nbad=c:\\|!!!\r\n",
       [](const TWebConfig& c) {
         // A block that is not Base64 gives no host, and its line is written back unchanged.
         EXPECT_EQ(c.Hosts().size(), 1u);
         EXPECT_NE(WriteWebConfig(c).find("bad=c:\\|!!!\r\n"), std::string::npos);
       }},
      {"comment markers are removed from values", "[Auth-Users]\r\nann=secret # old\r\n",
       [](const TWebConfig& c) { EXPECT_EQ(c.Host(0).AuthUsers.at(0).value, "secret"); }},
  };
  for (const ReadCase& test : cases) {
    // Each case's name is attached to any failure its check reports.
    SCOPED_TRACE(test.name);
    test.check(ReadWebConfig(test.text));
  }
}

TEST(WebConfigTest, HostsAreFoundByNameWithoutPort) {
  TWebConfig config = TwoSites();
  // The empty name finds the default host, a port after ":" is ignored, and a name must match in
  // letter case.
  EXPECT_EQ(config.FindHost(""), 0);
  EXPECT_EQ(config.FindHost("shop.example.com:8080"), 1);
  EXPECT_EQ(config.FindHost("SHOP.example.com"), -1);
  TWebHost renamed = config.Host(1);
  renamed.Name = "store.example.com";
  config.Replace(1, renamed);
  EXPECT_EQ(config.FindHost("shop.example.com"), -1);
  EXPECT_EQ(config.FindHost("store.example.com"), 1);
  // The default host at index 0 cannot be removed, and a removed host is no longer found.
  EXPECT_FALSE(config.Remove(0));
  EXPECT_TRUE(config.Remove(1));
  EXPECT_EQ(config.FindHost("store.example.com"), -1);
  // The default host is captioned "[Default]".
  EXPECT_EQ(WebHostCaption(config, 0), "[Default]");
}

TEST(WebConfigTest, CommentMarkersAreEscaped) {
  for (std::string_view value : {"#", "a##b", "// x", "/// x", "x// // y", "a//b", "/ // #"}) {
    SCOPED_TRACE(value);
    const std::string line = "k=" + EscapeCommentMarkers(value);
    TWebConfig config;
    TWebHost site = TWebHost::Fresh();
    site.AuthUsers = {{"k", std::string(value)}};
    config.Add(site);
    // Each value must come back unchanged after writing and reading, whatever run of "#" or "/" it
    // holds.
    EXPECT_EQ(ReadWebConfig(WriteWebConfig(config)).Host(0).AuthUsers.at(0).value, value);
  }
}

TEST(WebConfigTest, DamagedFilesNeverCrash) {
  const std::string sample = WriteWebConfig(TwoSites());
  const auto check = [](std::string_view text) {
    const TWebConfig read = ReadWebConfig(text);
    // Every damaged copy must still give at least the default host.
    ASSERT_FALSE(read.Empty());
    (void)WriteWebConfig(read);
  };
  ForEachTruncation(sample, check);
  ForEachBitFlip(sample.substr(0, 160), check);
  // 65536 "[" characters and a text of NUL bytes, "=" and "|" test odd input beyond the
  // truncations and bit flips.
  check(std::string(1 << 16, '['));
  check(std::string("\0\0=\0|\n", 6));
}

}  // namespace
}  // namespace corvanta::testing
