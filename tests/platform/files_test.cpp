// Windows-form paths and whole-file access on the real file system.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/file_io.h"
#include "platform/win_path.h"
#include "support/temp_dir.h"

namespace corvanta {
namespace {

TEST(WinPath, AbsoluteNames) {
  const std::pair<const char*, bool> cases[] = {
      {"C:\\mail\\", true},        {"c:relative", true},
      {"\\\\server\\share", true}, {"/var/lib/corvanta", true},
      {"\\root-relative", true},   {"users\\x.dat", false},
      {"welcome.txt", false},      {"", false},
  };
  // Drive names, UNC names, POSIX names and root-relative names all count as absolute,
  // "c:relative" included. A bare name and the empty string do not.
  for (const auto& [name, absolute] : cases) EXPECT_EQ(IsAbsoluteName(name), absolute) << name;
}

TEST(WinPath, TrailingBackslashAndJoin) {
  EXPECT_EQ(IncludeTrailingBackslash("C:\\a"), "C:\\a\\");
  EXPECT_EQ(IncludeTrailingBackslash("C:\\a\\"), "C:\\a\\");
  // An empty path stays empty and does not become a root "\".
  EXPECT_EQ(IncludeTrailingBackslash(""), "");
  // The leading backslash on the second part is not doubled.
  EXPECT_EQ(JoinPath("C:\\a", "\\b.cfg"), "C:\\a\\b.cfg");
  EXPECT_EQ(ExtractFileName("C:\\a\\b.cfg"), "b.cfg");
  // The folder part keeps its trailing backslash, so the folder part followed by the file name
  // gives back the whole input.
  EXPECT_EQ(ExtractFilePath("C:\\a\\b.cfg"), "C:\\a\\");
}

TEST(WinPath, NativePathConvertsSeparatorsDriveAndCodePage) {
  // The drive letter is dropped and backslashes become slashes. The folder does not exist, so no
  // case matching against the disk affects the result.
  EXPECT_EQ(NativePath("C:\\no-such-corvanta-dir\\x"), "/no-such-corvanta-dir/x");
  // Doubled separators collapse to one.
  EXPECT_EQ(NativePath("\\no-such-corvanta-dir\\\\x"), "/no-such-corvanta-dir/x");
  // Names are kept in the single-byte code page and converted to UTF-8 for the file system;
  // FromNativePath reverses both the separators and the encoding.
  EXPECT_EQ(NativePath("\\no-such-corvanta-dir\\caf\xE9"), "/no-such-corvanta-dir/caf\u00E9");
  EXPECT_EQ(FromNativePath("/srv/caf\u00E9/"), "\\srv\\caf\xE9\\");
}

TEST(WinPath, MissingExactNameMatchesComponentsWithoutCase) {
  testing::TempDir dir;
  dir.Write("Config/Example.COM/Users.CFG", "x");
  // The name is asked for in lower case while the disk holds mixed case, and each existing
  // component is matched without regard to case.
  const std::string wanted = dir.Folder() + "config\\example.com\\users.cfg";
  EXPECT_EQ(NativePath(wanted), dir.Native() + "/Config/Example.COM/Users.CFG");
  // ReadFileBytes applies the same case matching, so it finds the file through the lower-case
  // name.
  FileContent content = ReadFileBytes(wanted);
  EXPECT_EQ(content.outcome, ReadOutcome::Read);
  EXPECT_EQ(content.data, "x");
  // A name that does not exist yet keeps the existing folders' real case.
  EXPECT_EQ(NativePath(dir.Folder() + "CONFIG\\new.dat"), dir.Native() + "/Config/new.dat");
}

TEST(FileIo, ReadTellsAbsentReadAndErrorApart) {
  testing::TempDir dir;
  // A zero byte and CR/LF in the content check that reading neither stops at zero nor translates
  // line ends.
  dir.Write("a.dat", std::string("\x00\x01\r\n", 4));
  EXPECT_EQ(ReadFileBytes(dir.Folder() + "missing.dat").outcome, ReadOutcome::Absent);
  // A missing parent folder still reads as Absent, not as Error.
  EXPECT_EQ(ReadFileBytes(dir.Folder() + "missing\\deeper.dat").outcome, ReadOutcome::Absent);
  const FileContent read = ReadFileBytes(dir.Folder() + "a.dat");
  EXPECT_EQ(read.outcome, ReadOutcome::Read);
  EXPECT_EQ(read.data, std::string("\x00\x01\r\n", 4));
  // A folder is neither Absent nor Read; it is reported as Error, together with a message.
  const FileContent folder = ReadFileBytes(dir.Folder());
  EXPECT_EQ(folder.outcome, ReadOutcome::Error);
  EXPECT_FALSE(folder.error.empty());
  // The second argument caps the number of bytes read.
  EXPECT_EQ(ReadFileBytes(dir.Folder() + "a.dat", 2).data, std::string("\x00\x01", 2));
}

TEST(FileIo, AtomicWriteReplacesAndLeavesNoTemporaryFile) {
  testing::TempDir dir;
  dir.Write("settings.cfg", "old");
  ::chmod((dir.Native() + "/settings.cfg").c_str(), 0640);
  // Replacing the file must carry its existing 0640 mode over to the new content.
  ASSERT_TRUE(WriteFileAtomic(dir.Folder() + "settings.cfg", "new contents").ok());
  EXPECT_EQ(dir.Read("settings.cfg"), "new contents");
  struct stat st;
  ASSERT_EQ(::stat((dir.Native() + "/settings.cfg").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u) << "an existing file keeps its mode";
  // Only settings.cfg remains in the folder, so the temporary file is gone.
  EXPECT_EQ(ListFolder(dir.Folder()).size(), 1u);
}

TEST(FileIo, DeferredSyncScopeWritesNewAndReplacedFilesWhole) {
  testing::TempDir dir;
  dir.Write("old.cfg", "old");
  ::chmod((dir.Native() + "/old.cfg").c_str(), 0640);
  {
    DeferredFileSync batch;
    // Finish on the nested scope succeeds at once, and the writes below still belong to the outer
    // batch.
    DeferredFileSync inner;  // a nested scope leaves the outer one in charge
    ASSERT_TRUE(inner.Finish());
    for (int i = 0; i < 3; ++i)
      ASSERT_TRUE(WriteFileAtomic(dir.Folder() + "new" + std::to_string(i) + ".cf",
                                  std::string(100 + i, 'x'))
                      .ok());
    ASSERT_TRUE(WriteFileAtomic(dir.Folder() + "old.cfg", "replaced").ok());
    ASSERT_TRUE(WriteFileAtomic(dir.Folder() + "key.dat", "s", FileSecrecy::Secret).ok());
    // Finish completes the deferred writes; the files are checked again after the scope ends.
    EXPECT_TRUE(batch.Finish());
    EXPECT_TRUE(batch.Finish()) << "a second Finish has nothing left to do";
  }
  EXPECT_EQ(dir.Read("new2.cf"), std::string(102, 'x'));
  EXPECT_EQ(dir.Read("old.cfg"), "replaced");
  struct stat st;
  ASSERT_EQ(::stat((dir.Native() + "/old.cfg").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  ASSERT_EQ(::stat((dir.Native() + "/key.dat").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Three new files, old.cfg and key.dat make five entries.
  EXPECT_EQ(ListFolder(dir.Folder()).size(), 5u) << "no temporary file is left";
}

TEST(FileIo, SecretFilesAreOwnerOnly) {
  testing::TempDir dir;
  ASSERT_TRUE(WriteFileAtomic(dir.Folder() + "key.dat", "s", FileSecrecy::Secret).ok());
  struct stat st;
  ASSERT_EQ(::stat((dir.Native() + "/key.dat").c_str(), &st), 0);
  // A Secret file is readable and writable by its owner only, mode 0600.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(FileIo, FailedAtomicWriteIsReportedAndKeepsTheOldFile) {
  testing::TempDir dir;
  dir.Write("target/keep.txt", "old");
  // The target is a folder: the rename must fail and the folder stay intact.
  const Status status = WriteFileAtomic(dir.Folder() + "target", "new");
  EXPECT_FALSE(status.ok());
  // The error message names the target, so the failing file can be identified.
  EXPECT_NE(status.message().find("target"), std::string::npos);
  EXPECT_EQ(dir.Read("target/keep.txt"), "old");
  // Only "target" remains, so the failed write left no temporary file behind.
  EXPECT_EQ(ListFolder(dir.Folder()).size(), 1u);
  // A missing folder cannot even take the temporary file.
  EXPECT_FALSE(WriteFileAtomic(dir.Folder() + "missing\\x.cfg", "new").ok());
  // A full device fails the write itself.
  if (FileExists("/dev/full")) {
    EXPECT_FALSE(WriteFileAtomic("/dev/full", "x").ok());
  }
}

TEST(FileIo, ExclusiveCreationClaimsANameOnce) {
  testing::TempDir dir;
  EXPECT_TRUE(CreateFileExclusive(dir.Folder() + "n.tmp"));
  // The name now exists, so a second claim on it fails.
  EXPECT_FALSE(CreateFileExclusive(dir.Folder() + "n.tmp"));
}

TEST(FileIo, SplitTextLinesHandlesEveryLineBreak) {
  const std::vector<std::string> expected = {"a", "b", "", "c", "d"};
  // CRLF, LF and a lone CR each end a line. The empty line between them is kept, and the final
  // line end adds no empty last element.
  EXPECT_EQ(SplitTextLines("a\r\nb\n\nc\rd\r\n"), expected);
  // Empty input gives no lines at all, not one empty line.
  EXPECT_TRUE(SplitTextLines("").empty());
  EXPECT_EQ(SplitTextLines("last"), std::vector<std::string>{"last"});
}

}  // namespace
}  // namespace corvanta
