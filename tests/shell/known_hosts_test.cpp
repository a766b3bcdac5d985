// The known-hosts file shared by the console and corvanta-ctl.

#include "shell/known_hosts.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/temp_dir.h"

namespace corvanta {
namespace {

// Two 64-character strings of hex digits, the form Remember accepts; 64 'G' characters are refused
// below.
const std::string kFirst(64, 'a');
const std::string kSecond(64, 'b');

TEST(KnownHostsTest, RemembersReplacesAndKeepsForeignLines) {
  testing::TempDir dir;
  // The file holds a comment, a line in no known format and another host's entry, and all three
  // must stay byte for byte through later writes.
  const std::string foreign =
      "# servers trusted by hand\n"
      "not a line of ours\n"
      "other.example.com:32000 SHA256:" +
      kSecond + "\n";
  dir.Write("Halvermin/corvanta-known-hosts", foreign);
  const KnownHosts hosts(dir.Native() + "/Halvermin/corvanta-known-hosts");

  EXPECT_FALSE(hosts.Lookup("mail.example.com", 32000));
  ASSERT_TRUE(hosts.Remember("mail.example.com", 32000, kFirst).ok());
  EXPECT_EQ(hosts.Lookup("MAIL.Example.com", 32000), kFirst);  // host without letter case
  EXPECT_FALSE(hosts.Lookup("mail.example.com", 32001));       // the port is part of the key
  EXPECT_EQ(hosts.Lookup("other.example.com", 32000), kSecond);

  ASSERT_TRUE(hosts.Remember("mail.example.com", 32000, kSecond).ok());
  EXPECT_EQ(hosts.Lookup("mail.example.com", 32000), kSecond);
  // Replacing a digest rewrites the host's single "host:port SHA256:digest" line instead of adding
  // a second one, and that line sits after the foreign lines.
  EXPECT_EQ(dir.Read("Halvermin/corvanta-known-hosts"),
            foreign + "mail.example.com:32000 SHA256:" + kSecond + "\n");

  struct stat info {};
  ASSERT_EQ(::stat(hosts.File().c_str(), &info), 0);
  // The file is left readable and writable by its owner only.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(KnownHostsTest, CreatesTheFoldersAndKeysIPv6InBrackets) {
  testing::TempDir dir;
  // With a configuration folder and no home, the file lands under <config>/Halvermin, and Remember
  // creates the missing folders.
  const KnownHosts hosts(DefaultKnownHostsFile((dir.Native() + "/config").c_str(), nullptr));
  ASSERT_TRUE(hosts.Remember("::1", 32000, kFirst).ok());
  EXPECT_EQ(hosts.Lookup("::1", 32000), kFirst);
  // An IPv6 host is written in brackets, so its colons stay apart from the ':' before the port.
  EXPECT_EQ(dir.Read("config/Halvermin/corvanta-known-hosts"),
            "[::1]:32000 SHA256:" + kFirst + "\n");
}

TEST(KnownHostsTest, RefusesWhatIsNotADigestAndAnUnreadableFile) {
  testing::TempDir dir;
  const KnownHosts hosts(dir.Native() + "/known");
  EXPECT_FALSE(hosts.Remember("h", 1, "abc").ok());
  EXPECT_FALSE(hosts.Remember("h", 1, std::string(64, 'G')).ok());

  ASSERT_EQ(::mkdir((dir.Native() + "/folder").c_str(), 0700), 0);
  // A folder at the file's path makes Lookup return nothing and fill the error text, and makes
  // Remember fail.
  const KnownHosts folder(dir.Native() + "/folder");  // a folder where the file should be
  std::string error;
  EXPECT_FALSE(folder.Lookup("h", 1, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(folder.Remember("h", 1, kFirst).ok());
}

TEST(KnownHostsTest, DefaultFileFollowsTheUsersConfigurationFolder) {
  EXPECT_EQ(DefaultKnownHostsFile("/x/cfg", "/home/u"), "/x/cfg/Halvermin/corvanta-known-hosts");
  EXPECT_EQ(DefaultKnownHostsFile(nullptr, "/home/u"),
            "/home/u/.config/Halvermin/corvanta-known-hosts");
  // A relative configuration folder is ignored in favour of <home>/.config; with neither folder
  // the result is empty.
  EXPECT_EQ(DefaultKnownHostsFile("relative", "/home/u"),
            "/home/u/.config/Halvermin/corvanta-known-hosts");
  EXPECT_EQ(DefaultKnownHostsFile(nullptr, nullptr), "");
}

}  // namespace
}  // namespace corvanta
