// Wildcards, address syntax, address lists, domain IP shielding and the
// sub-domain map.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/addressing/address_list.h"
#include "store/addressing/address_syntax.h"
#include "store/addressing/wildcard.h"
#include "store/resolution/subdomain_map.h"
#include "support/temp_dir.h"

namespace corvanta {
namespace {

// '*' takes any run, even an empty one, and '?' takes exactly one character. Matching is
// case-sensitive, and a '*' in the text is just a character. "a*bd" against "abcbd" needs the star
// to grow past the first "b". The 255-character cases check that many stars still finish.
TEST(WildcardMatch, Table) {
  const std::string many_a(255, 'a');
  struct Case {
    std::string text, pattern;
    bool expected;
  };
  const Case cases[] = {
      {"anything at all", "*", true},
      {"", "*", true},
      {"", "", true},
      {"a", "", false},
      {"", "?", false},
      {"abc", "a?c", true},
      {"ac", "a?c", false},
      {"mail.example.com", "*.example.com", true},
      {"example.com", "*.example.com", false},
      {"abcbd", "a*bd", true},  // the star has to give back what it took
      {"abcbdx", "a*bd", false},
      {"aXbYc", "a*b*c", true},
      {"ab", "a*b*", true},
      {"abc", "*?", true},
      {"a*b", "a*b", true},
      {"Mail.example.com", "mail.*", false},  // case-sensitive
      {many_a, "*a*a*a*a*a*a*a*b", false},    // many stars, no exponential search
      {many_a + "b", "*a*a*a*a*a*a*a*b", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WildcardMatch(c.text, c.pattern), c.expected) << c.text << " ~ " << c.pattern;
}

// CanonicalAddress takes what follows the last '<', up to '>' if there is one, trimmed of blanks.
// SplitAddress splits that at the first '@'. With no '@', the whole text is the local part and the
// domain comes from the second argument.
TEST(AddressSyntax, CanonicalFormAndSplit) {
  struct Case {
    const char* text;
    const char* canonical;
    const char* local;
    const char* domain;
  };
  const Case cases[] = {
      {"John Doe <John@Example.com>", "John@Example.com", "John", "Example.com"},
      {"  user@host  ", "user@host", "user", "host"},
      {"<a@b> <c@d>", "c@d", "c", "d"},  // the last "<" counts
      {"< spaced@x >", "spaced@x", "spaced", "x"},
      {"<open@x", "open@x", "open", "x"},
      {"postmaster", "postmaster", "postmaster", "primary.test"},  // no at sign: domain 0
      {"\"x\"@y@z", "\"x\"@y@z", "\"x\"", "y@z"},                  // first at sign splits
      {"@only-domain", "@only-domain", "", "only-domain"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CanonicalAddress(c.text), c.canonical) << c.text;
    const AddressParts parts = SplitAddress(c.text, "primary.test");
    EXPECT_EQ(parts.local, c.local) << c.text;
    EXPECT_EQ(parts.domain, c.domain) << c.text;
  }
}

// An address shape is four dot-separated parts, each digits, '*' or a range, optionally followed
// by a /prefix. Three parts, a letter, a leading dot, a trailing blank or a ';' rule it out.
TEST(AddressSyntax, IsAddressShaped) {
  const std::pair<const char*, bool> cases[] = {
      {"10.0.0.1", true},           {"*.*.*.*", true},    {"10.0.0.0/8", true},
      {"172.16-31.*.*", true},      {"1.2.3", false},     {"mail.example.com", false},
      {"10.0.0.a", false},          {".10.0.0.1", false}, {"10.0.0.1 ", false},
      {"10.0.0.1;10.0.0.2", false},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(IsAddressShaped(text), expected) << text;
}

TEST(MatchAddressPattern, Table) {
  struct Case {
    const char* pattern;
    const char* address;
    bool expected;
  };
  const Case cases[] = {
      {"10.*.*.*", "10.1.2.3", true},
      {"10.*.*.*", "11.1.2.3", false},
      {"172.16-31.*.*", "172.20.0.1", true},
      {"172.16-31.*.*", "172.16.0.1", true},
      {"172.16-31.*.*", "172.31.255.255", true},
      {"172.16-31.*.*", "172.32.0.1", false},
      {"172.16-31.*.*", "172.15.0.1", false},
      {"192.168.1.0/24", "192.168.1.255", true},
      {"192.168.1.0/24", "192.168.1.0", true},
      {"192.168.1.0/24", "192.168.2.0", false},
      {"192.168.1.0/24", "192.168.0.255", false},
      {"192.168.1.10/24", "192.168.2.9", true},  // the range starts where written
      {"192.168.1.10/24", "192.168.2.10", false},
      {"192.168.1.10/24", "192.168.1.9", false},
      {"10.0.0.1", "10.0.0.1", true},
      {"10.0.0.1", "10.0.0.10", false},
      {"1*.0.0.1", "1*.0.0.1", true},  // "1*" is no wildcard: literal compare
      {"1*.0.0.1", "10.0.0.1", false},
      {"10.0.0.0/32", "10.0.0.0", true},
      {"10.0.0.0/32", "10.0.0.1", false},
      // The end of a range above 255.255.255.255 does not wrap around.
      {"200.0.0.0/1", "255.255.255.255", true},
      {"200.0.0.0/1", "199.255.255.255", false},
      // Prefixes outside 1..32 and unreadable numbers match nothing.
      {"0.0.0.0/0", "1.2.3.4", false},
      {"10.0.0.0/33", "10.0.0.0", false},
      {"10.0.0.0/x", "10.0.0.0", false},
      {"10.0.0.0/8", "10.x.0.0", false},
      {"10.0.0.0/8", "10.256.0.0", false},
      {"ten.0.0.0/1", "0.0.0.1", false},
      // Range parts that are not numbers refuse instead of passing as 0-0.
      {"10.a-b.*.*", "10.5.0.0", false},
      {"10.1-9.*.*", "10.x.0.0", false},
      {"10.0-99999999999999999999.*.*", "10.5.1.1", true},
      // More than four parts on either side.
      {"10.*.*.*.*", "10.1.2.3", false},
      {"10.*.*.*", "10.1.2.3.4", false},
  };
  // The address comes first and the pattern second, the reverse of the order in the cases.
  for (const Case& c : cases)
    EXPECT_EQ(MatchAddressPattern(c.address, c.pattern), c.expected)
        << c.pattern << " vs " << c.address;
}

// Items are split at ';' and trimmed, and a list that is empty or holds only separators and blanks
// matches nothing.
TEST(MatchAddressList, TrustedListAndEmptyLists) {
  const char* trusted = "127.0.0.1;192.168.*.*;10.*.*.*;172.16-31.*.*";
  EXPECT_TRUE(MatchAddressList(trusted, "127.0.0.1"));
  EXPECT_TRUE(MatchAddressList(trusted, "192.168.5.5"));
  EXPECT_TRUE(MatchAddressList(trusted, "172.16.0.1"));
  EXPECT_FALSE(MatchAddressList(trusted, "172.15.0.1"));
  EXPECT_TRUE(MatchAddressList("  10.0.0.1 ;  10.0.0.2  ", "10.0.0.2"));
  EXPECT_FALSE(MatchAddressList("", "10.0.0.1"));
  EXPECT_FALSE(MatchAddressList("  ; ;", "10.0.0.1"));
}

// Items that are not address-shaped are domain items. Any text up to '@' is dropped, the rest is
// trimmed and handed to the check in list order, and an empty remainder is skipped.
TEST(MatchAddressList, DomainItemsGoToTheCheck) {
  std::vector<std::string> asked;
  const DomainItemCheck check = [&](std::string_view domain, std::string_view address) {
    asked.emplace_back(domain);
    return domain == "example.com" && address == "10.0.0.9";
  };
  EXPECT_TRUE(MatchAddressList("other.test; user@ example.com ", "10.0.0.9", check));
  EXPECT_EQ(asked, (std::vector<std::string>{"other.test", "example.com"}));
  EXPECT_FALSE(MatchAddressList("user@", "10.0.0.9", check));  // empty domain is not asked
  // Without a check (domain IP shielding off) domain items match nothing.
  EXPECT_FALSE(MatchAddressList("example.com;user@example.com", "10.0.0.9"));
}

// Only the first 255 characters count; an entry cut by the limit is left
// out whole rather than read as a shorter, different address.
TEST(MatchAddressList, LimitNeverShortensAnEntry) {
  std::string filler;  // 29 entries of 8 characters, 232 in all
  for (int i = 0; i < 29; ++i) filler += "1.1.1.1;";

  // "10.0.0.12" starts at 247: its first 8 characters fill the limit.
  const std::string crossing = filler + "100.100.100.10;" + "10.0.0.12;";
  ASSERT_EQ(crossing.substr(247, 8), "10.0.0.1");
  // Neither the cut text nor the whole entry matches, while the entry before the cut still does.
  EXPECT_FALSE(MatchAddressList(crossing, "10.0.0.1"));
  EXPECT_FALSE(MatchAddressList(crossing, "10.0.0.12"));
  EXPECT_TRUE(MatchAddressList(crossing, "100.100.100.10"));

  // Exactly 255 characters without a closing ";": the last entry is whole.
  const std::string exact = filler + "100.100.100.1;" + "10.0.0.12";
  // 232 + 14 + 9 = 255, so the last entry ends exactly at the limit and counts whole.
  ASSERT_EQ(exact.size(), 255u);
  EXPECT_TRUE(MatchAddressList(exact, "10.0.0.12"));
  EXPECT_FALSE(MatchAddressList(exact, "10.0.0.1"));
}

// The file has CRLF line ends, a '#' comment line and a blank line, and names example.com twice in
// different case.
class DomainShield : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("domainshield.dat",
               "# which addresses may use which domain\r\n"
               "\r\n"
               "Example.COM = 10.0.0.*\r\n"
               "other.test = 192.168.1.0/24 ; 10.1.1.1 = 10.2.2.2\r\n"
               "example.com = 10.0.1.*\r\n");
  }
  testing::TempDir dir_;
};

TEST_F(DomainShield, FirstLineNamingTheDomainDecides) {
  const std::string config = dir_.Folder();
  EXPECT_TRUE(DomainShieldAllows(config, "unlisted.test", "1.2.3.4"));
  EXPECT_TRUE(DomainShieldAllows(config, "example.com", "10.0.0.9"));
  EXPECT_FALSE(DomainShieldAllows(config, "example.com", "10.0.1.9"));  // later line ignored
  EXPECT_TRUE(DomainShieldAllows(config, "EXAMPLE.com", "10.0.0.9"));
  EXPECT_TRUE(DomainShieldAllows(config, "other.test", "192.168.1.7"));
  EXPECT_TRUE(DomainShieldAllows(config, "other.test", "10.1.1.1"));
  EXPECT_FALSE(DomainShieldAllows(config, "other.test", "10.2.2.2"));  // after a second "="
}

// With no file, or a folder standing in its place, shielding allows every address.
TEST_F(DomainShield, MissingOrUnreadableFileAllows) {
  testing::TempDir empty;
  EXPECT_TRUE(DomainShieldAllows(empty.Folder(), "example.com", "10.9.9.9"));
  empty.Write("domainshield.dat/inside", "");  // a folder where the file should be
  EXPECT_TRUE(DomainShieldAllows(empty.Folder(), "example.com", "10.9.9.9"));
}

// Switched off, the check matches nothing, just like having no check. Switched on, it refuses
// domains the predicate does not call local and asks the file about the rest.
TEST_F(DomainShield, CheckNeedsShieldingALocalDomainAndTheFile) {
  const auto local = [](std::string_view domain) { return domain != "remote.test"; };
  const DomainItemCheck on = DomainShieldCheck(true, local, dir_.Folder());
  const DomainItemCheck off = DomainShieldCheck(false, local, dir_.Folder());
  EXPECT_TRUE(MatchAddressList("example.com", "10.0.0.9", on));
  EXPECT_FALSE(MatchAddressList("example.com", "10.0.1.9", on));  // the file refuses
  EXPECT_FALSE(MatchAddressList("remote.test", "10.0.0.9", on));  // not a local domain
  EXPECT_FALSE(MatchAddressList("example.com", "10.0.0.9", off));
}

// Each line maps a wildcard pattern to a target, and '#' starts a comment anywhere on a line;
// names match without regard to case. Lines lacking '=' or a side give no mapping. The first
// matching line decides, so keep.example.com stops at its self-map before *.example.com is
// reached.
TEST(SubdomainMap, FirstMatchingLineDecides) {
  const char* map =
      "# sub-domains\r\n"
      "*.Sales.Example.COM = example.com   # lower-cased\r\n"
      "keep.example.com = keep.example.com\r\n"
      "*.example.com = example.com\r\n"
      "line without separator\r\n"
      "= nothing\r\n"
      "empty.target =\r\n";
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"a.sales.example.com", "example.com"}, {"A.SALES.example.com", "example.com"},
      {"keep.example.com", std::nullopt},  // maps to itself: search ends unmapped
      {"x.example.com", "example.com"},       {"example.com", std::nullopt},
      {"empty.target", std::nullopt},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(MapSubdomain(map, name), expected) << name;
}

// MapSubdomainFile reads subdomains.dat from the config folder. Without that file nothing maps,
// and bare LF line ends with no blanks around '=' are read too.
TEST(SubdomainMap, ReadsTheConfigFile) {
  testing::TempDir dir;
  EXPECT_EQ(MapSubdomainFile(dir.Folder(), "a.example.com"), std::nullopt);
  dir.Write("subdomains.dat", "*.example.com=example.com\n");
  EXPECT_EQ(MapSubdomainFile(dir.Folder(), "a.example.com"), "example.com");
}

}  // namespace
}  // namespace corvanta
