// Service messages both ways (CmdPostServiceMessage), the remote backup (CmdPrepareBackup and
// CmdDownloadFile), and the commands that only the remote side has here.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/account_commands.h"
#include "link/file_commands.h"
#include "link/operations_test_support.h"
#include "link/service_commands.h"

namespace corvanta {
namespace {

using testing::CodeOf;
using testing::RecordingServiceChannel;
using testing::WithResult;

// Adds nothing to OperationsFixture; each test drives the console's operations first locally, then
// remotely against a peer.
class OperationsServicesTest : public testing::OperationsFixture {};

TEST_F(OperationsServicesTest, ServiceMessagesReachTheServiceBothWays) {
  // Service number 1 arrives at the channel as ServiceKind::POP3, with the message and both
  // parameters unchanged, the negative one included.
  const RecordingServiceChannel::Message expected{ServiceKind::POP3, 1280, 7, -1};
  EXPECT_TRUE(operations_.PostServiceMessage(1, 1280, 7, -1));
  EXPECT_EQ(console_.channel.messages, std::vector<RecordingServiceChannel::Message>{expected});
  // Only the five services take messages.
  EXPECT_FALSE(operations_.PostServiceMessage(7, 1280, 0, 0));

  ServeInstallation();
  Remote();
  EXPECT_TRUE(operations_.PostServiceMessage(1, 1280, 7, -1));
  // Service 7 is refused before any exchange; the request count of one below proves nothing was
  // sent for it.
  EXPECT_FALSE(operations_.PostServiceMessage(7, 1280, 0, 0));
  Finish();
  EXPECT_EQ(server_.channel.messages, std::vector<RecordingServiceChannel::Message>{expected});
  EXPECT_EQ(Requests().size(), 1u);  // the refused service sent nothing
  // The console's channel still holds only the local message, so remote mode posted nothing
  // locally.
  EXPECT_EQ(console_.channel.messages.size(), 1u);
  EXPECT_TRUE(messages_.errors.empty());
}

// A backup at or above 256 kB asks first; the size is shown in kB with two
// decimals.
TEST_F(OperationsServicesTest, RemoteBackupAsksForLargeBackups) {
  // The size the server reports, the reply given to the question, whether a question is expected,
  // and whether the file is downloaded.
  struct Case {
    std::int32_t size;
    bool answer;
    bool asked;
    bool downloaded;
  };
  // 256 kB is 262144 bytes: 262143 stays under it and downloads without a question, 262144 is
  // asked and accepted, 300000 is asked and refused.
  const Case cases[] = {
      {262143, false, false, true},
      {262144, true, true, true},
      {300000, false, true, false},
  };
  const std::string target = console_.Folder("backup.zip");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    // Each case starts clean: TearDown closes the previous connection and joins its peer, and the
    // messages are reset before the new answer is set.
    testing::OperationsFixture::TearDown();
    messages_ = {};
    messages_.answer = c.answer;
    (void)RemoveFile(target);  // absent on the first case
    // PrepareBackup is echoed with the chosen BackupSize; any other request must be the download,
    // answered with a bare result 0 followed by the file bytes.
    Serve([&](const Bytes& r) {
      if (CodeOf(r) == CmdPrepareBackup) {
        auto reply = testing::RequestAs<PrepareBackupBuffer>(r);
        reply.Set(cmd_prepare_backup::BackupSize, c.size);
        return WithResult(Bytes(reply.View()), 0);
      }
      EXPECT_EQ(r, BuildDownloadFileRequest(kBackupServerPath)->View());
      return WithResult({}, 0) + "BACKUP";
    });
    Remote();
    EXPECT_EQ(operations_.DownloadRemoteBackup(target), c.downloaded);
    EXPECT_EQ(messages_.questions.size(), c.asked ? 1u : 0u);
    EXPECT_EQ(ReadFileBytes(target).data, c.downloaded ? "BACKUP" : "");
    EXPECT_EQ(messages_.information, c.downloaded ? std::vector<std::string>{"Backup successful."}
                                                  : std::vector<std::string>{});
    EXPECT_TRUE(messages_.errors.empty());
    Finish();
    // A refused backup sends only the PrepareBackup request; a download adds the file request.
    EXPECT_EQ(Requests().size(), c.downloaded ? 2u : 1u);
    Local();
  }
  // messages_ is reset on every pass, so only the last case's question remains: 300000 / 1024 =
  // 292.96875, shown as 292.97kB.
  EXPECT_EQ(messages_.questions.at(0),
            "The size of the remote backup to download is 292.97kB.\r\nAre you sure you want to "
            "continue?");
}

TEST_F(OperationsServicesTest, AFailedBackupDownloadIsReported) {
  Serve([](const Bytes& r) {
    // Preparing succeeds but the download is refused, so no file is written and the backup failure
    // text is shown instead of the remote error.
    return CodeOf(r) == CmdPrepareBackup ? WithResult(r, 0) : WithResult({}, 1);
  });
  Remote();
  const std::string target = console_.Folder("backup.zip");
  EXPECT_FALSE(operations_.DownloadRemoteBackup(target));
  EXPECT_TRUE(operations_.OperationFailed());
  EXPECT_FALSE(FileExists(target));
  EXPECT_EQ(messages_.errors, std::vector<std::string>{messages_.texts.cBackupError});
}

TEST_F(OperationsServicesTest, RemoteOnlyCommandsSendNothingLocally) {
  Serve([](const Bytes& r) { return WithResult(r, 0); });
  // Without Remote() these remote-only commands answer with nothing, even though a peer is
  // connected.
  EXPECT_EQ(operations_.ReadAntiSpamInfo(), std::nullopt);
  EXPECT_FALSE(operations_.DownloadRemoteBackup(console_.Folder("backup.zip")));
  Finish();
  EXPECT_TRUE(Requests().empty());
  EXPECT_TRUE(messages_.errors.empty());
}

TEST_F(OperationsServicesTest, DefaultsFromTheServerCompleteTheRecord) {
  AccountRecord completed = testing::UserAccount("new");
  completed.Set(account::common::Name, "From default.ini");
  // The peer refuses the template named "refused" and otherwise returns the completed record in
  // place of the one sent.
  Serve([&](const Bytes& r) {
    auto reply = testing::RequestAs<ApplyDefaultsBuffer>(r);
    if (reply.Get(cmd_apply_defaults::TemplateName) == "refused") return WithResult(r, 1);
    reply.Set(cmd_apply_defaults::Record, completed.View());
    return WithResult(Bytes(reply.View()), 0);
  });
  Remote();
  AccountRecord record = testing::UserAccount("new");
  ASSERT_TRUE(operations_.ApplyDefaults(record, "staff", "example.com"));
  EXPECT_EQ(record, completed);

  AccountRecord kept = testing::UserAccount("kept");
  // A refused request leaves the caller's record as it was and shows the generic remote error.
  EXPECT_FALSE(operations_.ApplyDefaults(kept, "refused", "example.com"));
  EXPECT_EQ(kept, testing::UserAccount("kept"));
  EXPECT_EQ(messages_.errors, std::vector<std::string>{messages_.texts.cCommandTCPErr});
  Finish();
  // The request carries the record as it was before completion, along with the template and domain
  // names.
  EXPECT_EQ(Requests().at(0),
            BuildApplyDefaultsRequest(testing::UserAccount("new"), "staff", "example.com").View());
}

}  // namespace
}  // namespace corvanta
