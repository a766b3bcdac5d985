// Operations in both modes: local mode works on a temporary installation and
// never sends a command; remote mode exchanges the command buffers with a
// scripted peer and applies the result check and the special rules.

#include "link/operations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/account_commands.h"
#include "link/domain_commands.h"
#include "platform/file_io.h"
#include "store/storage_test_support.h"
#include "support/scripted_peer.h"

namespace corvanta {
namespace {

using namespace std::chrono_literals;
using testing::PeerConnection;

class RecordedMessages : public OperationMessages {
 public:
  void ShowError(std::string_view text) override { shown.emplace_back(text); }
  std::vector<std::string> shown;
};

Bytes WithResult(Bytes buffer, std::int32_t result) {
  StoreLE<std::int32_t>(reinterpret_cast<std::uint8_t*>(buffer.data()), result);
  return buffer;
}

class OperationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    link_.Limits.io = 5s;
    link_.SetReplyWaitPolls(5000);
    ASSERT_TRUE(install_.store.Domains().AddDomain("example.com"));
  }

  // Connects to a peer that answers each request with `answer(request)`.
  void ServeAnswers(std::function<Bytes(const Bytes&)> answer, int exchanges) {
    peer_.Serve([this, answer, exchanges](PeerConnection& peer) {
      for (int i = 0; i < exchanges; ++i) {
        const auto request = peer.ReadRequest();
        if (!request) return;
        requests_.push_back(*request);
        peer.SendReply(answer(*request));
      }
    });
    ASSERT_TRUE(link_.ConnectToServer("127.0.0.1", peer_.Port(), false, "", 0));
  }

  testing::ScriptedPeer peer_;
  testing::StoreInstallation install_;
  LinkSession link_{install_.locks};
  RecordedMessages messages_;
  Operations operations_{link_, install_.store, messages_};
  std::vector<Bytes> requests_;
};

TEST_F(OperationsTest, LocalModeUsesTheStoreEvenWithAConnection) {
  ServeAnswers([](const Bytes& r) { return WithResult(r, 0); }, 1);
  DomainRecord record = DefaultDomainRecord();
  record.Set(domain::Description, "Example");
  ASSERT_TRUE(operations_.WriteDomainRecord(record, 0));
  EXPECT_FALSE(operations_.OperationFailed());
  EXPECT_EQ(operations_.ReadDomainRecord(0), record);
  // A local failure: the file I/O message.
  EXPECT_FALSE(operations_.WriteDomainRecord(record, 5));
  EXPECT_TRUE(operations_.OperationFailed());
  EXPECT_EQ(messages_.shown, std::vector<std::string>{std::string(kFileIOErrorText)});
  link_.CloseConnection();
  peer_.Join();
  EXPECT_TRUE(requests_.empty());  // nothing was sent
}

TEST_F(OperationsTest, RemoteRefusalAndFailedExchangeReportTheRemoteError) {
  ServeAnswers([](const Bytes& r) { return WithResult(r, r.size() == 924 ? 1 : 0); }, 2);
  operations_.SetRemoteMode(true);
  DomainRecord record = DefaultDomainRecord();
  record.Set(domain::DomainDeleteWhenExpires, true);
  EXPECT_FALSE(operations_.WriteDomainRecord(record, 0));
  EXPECT_TRUE(operations_.OperationFailed());
  ASSERT_EQ(requests_.size(), 1u);
  EXPECT_EQ(requests_[0], BuildSaveDomainRequest(0, record).View());

  EXPECT_TRUE(operations_.MakePrimaryDomain(0));
  EXPECT_FALSE(operations_.OperationFailed());
  link_.CloseConnection();
  peer_.Join();
  EXPECT_FALSE(operations_.DeleteDomainFiles(0));  // no connection: reads as a refusal
  EXPECT_TRUE(operations_.OperationFailed());
  EXPECT_EQ(messages_.shown, std::vector<std::string>(2, std::string(kRemoteOperationErrorText)));
  // Nothing happened locally.
  EXPECT_FALSE(FileExists(install_.layout.Paths.ConfigDir + "example.com\\domain.cfg"));
}

TEST_F(OperationsTest, RemoteRenameChangesOnlyTheInMemoryTable) {
  install_.dir.Write("config/example.com/keep.dat", "local");
  ServeAnswers([](const Bytes& r) { return WithResult(r, 0); }, 1);
  operations_.SetRemoteMode(true);
  ASSERT_TRUE(operations_.RenameDomain("example.com", "example.org"));
  EXPECT_EQ(install_.store.Domains().GetDomainName(0), "example.org");
  EXPECT_TRUE(install_.dir.Exists("config/example.com/keep.dat"));
  EXPECT_FALSE(install_.dir.Exists("config/example.org"));
  link_.CloseConnection();
  peer_.Join();
  EXPECT_EQ(requests_.at(0), BuildRenameDomainRequest("example.com", "example.org").View());
}

TEST_F(OperationsTest, RemoteDomainTableReplacesTheConsolesTable) {
  Bytes table;
  for (const char* name : {"a.example", "b.example"}) {
    DomainListEntry entry;
    entry.Set(domain_entry_fields::EntryName, name);
    table += entry.View();
  }
  ServeAnswers(
      [&](const Bytes&) {
        Bytes reply(12, '\0');
        StoreLE<std::int32_t>(reinterpret_cast<std::uint8_t*>(reply.data()) + 4, 192);
        StoreLE<std::int32_t>(reinterpret_cast<std::uint8_t*>(reply.data()) + 8, 2);
        return reply + table;
      },
      1);
  operations_.SetRemoteMode(true);
  ASSERT_TRUE(operations_.RefreshDomainTable());
  EXPECT_EQ(install_.store.Domains().Count(), 2);
  EXPECT_EQ(install_.store.Domains().GetDomainName(1), "b.example");
  link_.CloseConnection();
  peer_.Join();
  EXPECT_EQ(requests_.at(0), BuildGetDomainTableRequest(1).View());
}

TEST_F(OperationsTest, RemoteBindingAndAccountRules) {
  ServeAnswers(
      [](const Bytes& r) {
        Bytes reply = WithResult(r, 0);
        if (r.size() == cmd_domain_binding::kLength)
          reply.replace(8, 9,
                        "\x08"
                        "10.0.0.7");
        if (r.size() == cmd_account::kLength) reply.replace(4, 4, Bytes("\x05\0\0\0", 4));
        return reply;
      },
      3);
  operations_.SetRemoteMode(true);
  // An index past the table needs no exchange.
  EXPECT_EQ(operations_.DomainBindList(3), std::optional<std::string>(""));
  EXPECT_EQ(operations_.DomainBindList(0), std::optional<std::string>("10.0.0.7"));
  ASSERT_TRUE(operations_.SetDomainBindList(0, "10.0.0.8;10.0.0.9"));
  EXPECT_EQ(install_.store.Domains().GetDomainBindAddress(0), "10.0.0.8");
  const AccountRecord account = testing::UserAccount("john");
  EXPECT_EQ(operations_.SaveAccount(0, account, cmd_account::kAppend), std::optional<int>(5));
  link_.CloseConnection();
  peer_.Join();
  ASSERT_EQ(requests_.size(), 3u);
  EXPECT_EQ(requests_[2], BuildSaveAccountRequest(-1, 0, account).View());
  EXPECT_TRUE(messages_.shown.empty());
}

}  // namespace
}  // namespace corvanta
