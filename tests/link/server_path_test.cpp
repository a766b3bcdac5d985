/*
 * Tests the mapping of file paths between the console's folders and the server's folders.
 * EncodeServerPath puts a digit in front of the rest of the path to name the known folder it
 * starts with: 1 for config, 2 for program, 3 for mail and 0 for none. DecodeServerPath swaps that
 * digit for the receiving side's own folder. Encoding picks the longest matching root, so a config
 * file inside the program folder gets 1, not 2.
 */
#include "link/server_path.h"

#include <gtest/gtest.h>

namespace corvanta {
namespace {

ServerPaths Paths(std::string program, std::string config, std::string mail) {
  ServerPaths paths;
  paths.ProgramDir = std::move(program);
  paths.ConfigDir = std::move(config);
  paths.MailDir = std::move(mail);
  return paths;
}

TEST(ServerPathTest, EncodesRelativeToTheLongestKnownRoot) {
  const ServerPaths console = Paths("C:\\Corvanta\\", "C:\\Corvanta\\config\\", "D:\\Mail\\");
  const struct {
    const char* local;
    const char* encoded;
  } cases[] = {
      {"C:\\Corvanta\\config\\relay.dat", "1relay.dat"},
      {"c:\\corvanta\\CONFIG\\Relay.dat", "1Relay.dat"},  // letter case of the root ignored
      {"D:\\Mail\\example.com\\john\\rules.dat", "3example.com\\john\\rules.dat"},
      {"C:\\Corvanta\\xml\\menu.xml", "2xml\\menu.xml"},
      {"E:\\elsewhere\\file.txt", "0E:\\elsewhere\\file.txt"},
      {"C:\\Corvanta", "0C:\\Corvanta"},  // the folder without its backslash is no prefix
  };
  for (const auto& c : cases) EXPECT_EQ(EncodeServerPath(c.local, console), c.encoded) << c.local;

  // Empty folders match nothing.
  EXPECT_EQ(EncodeServerPath("relay.dat", Paths("", "", "")), "0relay.dat");
}

TEST(ServerPathTest, DecodesWithTheOwnFolders) {
  const ServerPaths server = Paths("/srv/corvanta/", "/srv/corvanta/config/", "/var/mail/");
  EXPECT_EQ(DecodeServerPath("1relay.dat", server), "/srv/corvanta/config/relay.dat");
  // Decoding appends the rest unchanged, so its backslashes stay next to the server's forward
  // slashes.
  EXPECT_EQ(DecodeServerPath("2xml\\menu.xml", server), "/srv/corvanta/xml\\menu.xml");
  EXPECT_EQ(DecodeServerPath("3example.com\\", server), "/var/mail/example.com\\");
  EXPECT_EQ(DecodeServerPath("0E:\\x.txt", server), "E:\\x.txt");
  // The digit 9 names no folder, so it is dropped and the rest is returned.
  EXPECT_EQ(DecodeServerPath("9other", server), "other");
  EXPECT_EQ(DecodeServerPath("", server), "");
}

}  // namespace
}  // namespace corvanta
