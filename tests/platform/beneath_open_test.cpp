// Opening files without being led elsewhere: links, FIFOs, folders and
// ".." refused, temporary files of interrupted writes removed.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/beneath_open.h"
#include "platform/file_io.h"
#include "platform/win_path.h"
#include "support/temp_dir.h"

namespace corvanta {
namespace {

namespace fs = std::filesystem;

class BeneathOpenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    outside_.Write("secret.txt", "secret");
    dir_.Write("config/example.com/users.cfg", "records");
    fs::create_directory_symlink(outside_.Native(), Path("config/linked.com"));
    fs::create_symlink(outside_.Native() + "/secret.txt", Path("config/linked.cfg"));
    ASSERT_EQ(::mkfifo(Path("config/fifo.cfg").c_str(), 0600), 0);
  }
  std::string Path(std::string_view relative) const {
    return dir_.Native() + "/" + std::string(relative);
  }
  std::string Windows(std::string_view relative) const { return FromNativePath(Path(relative)); }

  testing::TempDir dir_;
  testing::TempDir outside_;
};

TEST_F(BeneathOpenTest, BeneathAFolderNothingLeadsOut) {
  const int root = ::open(Path("config").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(root, 0);
  const std::pair<const char*, bool> cases[] = {
      {"example.com/users.cfg", true},
      {"./example.com//users.cfg", true},
      {"linked.com/secret.txt", false},
      {"linked.cfg", false},
      {"../config/example.com/users.cfg", false},
      {"example.com/../linked.cfg", false},
      {"/etc/passwd", false},
      {"", false},
  };
  for (const auto& [relative, opens] : cases) {
    SCOPED_TRACE(relative);
    const int fd = OpenBeneath(root, relative, O_RDONLY);
    EXPECT_EQ(fd >= 0, opens);
    if (fd >= 0) ::close(fd);
  }
  ::close(root);
}

TEST_F(BeneathOpenTest, StoreFilesAreReadOnlyWhenPlainAndNeverBlock) {
  struct Case {
    const char* relative;
    ReadOutcome outcome;
  };
  const Case cases[] = {
      {"config/example.com/users.cfg", ReadOutcome::Read},
      {"config/missing.cfg", ReadOutcome::Absent},
      {"config/linked.cfg", ReadOutcome::Error},             // a link as the file
      {"config/linked.com/secret.txt", ReadOutcome::Error},  // a link as its folder
      {"config/fifo.cfg", ReadOutcome::Error},               // would block a plain open
      {"config/example.com", ReadOutcome::Error},            // a folder
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.relative);
    const FileContent file = ReadFileBytes(Windows(c.relative));
    EXPECT_EQ(file.outcome, c.outcome) << file.error;
    EXPECT_NE(file.data, "secret");
  }
}

TEST_F(BeneathOpenTest, WritesNeverGoThroughALink) {
  EXPECT_FALSE(WriteFileAtomic(Windows("config/linked.com/domain.cfg"), "x").ok());
  EXPECT_FALSE(CreateFolder(Windows("config/linked.com")));
  // The link itself is replaced, not what it points to.
  EXPECT_TRUE(WriteFileAtomic(Windows("config/linked.cfg"), "own").ok());
  EXPECT_EQ(outside_.Read("secret.txt"), "secret");
  EXPECT_EQ(dir_.Read("config/linked.cfg"), "own");
  EXPECT_EQ(std::distance(fs::directory_iterator(outside_.Native()), fs::directory_iterator()), 1);
}

TEST_F(BeneathOpenTest, StaleTemporaryFilesOfInterruptedWritesAreRemoved) {
  const std::string folder = Windows("config/example.com");
  dir_.Write("config/example.com/users.cfg.tmpAb12Cd", "old");   // stale
  dir_.Write("config/example.com/domain.cfg.tmpXyZ789", "new");  // being written now
  dir_.Write("config/example.com/notes.tmp", "mine");            // not of the pattern
  dir_.Write("config/example.com/users.cfg.tmpAb12C", "short");  // not of the pattern
  const timespec old_times[2] = {{0, UTIME_OMIT}, {1000, 0}};
  for (const char* name : {"users.cfg.tmpAb12Cd", "notes.tmp", "users.cfg.tmpAb12C"})
    ASSERT_EQ(::utimensat(AT_FDCWD, Path(std::string("config/example.com/") + name).c_str(),
                          old_times, 0),
              0);
  EXPECT_EQ(RemoveStaleTempFiles(folder, std::chrono::minutes(15)), 1);
  EXPECT_FALSE(dir_.Exists("config/example.com/users.cfg.tmpAb12Cd"));
  EXPECT_TRUE(dir_.Exists("config/example.com/domain.cfg.tmpXyZ789"));
  EXPECT_TRUE(dir_.Exists("config/example.com/notes.tmp"));
  EXPECT_TRUE(dir_.Exists("config/example.com/users.cfg.tmpAb12C"));
  EXPECT_TRUE(dir_.Exists("config/example.com/users.cfg"));
}

}  // namespace
}  // namespace corvanta
