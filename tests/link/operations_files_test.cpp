// Whole server files both ways through the one file-access helper: read,
// write, delete and edit a copy; and numbered file names (CmdFindFreeFileName).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "link/file_commands.h"
#include "link/operations_test_support.h"
#include "platform/win_path.h"

namespace corvanta {
namespace {

using testing::StoreInstallation;
using testing::WithResult;

// Written into both installations in SetUp, so a local and a remote read can be compared byte for
// byte.
constexpr std::string_view kRelay = "10.0.0.1\r\n192.168.*.*\r\n";

class OperationsFilesTest : public testing::OperationsFixture {
 protected:
  void SetUp() override {
    for (StoreInstallation* install : {&console_, &server_})
      install->Write("config/relay.dat", kRelay);
  }

  // A file of the console's ConfigDir; remotely the same name in the
  // server's.
  std::string ConfigFile(std::string_view name) const {
    // Paths are always built from the console's ConfigDir. In remote mode the request names the
    // file relative to the config folder, as the request check in ReadGivesTheSameFileBothWays
    // shows.
    return JoinPath(console_.layout.Paths.ConfigDir, name);
  }
};

TEST_F(OperationsFilesTest, ReadGivesTheSameFileBothWays) {
  const FileRead local = operations_.ReadServerFile(ConfigFile("relay.dat"));
  ASSERT_EQ(local.outcome, FileReadOutcome::Read);
  EXPECT_EQ(local.data, kRelay);
  ServeInstallation();
  Remote();
  const FileRead remote = operations_.ReadServerFile(ConfigFile("relay.dat"));
  ASSERT_EQ(remote.outcome, FileReadOutcome::Read);
  EXPECT_EQ(remote.data, local.data);
  EXPECT_FALSE(operations_.OperationFailed());
  Finish();
  // The remote read sends exactly one download request, rebuilt here with the builder so the whole
  // request bytes are compared.
  EXPECT_EQ(Requests().at(0), BuildDownloadFileRequest("1relay.dat")->View());
}

// A missing file is no failure locally. The server answers a missing file
// with a refusal, which is never an empty file; only a failed exchange is
// reported.
TEST_F(OperationsFilesTest, AFileThatIsNotThereIsNeverAnEmptyFile) {
  const FileRead local = operations_.ReadServerFile(ConfigFile("missing.dat"));
  EXPECT_EQ(local.outcome, FileReadOutcome::Absent);
  EXPECT_FALSE(operations_.OperationFailed());

  // With limit 1 the peer answers the refused read and then hangs up, so the next read fails.
  ServeInstallation(/*limit=*/1);
  Remote();
  const FileRead refused = operations_.ReadServerFile(ConfigFile("missing.dat"));
  EXPECT_EQ(refused.outcome, FileReadOutcome::Refused);
  EXPECT_TRUE(operations_.OperationFailed());
  EXPECT_TRUE(messages_.errors.empty());

  const FileRead failed = operations_.ReadServerFile(ConfigFile("relay.dat"));  // hung up
  EXPECT_EQ(failed.outcome, FileReadOutcome::Failed);
  // A failed read carries no data, and only this failed exchange adds an error message; the
  // refusal before it set OperationFailed quietly.
  EXPECT_TRUE(failed.data.empty());
  EXPECT_TRUE(operations_.OperationFailed());
  EXPECT_EQ(messages_.errors, std::vector<std::string>{messages_.texts.cCommandTCPErr});
}

TEST_F(OperationsFilesTest, WriteAndDeleteBothWays) {
  const std::string path = ConfigFile("lists/new.dat");
  ASSERT_TRUE(operations_.WriteServerFile(path, "one\r\n"));
  EXPECT_EQ(console_.Read("config/lists/new.dat"), "one\r\n");
  ServeInstallation();
  Remote();
  ASSERT_TRUE(operations_.WriteServerFile(path, "one\r\n"));
  EXPECT_EQ(server_.Read("config/lists/new.dat"), "one\r\n");

  EXPECT_TRUE(operations_.DeleteServerFile(path));
  EXPECT_FALSE(server_.Exists("config/lists/new.dat"));
  // The file is already gone, so the server refuses the second delete.
  EXPECT_FALSE(operations_.DeleteServerFile(path));  // nothing left to delete
  Local();
  EXPECT_TRUE(operations_.DeleteServerFile(path));
  EXPECT_FALSE(console_.Exists("config/lists/new.dat"));
  EXPECT_FALSE(operations_.DeleteServerFile(path));
  EXPECT_TRUE(operations_.OperationFailed());
  EXPECT_TRUE(messages_.errors.empty());  // deleting is quiet
}

TEST_F(OperationsFilesTest, AFailedWriteIsReportedBothWays) {
  console_.Write("config/blocked", "a file, not a folder");
  // A plain file named blocked stands where a folder is needed, so the local write cannot create
  // the path.
  EXPECT_FALSE(operations_.WriteServerFile(ConfigFile("blocked\\new.dat"), "x"));
  EXPECT_TRUE(operations_.OperationFailed());
  // Every request is answered with its own command code and result 1, so the remote write is
  // refused.
  Serve([](const Bytes& r) { return WithResult(r.substr(0, 4), 1); });
  Remote();
  EXPECT_FALSE(operations_.WriteServerFile(ConfigFile("relay.dat"), "x"));
  EXPECT_TRUE(operations_.OperationFailed());
  // Each side reports once with its own text: the local file error first, then the remote one.
  EXPECT_EQ(messages_.errors, (std::vector<std::string>{messages_.texts.cCommandErr,
                                                        messages_.texts.cCommandTCPErr}));
}

TEST_F(OperationsFilesTest, ARemoteFileIsEditedInAPrivateCopy) {
  ServeInstallation();
  Remote();
  std::string copy_path;
  {
    // Remotely the edit downloads the file into a copy under the console's temp folder, readable
    // and writable by the owner only.
    auto edited = operations_.EditServerFile(ConfigFile("relay.dat"), false);
    ASSERT_TRUE(edited.has_value());
    ASSERT_TRUE(edited->IsCopy());
    copy_path = edited->Path();
    EXPECT_TRUE(StartsWithNoCase(copy_path, console_.Folder("temp/")));
    const auto native = NativePath(copy_path);
    EXPECT_EQ(std::filesystem::status(native).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(ReadFileBytes(copy_path).data, kRelay);

    ASSERT_TRUE(WriteFileAtomic(copy_path, "edited\r\n").ok());
    // Commit sends the copy's current content back to the server; the console's own relay file
    // keeps its content.
    ASSERT_TRUE(edited->Commit().ok());
    EXPECT_EQ(server_.Read("config/relay.dat"), "edited\r\n");
  }
  // Leaving the scope destroys the edit, and the copy is removed with it.
  EXPECT_FALSE(FileExists(copy_path));  // the copy goes with the edit
  EXPECT_EQ(console_.Read("config/relay.dat"), kRelay);

  // A file the server does not have: an error, unless the view may create it.
  EXPECT_EQ(operations_.EditServerFile(ConfigFile("new.dat"), false), std::nullopt);
  EXPECT_TRUE(operations_.OperationFailed());
  // With creation allowed, a missing file gives an empty copy, and Commit creates the file on the
  // server. Only the earlier attempt without creation added an error.
  auto created = operations_.EditServerFile(ConfigFile("new.dat"), true);
  ASSERT_TRUE(created.has_value());
  EXPECT_EQ(ReadFileBytes(created->Path()).data, "");
  ASSERT_TRUE(created->Commit().ok());
  EXPECT_TRUE(server_.Exists("config/new.dat"));
  EXPECT_EQ(messages_.errors, std::vector<std::string>{messages_.texts.cCommandTCPErr});
}

TEST_F(OperationsFilesTest, ALocalFileIsEditedInPlace) {
  {
    // Locally the edit works on the file itself, and a Commit without changes leaves its content
    // as it was.
    auto edited = operations_.EditServerFile(ConfigFile("relay.dat"), false);
    ASSERT_TRUE(edited.has_value());
    EXPECT_FALSE(edited->IsCopy());
    EXPECT_EQ(edited->Path(), ConfigFile("relay.dat"));
    EXPECT_TRUE(edited->Commit().ok());
  }
  EXPECT_EQ(console_.Read("config/relay.dat"), kRelay);  // the file stays
}

TEST_F(OperationsFilesTest, FindsTheSameFreeNameBothWays) {
  for (StoreInstallation* install : {&console_, &server_}) {
    install->Write("config/catalogs/00001.clg", "");
    install->Write("config/catalogs/00002.clg", "");
  }
  const std::string folder = console_.Folder("config/catalogs/");
  // With 00001 and 00002 taken, a search from number 1 yields 00003.clg with number 3.
  const auto local = operations_.FindFreeFileName(folder, ".clg", 1);
  ASSERT_TRUE(local.has_value());
  EXPECT_EQ(local->name, "00003.clg");
  EXPECT_EQ(local->number, 3);
  // With limit 1 the peer answers this search and hangs up, so the third search fails.
  ServeInstallation(/*limit=*/1);
  Remote();
  const auto remote = operations_.FindFreeFileName(folder, ".clg", 1);
  ASSERT_TRUE(remote.has_value());
  EXPECT_EQ(remote->name, local->name);
  EXPECT_EQ(remote->number, local->number);
  EXPECT_EQ(operations_.FindFreeFileName(folder, ".clg", 1), std::nullopt);  // hung up
  EXPECT_TRUE(operations_.OperationFailed());
  Finish();
  // The request carries the start number, the folder relative to the config folder, and the
  // extension.
  EXPECT_EQ(Requests().at(0), BuildFindFreeFileNameRequest(1, "1catalogs\\", ".clg")->View());
}

}  // namespace
}  // namespace corvanta
