// Opening files without being led elsewhere: links, FIFOs, folders and
// ".." refused, with openat2 and without it; temporary files of
// interrupted writes removed.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <iterator>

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

// Paths beneath the "config" folder of the fixture, and whether they open.
constexpr std::pair<const char*, bool> kBeneathCases[] = {
    {"example.com/users.cfg", true},
    {"./example.com//users.cfg", true},
    {"linked.com/secret.txt", false},
    {"linked.cfg", false},
    {"../config/example.com/users.cfg", false},
    {"example.com/../linked.cfg", false},
    {"/etc/passwd", false},
    {"", false},
};

TEST_F(BeneathOpenTest, BeneathAFolderNothingLeadsOut) {
  const int root = ::open(Path("config").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(root, 0);
  for (const auto& [relative, opens] : kBeneathCases) {
    SCOPED_TRACE(relative);
    const int fd = OpenBeneath(root, relative, O_RDONLY);
    EXPECT_EQ(fd >= 0, opens);
    if (fd >= 0) ::close(fd);
  }
  ::close(root);
}

// Makes openat2 fail with ENOSYS in this process, as on a kernel without it.
bool HideOpenat2() {
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat2, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (ENOSYS & SECCOMP_RET_DATA)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// The walk taken without openat2 refuses the same paths. It runs in a child
// process, which alone loses openat2; its exit code names the first case
// that went wrong.
TEST_F(BeneathOpenTest, WithoutOpenat2TheWalkRefusesTheSamePaths) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (!HideOpenat2()) ::_exit(100);
    if (::syscall(SYS_openat2, AT_FDCWD, ".", nullptr, 0) >= 0 || errno != ENOSYS) ::_exit(101);
    const int root = ::open(Path("config").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (root < 0) ::_exit(102);
    int index = 0;
    for (const auto& [relative, opens] : kBeneathCases) {
      ++index;
      const int fd = OpenBeneath(root, relative, O_RDONLY);
      if ((fd >= 0) != opens) ::_exit(index);
      if (fd >= 0) ::close(fd);
    }
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "100: no seccomp filter, 101: openat2 still there, "
                                       "102: no folder, else the case number that failed";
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
