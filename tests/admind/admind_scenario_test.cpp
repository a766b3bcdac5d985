// One administration scenario run through the console's operations twice
// on the same installation folder: in local mode, and in remote mode
// against admind. Both runs must leave byte-identical files, which shows
// that admind answers every command as the local routine would.

#include <gtest/gtest.h>

#include <filesystem>

#include "admind_test_support.h"
#include "link/operations.h"

namespace corvanta {
namespace {

using testing::AdmindServer;
using testing::ConsoleSide;
using testing::FolderInstallation;

// Every text is "text " plus its numeric id, every question is answered yes, and each error is
// kept so the runs can check that none came.
class QuietMessages final : public OperationMessages {
 public:
  std::string Text(OperationText id) const override {
    return "text " + std::to_string(static_cast<int>(id));
  }
  void ShowError(std::string_view text) override { errors.emplace_back(text); }
  void ShowInformation(std::string_view) override {}
  bool AskYesNo(std::string_view) override { return true; }
  std::vector<std::string> errors;
};

// Only the account kind and alias are set; every other field is left as the record starts.
AccountRecord Account(std::uint8_t kind, std::string_view alias) {
  AccountRecord record;
  record.Set(account::common::AccountKind, kind);
  record.Set(account::common::Alias, alias);
  return record;
}

// What an administrator does in one sitting. `store` is the console's own
// store: its settings record and domain table, which the views keep in
// step.
void RunScenario(Operations& operations, Store& store) {
  // The domain table is changed directly here, as the accounts view does, and only then saved
  // through the operations.
  DomainTable& table = store.Domains();
  ASSERT_TRUE(operations.LoadSettings());
  ASSERT_TRUE(operations.RefreshDomainTable());
  for (const char* name : {"example.com", "example.org", "gone.net"}) {
    SCOPED_TRACE(name);
    // The accounts view creates a domain: announce, add, write, apply.
    ASSERT_TRUE(operations.CheckNewDomain(name));
    ASSERT_TRUE(table.AddDomain(name));
    // The domain just added is the last one, so with three domains added in turn the indexes are
    // 0, 1 and 2.
    const int index = table.Count() - 1;
    // The description carries the domain name, so the three domain records differ.
    DomainRecord record = DefaultDomainRecord();
    record.Set(domain::Description, std::string("Domain ") + name);
    ASSERT_TRUE(operations.WriteDomainRecord(record, index));
    ASSERT_TRUE(operations.SaveSettings());
  }

  for (const char* alias : {"anna", "bert;robert", "carl"})
    ASSERT_EQ(operations.SaveAccount(0, Account(0, alias), -1).has_value(), true);
  // Saving at position 1 replaces "bert;robert" with "bert;bob" and returns that same position.
  ASSERT_EQ(operations.SaveAccount(0, Account(0, "bert;bob"), 1), 1);
  ASSERT_TRUE(operations.SaveAccount(1, Account(4, "route"), -1).has_value());
  // Deleting position 0 removes anna, leaving bert and carl before dora is added by address.
  ASSERT_TRUE(operations.DeleteAccount(0, 0));
  ASSERT_TRUE(operations.SaveAccountByAddress("dora@example.com", Account(0, "dora")));

  // The walk sees the true positions.
  ASSERT_TRUE(operations.BeginAccounts("example.com", 0, "", 1));
  std::vector<int> positions;
  while (const auto walked = operations.NextAccount()) positions.push_back(walked->position);
  operations.EndAccounts();
  EXPECT_EQ(positions, (std::vector<int>{1, 2}));
  // bert, carl and dora are the three user accounts counted.
  EXPECT_EQ(operations.CountUserAccounts(""), 3);

  RemoteAccountRecord remote = NewRemoteAccountRecord();
  remote.Set(remote_account::RemoteDomain, "pop.example.net");
  ASSERT_TRUE(operations.WriteRemoteAccount(remote, -1));
  remote.Set(remote_account::RemoteDomain, "pop.example.org");
  ASSERT_TRUE(operations.WriteRemoteAccount(remote, -1));
  // Index 0 is the first remote account written, pop.example.net, so only pop.example.org stays.
  ASSERT_TRUE(operations.DeleteRemoteAccount(0));

  ASSERT_TRUE(operations.SetDomainBindList(1, "10.0.0.5;10.0.0.6"));
  // After the rename the domain's files are expected under config/example.net.
  ASSERT_TRUE(operations.RenameDomain("example.org", "example.net"));
  ASSERT_TRUE(operations.MakePrimaryDomain(1));
  ASSERT_TRUE(operations.SaveSettings());
  ASSERT_TRUE(operations.RefreshDomainTable());

  // Domain 2's files are deleted before it leaves the table, and the saved table then holds two
  // domains.
  ASSERT_TRUE(operations.DeleteDomainFiles(2));
  ASSERT_TRUE(table.RemoveDomain(2));
  // The host name is set on the console's own settings record, and only the SaveSettings call
  // below writes it out.
  store.Settings().Record().Set(settings_fields::HostName, "mail.example.com");
  ASSERT_TRUE(operations.SaveSettings());
  ASSERT_TRUE(operations.RefreshDomainTable());
  EXPECT_EQ(table.Count(), 2);

  ASSERT_TRUE(
      operations.WriteServerFile(store.Layout().Paths.ConfigDir + "relay.dat", "10.0.0.0/8\r\n"));
}

TEST(AdmindScenario, RemoteRunLeavesTheFilesOfTheLocalRun) {
  testing::TempDir folder;
  // The files of the local run are kept in memory because the folder is emptied before the remote
  // run.
  std::map<std::string, Bytes> local_files;
  {
    FolderInstallation local(folder.Folder());
    // This session never connects; the operations act on the local store directly, as long as
    // remote mode stays off.
    LinkSession unused(local.locks);
    QuietMessages messages;
    Operations operations(unused, local.store, local.channel, messages);
    RunScenario(operations, local.store);
    EXPECT_TRUE(messages.errors.empty());
    // The snapshot is taken before the installation closes at the end of this block.
    local_files = testing::SnapshotFiles(folder.Native());
  }
  // Everything in the folder is removed, so the remote run starts from the same empty folder as
  // the local run.
  for (const auto& entry : std::filesystem::directory_iterator(folder.Native()))
    std::filesystem::remove_all(entry.path());

  {
    // The server serves the emptied folder, while the console works from its own separate folder.
    AdmindServer server(testing::TestServerOptions(), folder.Folder());
    ConsoleSide console;
    ASSERT_TRUE(console.LogOn(server.Port()));
    QuietMessages messages;
    Operations operations(console.link, console.installation->store, console.installation->channel,
                          messages);
    // Remote mode sends each operation to admind instead of running it on the console's folder.
    operations.SetRemoteMode(true);
    RunScenario(operations, console.installation->store);
    EXPECT_TRUE(messages.errors.empty());
    // The console's own folder got nothing.
    EXPECT_TRUE(testing::SnapshotFiles(console.own_dir->Native()).empty());
  }
  const std::map<std::string, Bytes> remote_files = testing::SnapshotFiles(folder.Native());

  // Each of these files must come out of the local run, so that two runs that wrote nothing cannot
  // pass the comparison.
  for (const char* name : {"config/settings.cfg", "config/domains.cfg", "config/remote.cfg",
                           "config/relay.dat", "config/example.com/users.cfg",
                           "config/example.net/domain.cfg", "config/example.net/users.cfg"}) {
    EXPECT_TRUE(local_files.contains(name)) << name;
  }
  std::vector<std::string> local_names, remote_names;
  for (const auto& [name, content] : local_files) local_names.push_back(name);
  for (const auto& [name, content] : remote_files) remote_names.push_back(name);
  // Both maps are sorted by path, so equal name lists mean the same set of files.
  ASSERT_EQ(remote_names, local_names);
  for (const auto& [name, content] : local_files)
    EXPECT_TRUE(remote_files.at(name) == content) << name << " differs";
}

}  // namespace
}  // namespace corvanta
