// "ftpserver.cfg": exact bytes of the writer, what the reader fills in and
// keeps, and damaged documents.

#include "other/ftp_config.h"

#include <gtest/gtest.h>

#include "support/mutation.h"

namespace corvanta::testing {
namespace {

// Builds one site with every list filled and with characters the writer must escape. The tests
// compare WriteFtpConfig's exact output with it, read that output back with ReadFtpConfig, and
// write it again. Other tests give the reader hand-made documents to check the defaults it fills
// in and the unknown elements and attributes it carries into the next write. Truncated and
// bit-flipped copies are read and rewritten to show damaged input causes no crash.
TFTPConfig OneSite() {
  TFTPService site;
  site.Name = "main";
  site.Path = "c:\\ftp\\";
  // The "&", "<" and ">" come out as &amp;, &lt; and &gt; in the expected text, while the CR LF
  // inside the welcome stays as written.
  site.Welcome = "Hello & <welcome>\r\nline two";
  site.BindIPs = {"10.0.0.1"};
  site.Aliases = {{"pub", "d:\\pub\\"}};
  site.IPAccess = {{"10.*", 1}};
  TFTPSync sync;
  sync.Description = "mirror";
  sync.Server = "ftp.example.com";
  // The seven days run Sunday to Saturday, matching the SU to SA attributes of the expected
  // SCHEDULE, so SU and SA are written as '0'.
  sync.Days = {false, true, true, true, true, true, false};
  sync.ScheduleType = 1;
  sync.AtHour = 7;
  sync.AtMinute = 5;
  site.Syncs = {sync};
  TFTPAccess user;
  user.User = "joe";
  // Both quote characters are turned into entities in the PASS element: p&apos;w&quot;d.
  user.Pass = "p'w\"d";
  TFTPPermission permission;
  permission.Path = "/in";
  // Only READ and LIST are set, so they are the only flags written as '1' in the permission ITEM.
  permission.Flags[kFtpRead] = permission.Flags[kFtpList] = true;
  user.Permissions = {permission};
  site.Users = {user};
  return TFTPConfig{{site}, {}};
}

TEST(FtpConfigTest, WritesTheExactFile) {
  const std::string expected =
      "<FTP><HOST><NAME>main</NAME>\r\n<DESCRIPTION/>\r\n<PATH>c:\\ftp\\</PATH>\r\n"
      "<WELCOME>Hello &amp; &lt;welcome&gt;\r\nline two</WELCOME>\r\n<MAXUSERS>0</MAXUSERS>\r\n"
      "<PASSIVERANGEFROM>4048</PASSIVERANGEFROM>\r\n<PASSIVERANGETO>5191</PASSIVERANGETO>\r\n"
      "<LOGGING>0</LOGGING>\r\n<LOGGINGPATH/>\r\n<IP><ITEM>10.0.0.1</ITEM>\r\n</IP>\r\n"
      "<ALIAS><ITEM SOURCE='pub' DEST='d:\\pub\\'/>\r\n</ALIAS>\r\n"
      "<IPACCESS><ITEM IP='10.*' IPMODE='1'/>\r\n</IPACCESS>\r\n"
      "<SYNC><ITEM><DESCRIPTION>mirror</DESCRIPTION>\r\n"
      "<SOURCE TYPE='0' SERVER='ftp.example.com' RECURSIVE='1'/>\r\n<DESTINATION/>\r\n"
      "<SCHEDULE SU='0' MO='1' TU='1' WE='1' TH='1' FR='1' SA='0' EVERY='1' TYPE='1' "
      "AT='7:5'/>\r\n</ITEM>\r\n</SYNC>\r\n"
      "<ACCESS><ITEM><USER>joe</USER>\r\n<NAME/>\r\n<PASS>p&apos;w&quot;d</PASS>\r\n"
      "<TYPE>0</TYPE>\r\n<ACCOUNT/>\r\n<PERMISSIONS><ITEM PATH='/in' READ='1' RENAME='0' "
      "WRITE='0' DELETE='0' APPEND='0' LIST='1' ACCESS='0' MAKEDIR='0' REMOVEDIR='0'/>\r\n"
      "</PERMISSIONS>\r\n</ITEM>\r\n</ACCESS>\r\n</HOST>\r\n</FTP>\r\n";
  const TFTPConfig config = OneSite();
  const std::string text = WriteFtpConfig(config);
  // The order matters: exact bytes first, then an equal config read back, then the same bytes
  // written from what was read.
  EXPECT_EQ(text, expected);
  const TFTPConfig read = ReadFtpConfig(text);
  EXPECT_EQ(read, config);
  EXPECT_EQ(WriteFtpConfig(read), text);
}

TEST(FtpConfigTest, ReaderFillsInDefaults) {
  // The reader takes a document with an XML declaration and a SITE element in place of HOST.
  const TFTPConfig read = ReadFtpConfig(
      "<?xml version='1.0'?><FTP><SITE><PATH>d:\\home</PATH><WELCOME>  hi  </WELCOME>"
      "<PASSIVERANGEFROM>0</PASSIVERANGEFROM><LOGGING>2</LOGGING>"
      "<ACCESS><ITEM><USER>a</USER><PERMISSIONS><ITEM PATH='Pub\\In'/><ITEM/></PERMISSIONS>"
      "</ITEM></ACCESS><SYNC><ITEM><SCHEDULE AT='25:99'/></ITEM><ITEM><SCHEDULE AT='x'/></ITEM>"
      "</SYNC></SITE></FTP>");
  ASSERT_EQ(read.Sites.size(), 1u);
  const TFTPService& site = read.Sites[0];
  // A path without a trailing backslash gets one.
  EXPECT_EQ(site.Path, "d:\\home\\");
  EXPECT_EQ(site.Welcome, "hi");
  // A PASSIVERANGEFROM of 0 and a missing PASSIVERANGETO both give the pair the writer uses by
  // default, 4048 and 5191.
  EXPECT_EQ(site.PassiveFrom, 4048);
  EXPECT_EQ(site.PassiveTo, 5191);
  // LOGGING='2' does not count as on.
  EXPECT_FALSE(site.Logging);
  ASSERT_EQ(site.Users.at(0).Permissions.size(), 2u);
  const TFTPPermission& permission = site.Users[0].Permissions[0];
  // The permission path is lower-cased and its backslash becomes "/": "Pub\In" reads as "pub/in".
  EXPECT_EQ(permission.Path, "pub/in");
  // A permission ITEM that names no flag attributes has every flag set.
  for (bool flag : permission.Flags) EXPECT_TRUE(flag);
  EXPECT_EQ(site.Users[0].Permissions[1].Path, "/");
  ASSERT_EQ(site.Syncs.size(), 2u);
  for (const TFTPSync& sync : site.Syncs) {
    // AT='25:99' is out of range and AT='x' is no time at all; both read as hour 0, minute 0, with
    // every day and Recursive set.
    EXPECT_EQ(sync.AtHour, 0);
    EXPECT_EQ(sync.AtMinute, 0);
    EXPECT_TRUE(sync.Recursive);
    for (bool day : sync.Days) EXPECT_TRUE(day);
  }
  // The site's element name is kept.
  EXPECT_EQ(WriteFtpConfig(read).substr(0, 11), "<FTP><SITE>");
}

TEST(FtpConfigTest, KeepsUnknownElementsAndAttributes) {
  TFTPConfig config = OneSite();
  std::string text = WriteFtpConfig(config);
  const auto insert = [&](std::string_view after, std::string_view what) {
    const std::size_t at = text.find(after);
    ASSERT_NE(at, std::string::npos) << after;
    text.insert(at + after.size(), what);
  };
  // Each insertion lands at a different level: a whole element in the host, an element inside a
  // user, an attribute on a permission, an element after the root.
  insert("<HOST>", "<QUOTA LIMIT='5'>big</QUOTA>\r\n");
  insert("<USER>joe</USER>\r\n", "<HOMEDIR>x</HOMEDIR>\r\n");
  insert("<ITEM PATH='/in'", " OWNER='me'");
  text += "<EXTRA>1</EXTRA>\r\n";
  const TFTPConfig read = ReadFtpConfig(text);
  EXPECT_EQ(read.Sites.at(0).Name, "main");
  const std::string written = WriteFtpConfig(read);
  // Each added piece must come back where it was put: the attribute after REMOVEDIR, the trailing
  // element after </FTP>.
  for (const char* kept : {"<QUOTA LIMIT='5'>big</QUOTA>\r\n", "<HOMEDIR>x</HOMEDIR>\r\n",
                           "REMOVEDIR='0' OWNER='me'/>", "</FTP>\r\n<EXTRA>1</EXTRA>\r\n"})
    EXPECT_NE(written.find(kept), std::string::npos) << kept;
  // A second round trip of the rewritten text changes nothing more.
  EXPECT_EQ(WriteFtpConfig(ReadFtpConfig(written)), written);
}

TEST(FtpConfigTest, NoFtpElementGivesNoSites) {
  // Both an empty input and a document whose root is not FTP give no sites.
  EXPECT_TRUE(ReadFtpConfig("").Sites.empty());
  EXPECT_TRUE(ReadFtpConfig("<OTHER><HOST/></OTHER>").Sites.empty());
  // An empty config writes only a self-closed root element.
  EXPECT_EQ(WriteFtpConfig({}), "<FTP/>\r\n");
}

TEST(FtpConfigTest, DamagedDocumentsNeverCrash) {
  const std::string sample = WriteFtpConfig(OneSite());
  const auto check = [](std::string_view text) { (void)WriteFtpConfig(ReadFtpConfig(text)); };
  ForEachTruncation(sample, check);
  // Bit flips are limited to the first 160 bytes, which keeps the number of runs down while still
  // reaching the host's first elements.
  ForEachBitFlip(sample.substr(0, 160), check);
  std::string deep;
  // Two thousand nested FTP elements check that deep nesting is read without a crash.
  for (int i = 0; i < 2000; ++i) deep += "<FTP>";
  check(deep);
}

}  // namespace
}  // namespace corvanta::testing
