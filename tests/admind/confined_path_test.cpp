// Server paths from the wire: which stay in the installation and which are
// refused, including escapes through ".." and symbolic links.

#include "link/server/confined_path.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace corvanta {
namespace {

class ConfinedPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string root = dir_.Folder();
    paths_.ProgramDir = root;
    paths_.ConfigDir = root + "config\\";
    paths_.MailDir = root + "mail\\";
    paths_.LogDir = root + "logs\\";
    dir_.Write("config/relay.dat", "x");
    dir_.Write("mail/example.com/jdoe/acl.dat", "x");
    dir_.Write("logs/smtp.log", "x");
    outside_.Write("secret.txt", "x");
    namespace fs = std::filesystem;
    fs::create_directory_symlink(outside_.Native(), dir_.Native() + "/config/away");
    fs::create_symlink(outside_.Native() + "/secret.txt", dir_.Native() + "/mail/secret.lnk");
    fs::create_directory_symlink(dir_.Native() + "/config", dir_.Native() + "/mail/cfg");
  }

  testing::TempDir dir_;
  testing::TempDir outside_;
  ServerPaths paths_;
};

TEST_F(ConfinedPathTest, RootsAcceptTheirOwnFilesOnly) {
  const std::string root = dir_.Folder();
  struct Case {
    std::string encoded;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"1relay.dat", root + "config\\relay.dat"},
      {"1new\\file.dat", root + "config\\new\\file.dat"},  // not there yet: fine
      {"3example.com\\jdoe\\acl.dat", root + "mail\\example.com\\jdoe\\acl.dat"},
      {"2config\\relay.dat", root + "config\\relay.dat"},
      {"1", root + "config\\"},
      {"0" + root + "logs\\smtp.log", root + "logs\\smtp.log"},
      // Parent steps, in any spelling, are refused even when they end inside.
      {"1..\\config\\relay.dat", std::nullopt},
      {"3example.com\\..\\..\\config\\relay.dat", std::nullopt},
      {"1sub/../relay.dat", std::nullopt},
      {"2..", std::nullopt},
      // Absolute rests under a relative root, and "0" outside the folders.
      {"1/etc/passwd", std::nullopt},
      {"1C:\\windows\\win.ini", std::nullopt},
      {"0/etc/passwd", std::nullopt},
      {"0relay.dat", std::nullopt},
      {"0" + outside_.Folder() + "secret.txt", std::nullopt},
      // Links leading out of the folder, and into another root.
      {"1away\\secret.txt", std::nullopt},
      {"1away\\new.txt", std::nullopt},
      {"3secret.lnk", std::nullopt},
      {"3cfg\\relay.dat", std::nullopt},
      // Pseudo paths, unknown roots, control characters, nothing.
      {"0\x10-", std::nullopt},
      {"9relay.dat", std::nullopt},
      {std::string("1relay\0.dat", 11), std::nullopt},
      {"1relay\n.dat", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.encoded);
    EXPECT_EQ(ConfineServerPath(c.encoded, paths_), c.expected);
  }
}

TEST_F(ConfinedPathTest, AFolderAtTheFileSystemRootHoldsNothing) {
  ServerPaths paths = paths_;
  paths.MailDir = "\\";
  EXPECT_EQ(ConfineServerPath("3etc\\passwd", paths), std::nullopt);
  EXPECT_EQ(ConfineServerPath("0\\etc\\passwd", paths), std::nullopt);
}

}  // namespace
}  // namespace corvanta
