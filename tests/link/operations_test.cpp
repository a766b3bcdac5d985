// Operations in both modes: local mode works on a temporary installation and
// never sends a command; remote mode exchanges the command buffers with a
// scripted peer and applies the result check and the special rules. Domain
// operations and the rules common to every operation.

#include "link/operations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/account_commands.h"
#include "link/domain_commands.h"
#include "link/operations_test_support.h"
#include "platform/file_io.h"

namespace corvanta {
namespace {

using testing::WithResult;

class OperationsTest : public testing::OperationsFixture {
 protected:
  void SetUp() override { ASSERT_TRUE(console_.store.Domains().AddDomain("example.com")); }

  std::string FileIOError() const { return messages_.texts.cCommandErr; }
  std::string RemoteError() const { return messages_.texts.cCommandTCPErr; }
};

TEST_F(OperationsTest, LocalModeUsesTheStoreEvenWithAConnection) {
  Serve([](const Bytes& r) { return WithResult(r, 0); });
  DomainRecord record = DefaultDomainRecord();
  record.Set(domain::Description, "Example");
  ASSERT_TRUE(operations_.WriteDomainRecord(record, 0));
  EXPECT_FALSE(operations_.OperationFailed());
  EXPECT_EQ(operations_.ReadDomainRecord(0, true), record);
  // A local failure: the file I/O message, with its cause as details.
  EXPECT_FALSE(operations_.WriteDomainRecord(record, 5));
  EXPECT_TRUE(operations_.OperationFailed());
  EXPECT_EQ(messages_.errors,
            std::vector<std::string>{FileIOError() + "\r\n\r\nThere is no domain number 5."});
  // A later success clears OperationFailed again.
  EXPECT_TRUE(operations_.MakePrimaryDomain(0));
  EXPECT_FALSE(operations_.OperationFailed());
  Finish();
  EXPECT_TRUE(Requests().empty());  // nothing was sent
}

TEST_F(OperationsTest, RemoteRefusalAndFailedExchangeReportTheRemoteError) {
  Serve([](const Bytes& r) { return WithResult(r, r.size() == 924 ? 1 : 0); });
  Remote();
  DomainRecord record = DefaultDomainRecord();
  record.Set(domain::DomainDeleteWhenExpires, true);
  EXPECT_FALSE(operations_.WriteDomainRecord(record, 0));
  EXPECT_TRUE(operations_.OperationFailed());

  EXPECT_TRUE(operations_.MakePrimaryDomain(0));
  EXPECT_FALSE(operations_.OperationFailed());
  Finish();
  ASSERT_EQ(Requests().size(), 2u);
  EXPECT_EQ(Requests()[0], BuildSaveDomainRequest(0, record).View());
  EXPECT_FALSE(operations_.DeleteDomainFiles(0));  // no connection: reads as a refusal
  EXPECT_TRUE(operations_.OperationFailed());
  EXPECT_EQ(messages_.errors, std::vector<std::string>(2, RemoteError()));
  // Nothing happened locally.
  EXPECT_FALSE(FileExists(console_.layout.Paths.ConfigDir + "example.com\\domain.cfg"));
}

TEST_F(OperationsTest, TheMessagesFollowTheStringTable) {
  messages_.texts.cCommandTCPErr = "Der Server hat abgelehnt.";
  messages_.texts.cCommandErr = "Dateifehler.";
  Serve([](const Bytes& r) { return WithResult(r, 1); });
  EXPECT_FALSE(operations_.DeleteAccount(0, 3));
  Remote();
  EXPECT_FALSE(operations_.DeleteAccount(0, 3));
  // The local failure keeps the table's text and adds its cause as details.
  ASSERT_EQ(messages_.errors.size(), 2u);
  EXPECT_TRUE(messages_.errors[0].starts_with("Dateifehler.")) << messages_.errors[0];
  EXPECT_EQ(messages_.errors[1], "Der Server hat abgelehnt.");
}

TEST_F(OperationsTest, RemoteRenameChangesOnlyTheInMemoryTable) {
  console_.Write("config/example.com/keep.dat", "local");
  Serve([](const Bytes& r) { return WithResult(r, 0); });
  Remote();
  ASSERT_TRUE(operations_.RenameDomain("example.com", "example.org"));
  EXPECT_EQ(console_.store.Domains().GetDomainName(0), "example.org");
  EXPECT_TRUE(console_.Exists("config/example.com/keep.dat"));
  EXPECT_FALSE(console_.Exists("config/example.org"));
  Finish();
  EXPECT_EQ(Requests().at(0), BuildRenameDomainRequest("example.com", "example.org").View());
}

TEST_F(OperationsTest, RemoteDomainTableReplacesTheConsolesTable) {
  Bytes table;
  for (const char* name : {"a.example", "b.example"}) {
    DomainListEntry entry;
    entry.Set(domain_entry_fields::EntryName, name);
    table += entry.View();
  }
  Serve([&](const Bytes&) {
    Bytes reply(12, '\0');
    StoreLE<std::int32_t>(reinterpret_cast<std::uint8_t*>(reply.data()) + 4, 192);
    StoreLE<std::int32_t>(reinterpret_cast<std::uint8_t*>(reply.data()) + 8, 2);
    return reply + table;
  });
  Remote();
  ASSERT_TRUE(operations_.RefreshDomainTable());
  EXPECT_EQ(console_.store.Domains().Count(), 2);
  EXPECT_EQ(console_.Record().Get(settings_fields::DomainCount), 2);
  EXPECT_EQ(console_.store.Domains().GetDomainName(1), "b.example");
  Finish();
  EXPECT_EQ(Requests().at(0), BuildGetDomainTableRequest(1).View());
}

TEST_F(OperationsTest, RemoteBindingAndAccountRules) {
  Serve([](const Bytes& r) {
    Bytes reply = WithResult(r, 0);
    if (r.size() == cmd_domain_binding::kLength)
      reply.replace(8, 9,
                    "\x08"
                    "10.0.0.7");
    if (r.size() == cmd_account::kLength) reply.replace(4, 4, Bytes("\x05\0\0\0", 4));
    return reply;
  });
  Remote();
  // An index past the table needs no exchange.
  EXPECT_EQ(operations_.DomainBindList(3), std::optional<std::string>(""));
  EXPECT_EQ(operations_.DomainBindList(0), std::optional<std::string>("10.0.0.7"));
  ASSERT_TRUE(operations_.SetDomainBindList(0, "10.0.0.8;10.0.0.9"));
  EXPECT_EQ(console_.store.Domains().GetDomainBindAddress(0), "10.0.0.8");
  const AccountRecord account = testing::UserAccount("john");
  EXPECT_EQ(operations_.SaveAccount(0, account, cmd_account::kAppend), std::optional<int>(5));
  Finish();
  ASSERT_EQ(Requests().size(), 3u);
  EXPECT_EQ(Requests()[2], BuildSaveAccountRequest(-1, 0, account).View());
  EXPECT_TRUE(messages_.errors.empty());
  // Without a reply the binding is unknown, not empty: the caller keeps its own.
  EXPECT_EQ(operations_.DomainBindList(0), std::nullopt);
}

// The domain editor's record: defaults while a domain is created, the cached
// copy for the same index, a read otherwise.
TEST_F(OperationsTest, DomainRecordCacheAndNewDomainState) {
  DomainRecord stored = DefaultDomainRecord();
  stored.Set(domain::Description, "From the server");
  stored.Set(domain::DomainDeleteWhenExpires, true);
  Serve([&](const Bytes& r) {
    if (testing::CodeOf(r) != CmdGetDomain) return WithResult(r, 0);
    auto buffer = testing::RequestAs<DomainBuffer>(r);
    buffer.Set(cmd_domain::RecordHead, stored.View().substr(0, 912));
    buffer.Set(cmd_domain::RecordTail, Bytes("\x01\0\0\0", 4));
    return WithResult(Bytes(buffer.View()), 0);
  });
  Remote();
  ASSERT_TRUE(console_.store.Domains().AddDomain("example.org"));

  operations_.SetCreatingDomain(true);
  EXPECT_EQ(operations_.ReadDomainRecord(2), DefaultDomainRecord());  // nothing read
  EXPECT_EQ(operations_.ReadDomainRecord(1, true), stored);           // read; ends the state
  EXPECT_FALSE(operations_.CreatingDomain());
  EXPECT_EQ(operations_.ReadDomainRecord(1), stored);  // the cached copy
  EXPECT_EQ(operations_.ReadDomainRecord(0), stored);  // another index: read
  DomainRecord written = stored;
  written.Set(domain::Description, "Written");
  ASSERT_TRUE(operations_.WriteDomainRecord(written, 0));
  EXPECT_EQ(operations_.ReadDomainRecord(0), written);  // the written copy
  ASSERT_TRUE(operations_.MakePrimaryDomain(1));
  EXPECT_EQ(operations_.ReadDomainRecord(0), stored);  // the domains moved: read again
  Finish();
  EXPECT_EQ(RequestCodes(), (std::vector<std::int32_t>{CmdGetDomain, CmdGetDomain, CmdSaveDomain,
                                                       CmdMakePrimaryDomain, CmdGetDomain}));
}

TEST_F(OperationsTest, ChangingModeForgetsTheCachedRecord) {
  DomainRecord local = DefaultDomainRecord();
  local.Set(domain::Description, "Local");
  ASSERT_TRUE(operations_.WriteDomainRecord(local, 0));
  Serve([](const Bytes& r) { return WithResult(r, 1); });
  Remote();
  EXPECT_EQ(operations_.ReadDomainRecord(0), std::nullopt);  // asked the server
  Local();
  EXPECT_EQ(operations_.ReadDomainRecord(0), local);
}

TEST_F(OperationsTest, CheckNewDomainBothWays) {
  // File storage lets every new domain through; the server says the same.
  EXPECT_TRUE(operations_.CheckNewDomain("new.example"));
  ServeInstallation();
  Remote();
  EXPECT_TRUE(operations_.CheckNewDomain("new.example"));
  Finish();
  EXPECT_EQ(Requests().at(0), BuildRegisterDomainNameRequest("new.example").View());
  EXPECT_TRUE(messages_.errors.empty());
}

}  // namespace
}  // namespace corvanta
