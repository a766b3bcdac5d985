// The monitor's requests through a real admind (in-process, on 127.0.0.1):
// the same answers as the local engines, and names from the link kept in
// their folders.

#include <gtest/gtest.h>

#include "admind/admind_test_support.h"
#include "link/file_commands.h"
#include "link/operations.h"
#include "platform/day_date.h"
#include "services/log_extract.h"
#include "services/monitor_operations.h"
#include "services/monitor_requests.h"
#include "support/silent_messages.h"

namespace corvanta {
namespace {

using testing::SilentMessages;

// Fixture that runs an in-process admind over a temporary folder, attaches a MonitorServer to it
// and logs a console on, so each test reaches the monitor's engines through the link.
class MonitorRemoteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The monitor resolves addresses through server_.checks, which SetUp fills below, and accepts
    // a path only when the served roots contain it. Both lambdas capture this, so they read the
    // fixture's state at the moment of each call.
    monitor_ = std::make_unique<MonitorServer>(
        server_.GetStore(), server_.Installation().channel,
        [this](std::string_view address) { return server_.checks.LookupAccount(address); },
        [this](std::string_view path) { return server_.Served().Roots().Contains(path); });
    // The server keeps a raw pointer while monitor_ owns the object; RefusedWithoutEngines
    // replaces it with nullptr.
    server_.Served().SetMonitor(monitor_.get());
    AccountRecord ann = NewAccountRecord(AccountVariant::User);
    // The mailbox path is relative to the mail folder and uses backslashes; ListQueue and Storage
    // find ann's folder through it.
    ann.Set(account::user::MailBoxPath, "example.com\\ann\\");
    server_.checks.addresses["ann@example.com"] = ann;
    // An ASSERT in SetUp ends the test before operations_ is built if the console cannot log on.
    ASSERT_TRUE(console_.LogOn(server_.Port()));
    operations_ = std::make_unique<Operations>(console_.link, console_.installation->store,
                                               console_.installation->channel, messages_);
    // Remote mode is set before MonitorOperations wraps operations_, so its requests go to the
    // server over the console link.
    operations_->SetRemoteMode(true);
    remote_ = std::make_unique<MonitorOperations>(*operations_);
  }
  void Write(const std::string& relative, std::string_view data) {
    server_dir_.Write(relative, data);
  }
  std::string ServerFile(const std::string& relative) { return server_dir_.Read(relative); }

  // Declared before server_, which is built from its folder, because members initialize in
  // declaration order.
  testing::TempDir server_dir_;
  testing::AdmindServer server_{testing::TestServerOptions(), server_dir_.Folder()};
  std::unique_ptr<MonitorServer> monitor_;
  testing::ConsoleSide console_;
  SilentMessages messages_;
  std::unique_ptr<Operations> operations_;
  std::unique_ptr<MonitorOperations> remote_;
};

TEST_F(MonitorRemoteTest, QueueListingActionsAndMessages) {
  Write("mail/forward/q7-1_2.tmp", "From: a@x\r\nSubject: =?UTF-8?B?SMOkbGxv?=\r\n\r\nbody");
  Write("mail/forward/retry/r.tmp", "To: r@x\r\n");
  Write("mail/example.com/ann/inbox/m.imap", "");
  // Queue 3 lists the forward folder and its retry subfolder; the .imap file in ann's inbox is not
  // a queue entry.
  const auto all = remote_->ListQueue(3, "");
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].name, "q7-1_2.tmp");
  // The subject is stored MIME-encoded in the header, and the listing returns it decoded.
  EXPECT_EQ(all[0].subject, "H\xe4llo");
  EXPECT_EQ(all[1].to, "r@x");
  EXPECT_EQ(remote_->ReadMessage(0, "q7-1_2.tmp", "").substr(0, 9), "From: a@x");
  // A name that climbs out of the queue folder reads as empty.
  EXPECT_EQ(remote_->ReadMessage(0, "../../etc.tmp", ""), "");
  EXPECT_EQ(remote_->ListQueue(4, "ann@example.com").size(), 0u) << "not the IMAP folder";
  TMessageQueue send;
  send.name = "q7-1_2.tmp";
  send.action = static_cast<std::uint8_t>(QueueAction::SendNow);
  ASSERT_TRUE(remote_->ApplyQueueActions({send}, ""));
  // Sending now renames the file, so here "q7-1_2.tmp" becomes "q7.tmp".
  EXPECT_TRUE(server_dir_.Exists("mail/forward/q7.tmp"));
  EXPECT_FALSE(server_dir_.Exists("mail/forward/q7-1_2.tmp"));
}

TEST_F(MonitorRemoteTest, MessageReadsStayInTheQueues) {
  Write("config/secret.tmp", "no");
  Write("mail/forward/ok.tmp", "yes");
  const ServerPaths& paths = server_.GetStore().Layout().Paths;
  const auto read = [this](const std::string& encoded) {
    // MessageStartPath wraps an already encoded path, here "0" followed by the server-side file
    // path.
    return operations_->DownloadPseudoPath(MessageStartPath(encoded));
  };
  EXPECT_EQ(read("0" + paths.MailDir + "forward\\ok.tmp"), "yes");
  EXPECT_FALSE(read("0" + paths.ConfigDir + "secret.tmp"));
  // Going up out of the mail folder with ".." is refused, even though the target file exists.
  EXPECT_FALSE(read("0" + paths.MailDir + "forward\\..\\..\\config\\secret.tmp"));
  EXPECT_FALSE(operations_->DownloadPseudoPath("0\n9whatever"));
  EXPECT_FALSE(operations_->DownloadPseudoPath(QueueListPath(10, 9, "")));
}

TEST_F(MonitorRemoteTest, LogsTrafficAndVolume) {
  const int day = static_cast<int>(*EncodeDayDate({2005, 3, 14, 0, 0, 0, 0}));
  Write("logs/s20050314.log", "a\nb\nc\n");
  // With the last argument 1 the answer starts at the second line, "b"; lines come back joined
  // with CRLF and without a trailing one.
  EXPECT_EQ(remote_->ReadLog(0, day, "0:00", "23:59", false, 1), "b\r\nc");
  EXPECT_EQ(remote_->ReadLog(0, day + 1, "0:00", "23:59", false, 0), "");
  // A hand-built log path with "x" in its fifth field is refused.
  EXPECT_FALSE(operations_->DownloadPseudoPath("0\n00," + std::to_string(day) + ",0:00,23:59,x,0"));

  // TIME 120 is the five-minute slot at 10:00 (120 × 5 = 600 minutes), so the first 30-minute
  // bucket from 10:00 holds its 6 connections.
  Write("status/2005/s20050314.xml", "<D><S TIME='120' CONNECTIONS='6'/></D>");
  const double from = *EncodeDayDate({2005, 3, 14, 10, 0, 0, 0});
  const TTrafficData data = remote_->TrafficSeries(0, 2, 30, from, from + 1.0 / 24);
  ASSERT_EQ(data.size(), 2u);
  EXPECT_EQ(data[0].value, 6u);
  EXPECT_NEAR(data[0].start, from, 1e-7);

  // The mail files are ann's 1.tmp and forward/q.tmp, so 2; only q.tmp is queued; ann's 5 bytes
  // count for both the domain and the account.
  Write("mail/example.com/ann/1.tmp", "12345");
  Write("mail/forward/q.tmp", "1");
  const auto stats = remote_->Storage("example.com", "ann@example.com");
  ASSERT_TRUE(stats);
  EXPECT_EQ(stats->mail_files, 2);
  EXPECT_EQ(stats->queue_files, 1);
  EXPECT_EQ(stats->domain_bytes, 5);
  EXPECT_EQ(stats->account_bytes, 5);
  EXPECT_GT(stats->free_bytes, 0);
}

TEST_F(MonitorRemoteTest, RefusedWithoutEngines) {
  // With no monitor attached, the server refuses the requests that follow.
  server_.Served().SetMonitor(nullptr);
  // 4138 carries no result check: a refusal reads as an all-zero record.
  const auto stats = remote_->Storage("", "");
  EXPECT_TRUE(!stats || *stats == StorageStatistics{});
  EXPECT_TRUE(remote_->ListQueue(3, "").empty());
  EXPECT_TRUE(operations_->OperationFailed());
}

}  // namespace
}  // namespace corvanta
