// Commands against admind after a login: the domain table it owns and
// saves at once, the settings record with the server's own domain count,
// changes made beside admind, the account walk with true positions and one
// walk per session, remote accounts, the resolution checks and service
// messages.

#include <gtest/gtest.h>

#include <filesystem>

#include "admind_test_support.h"
#include "link/account_commands.h"
#include "link/domain_commands.h"
#include "link/remote_account_commands.h"
#include "link/service_commands.h"
#include "link/settings_commands.h"
#include "platform/file_io.h"
#include "platform/win_path.h"

namespace corvanta {
namespace {

using testing::AdmindServer;
using testing::ConsoleSide;
using testing::FolderInstallation;

// A user record (kind 0) that carries only an alias.
AccountRecord User(std::string_view alias) {
  AccountRecord record;
  record.Set(account::common::AccountKind, std::uint8_t{0});
  record.Set(account::common::Alias, alias);
  return record;
}

class AdmindCommandsTest : public ::testing::Test {
 protected:
  // The server must be listening on a real port and the console logged on before any command is
  // sent.
  void SetUp() override {
    ASSERT_NE(server_.Port(), 0);
    ASSERT_TRUE(console_.LogOn(server_.Port()));
  }

  // Returns -1 when the exchange fails. Otherwise the reply bytes are kept in last_reply_ for the
  // typed readers, and the reply's result code is returned.
  template <typename Buffer>
  std::int32_t Send(Buffer buffer) {
    if (!console_.link.SendCommand(buffer)) return -1;
    last_reply_ = Bytes(buffer.View());
    return buffer.ResultCode();
  }
  std::int32_t Register(std::string_view name) {
    return Send(BuildRegisterDomainNameRequest(name));
  }
  // The table as a fresh load of the installation's files sees it.
  std::vector<std::string> TableOnDisk() {
    FolderInstallation fresh(server_.Folder());
    std::vector<std::string> names;
    for (int i = 0; i < fresh.store.Domains().Count(); ++i)
      names.push_back(fresh.store.Domains().GetDomainName(i));
    return names;
  }
  bool DomainFileExists(std::string_view domain, std::string_view file) {
    return FileExists(server_.Installation().layout.Paths.ConfigDir + std::string(domain) + "\\" +
                      std::string(file));
  }

  AdmindServer server_;
  ConsoleSide console_;
  Bytes last_reply_;
};

TEST_F(AdmindCommandsTest, EveryDomainTableChangeIsSavedAtOnce) {
  // Names are stored lower-cased, as "Example.COM" becomes "example.com".
  ASSERT_EQ(Register("Example.COM"), 0);
  ASSERT_EQ(Register("example.org"), 0);
  ASSERT_EQ(Register("gone.net"), 0);
  EXPECT_EQ(TableOnDisk(), (std::vector<std::string>{"example.com", "example.org", "gone.net"}));
  // Names the table cannot hold, or holds already, are refused.
  for (const std::string& name : {std::string("EXAMPLE.com"), std::string(""), std::string("../x"),
                                  std::string("a\\b"), std::string(92, 'x')}) {
    // Refused in turn: a duplicate differing only by case, an empty name, a relative path, a
    // backslash and a 92-character name.
    EXPECT_NE(Register(name), 0) << name;
  }

  // Renaming keeps the position. MakePrimary(1) then moves index 1 to the front: [example.com,
  // example.net, gone.net] becomes [example.net, example.com, gone.net].
  ASSERT_EQ(Send(BuildRenameDomainRequest("example.org", "example.net")), 0);
  ASSERT_EQ(Send(BuildMakePrimaryDomainRequest(1)), 0);
  EXPECT_EQ(TableOnDisk(), (std::vector<std::string>{"example.net", "example.com", "gone.net"}));

  ASSERT_EQ(Send(BuildSetDomainBindingRequest(1, "10.0.0.5")), 0);
  // A fresh load matching the server's memory shows that the binding was written to disk.
  EXPECT_EQ(FolderInstallation(server_.Folder()).store.Domains().GetDomainBindAddress(1),
            server_.GetStore().Domains().GetDomainBindAddress(1));
  DomainBindingBuffer binding = BuildGetDomainBindingRequest(1);
  ASSERT_EQ(Send(binding), 0);
  DomainBindingBuffer reply;
  // The reply is parsed from the bytes captured by Send, not from the request buffer.
  reply.Assign(last_reply_);
  EXPECT_EQ(ReadGetDomainBindingReply(reply), server_.GetStore().DomainBindList(1));

  DomainRecord record = DefaultDomainRecord();
  record.bytes.back() = 1;  // the byte that travels in a slot of its own
  // Index 2 is gone.net, and the record has to come back equal byte for byte.
  ASSERT_EQ(Send(BuildSaveDomainRequest(2, record)), 0);
  DomainBuffer read = BuildGetDomainRequest(2);
  ASSERT_EQ(Send(read), 0);
  DomainBuffer read_reply;
  read_reply.Assign(last_reply_);
  DomainRecord back;
  ASSERT_TRUE(ReadGetDomainReply(read_reply, back));
  EXPECT_EQ(back, record);

  ASSERT_TRUE(DomainFileExists("gone.net", "domain.cfg"));
  // Deleting a domain also removes its folder's domain.cfg. Once two domains remain, index 2 no
  // longer exists, so a second delete is refused.
  ASSERT_EQ(Send(BuildDeleteDomainRequest(2)), 0);
  EXPECT_FALSE(DomainFileExists("gone.net", "domain.cfg"));
  EXPECT_EQ(TableOnDisk(), (std::vector<std::string>{"example.net", "example.com"}));
  EXPECT_NE(Send(BuildDeleteDomainRequest(2)), 0);

  // The console takes the server's table.
  const auto table = console_.link.Exchange(BuildGetDomainTableRequest(0).View());
  ASSERT_TRUE(table.has_value());
  const auto entries = ReadGetDomainTableReply(*table);
  ASSERT_TRUE(entries.has_value());
  ASSERT_EQ(entries->size(), 2u);
  EXPECT_EQ((*entries)[0].Get(domain_entry_fields::EntryName), "example.net");
}

TEST_F(AdmindCommandsTest, SavedSettingsKeepTheServersDomainCount) {
  ASSERT_EQ(Register("example.com"), 0);
  ASSERT_EQ(Register("example.org"), 0);
  SettingsBuffer get = BuildGetSettingsRequest();
  // Getting settings passes explicit request and reply lengths instead of the buffer's defaults.
  ASSERT_TRUE(
      console_.link.SendCommand(get, cmd_settings::kGetRequestLength, cmd_settings::kLength));
  SettingsRecord record;
  ASSERT_TRUE(ReadGetSettingsReply(get.View(), record));
  EXPECT_EQ(record.Get(settings_fields::DomainCount), 2);

  record.Set(settings_fields::HostName, "mail.example.com");
  record.Set(settings_fields::DomainCount, 0);  // a console that knows fewer domains
  // The saved host name is kept, but the domain count on disk stays the server's 2 and the table
  // is untouched.
  ASSERT_EQ(Send(BuildSaveSettingsRequest(record)), 0);
  FolderInstallation fresh(server_.Folder());
  EXPECT_EQ(fresh.settings.Record().Get(settings_fields::HostName), "mail.example.com");
  EXPECT_EQ(fresh.settings.Record().Get(settings_fields::DomainCount), 2);
  EXPECT_EQ(TableOnDisk(), (std::vector<std::string>{"example.com", "example.org"}));
}

TEST_F(AdmindCommandsTest, ChangesMadeBesideAdmindAreNotOverwritten) {
  // A local installation saves local.net beside admind. admind's next registration must add to
  // that saved table rather than rewrite it from its own copy, giving the order com, local, org.
  ASSERT_EQ(Register("example.com"), 0);
  {
    // A console in local mode on the same installation adds a domain.
    FolderInstallation local(server_.Folder());
    ASSERT_TRUE(local.store.Domains().AddDomain("local.net"));
    ASSERT_TRUE(local.settings.SaveSettings().ok());
  }
  ASSERT_EQ(Register("example.org"), 0);
  EXPECT_EQ(TableOnDisk(), (std::vector<std::string>{"example.com", "local.net", "example.org"}));
}

TEST_F(AdmindCommandsTest, AccountWalkGivesTruePositionsAndOneWalkPerSession) {
  ASSERT_EQ(Register("example.com"), 0);
  // Three appends fill positions 0 to 2.
  for (const char* alias : {"anna", "bert", "carl"}) {
    AccountBuffer save = BuildSaveAccountRequest(cmd_account::kAppend, 0, User(alias));
    ASSERT_EQ(Send(save), 0);
  }
  AccountBuffer update = BuildSaveAccountRequest(cmd_account::kAppend, 0, User("dora"));
  // Sent raw rather than through Send, so the reply can be read as a position.
  ASSERT_TRUE(console_.link.SendCommand(update));
  EXPECT_EQ(ReadSaveAccountReply(update), 3);  // the position of the appended account

  // A second session walks the same domain at its own pace.
  ConsoleSide other;
  ASSERT_TRUE(other.LogOn(server_.Port()));
  // This session opens at 1 and the other at 0. The reply of 4 is the domain's account count.
  OpenAccountListBuffer open = BuildOpenAccountListRequest(1, "example.com", "", 0);
  ASSERT_TRUE(console_.link.SendCommand(open));
  EXPECT_EQ(ReadOpenAccountListReply(open), 4);
  OpenAccountListBuffer other_open = BuildOpenAccountListRequest(0, "example.com", "", 0);
  ASSERT_TRUE(other.link.SendCommand(other_open));

  auto next = [](ConsoleSide& side) {
    NextAccountBuffer buffer = BuildNextAccountRequest();
    const bool exchanged = side.link.SendCommand(buffer);
    return ReadNextAccountReply(exchanged, buffer);
  };
  std::vector<std::pair<std::string, int>> walked;
  // The console yields three accounts and the other session, starting at 0, has four, so every
  // interleaved step must also return one.
  while (const auto account = next(console_)) {
    walked.emplace_back(account->record.Get(account::common::Alias), account->position);
    const auto other_account = next(other);  // interleaved, unaffected
    ASSERT_TRUE(other_account.has_value());
  }
  EXPECT_EQ(walked,
            (std::vector<std::pair<std::string, int>>{{"bert", 1}, {"carl", 2}, {"dora", 3}}));
  CloseAccountListBuffer close = BuildCloseAccountListRequest();
  ASSERT_TRUE(console_.link.SendCommand(close));
  // Once the list is closed, asking for the next account returns nothing instead of restarting.
  EXPECT_FALSE(next(console_).has_value());  // closed: the walk is over

  // A walk of an unknown domain does not open.
  OpenAccountListBuffer unknown = BuildOpenAccountListRequest(0, "nowhere.net", "", 0);
  ASSERT_TRUE(console_.link.SendCommand(unknown));
  EXPECT_EQ(ReadOpenAccountListReply(unknown), std::nullopt);

  // The upper-case domain name still matches, so the count lookup ignores case.
  CountUserAccountsBuffer count = BuildCountUserAccountsRequest("EXAMPLE.COM");
  ASSERT_TRUE(console_.link.SendCommand(count));
  EXPECT_EQ(ReadCountUserAccountsReply(count), 4);

  // Position 0 (anna) is removed, and bert's record is then replaced by address. The server store
  // is walked directly, where NextAccount returns zero while it delivers a record.
  ASSERT_EQ(Send(BuildDeleteAccountRequest(0, 0)), 0);
  ASSERT_EQ(Send(BuildSaveAccountByAddressRequest("bert@example.com", User("bert;robert"))), 0);
  AccountCursor cursor;
  Store& store = server_.GetStore();
  ASSERT_TRUE(store.BeginAccounts(cursor, "example.com", 0, ""));
  std::vector<std::string> aliases;
  while (!store.NextAccount(cursor)) aliases.push_back(cursor.Record().Get(account::common::Alias));
  store.EndAccounts(cursor);
  EXPECT_EQ(aliases, (std::vector<std::string>{"bert;robert", "carl", "dora"}));
}

TEST_F(AdmindCommandsTest, DeletedAccountTakesOnlyItsOwnFilesInsideTheInstallation) {
  ASSERT_EQ(Register("example.com"), 0);
  testing::TempDir outside;
  outside.Write("filter.dat", "keep");
  const std::string config = server_.Installation().layout.Paths.ConfigDir;
  ASSERT_TRUE(WriteFileAtomic(config + "inside.dat", "go").ok());
  // A notification account (kind 3) is saved with an absolute filter path outside the
  // installation, then with a name inside the config folder. Each pass appends at 0 and deletes
  // position 0.
  for (const std::string& file : {outside.Folder() + "filter.dat", std::string("inside.dat")}) {
    AccountRecord notification;
    notification.Set(account::common::AccountKind, std::uint8_t{3});
    notification.Set(account::common::Alias, "notify");
    notification.Set(account::notification::FilterFile, file);
    ASSERT_EQ(Send(BuildSaveAccountRequest(cmd_account::kAppend, 0, notification)), 0);
    ASSERT_EQ(Send(BuildDeleteAccountRequest(0, 0)), 0);
  }
  // Deleting keeps the outside file and removes the inside one, and no user accounts remain.
  EXPECT_EQ(outside.Read("filter.dat"), "keep");
  EXPECT_FALSE(FileExists(config + "inside.dat"));
  EXPECT_EQ(server_.GetStore().CountUserAccounts(""), 0);
}

TEST_F(AdmindCommandsTest, RemoteAccountsAndServiceMessages) {
  RemoteAccountRecord record = NewRemoteAccountRecord();
  record.Set(remote_account::RemoteDomain, "pop.example.net");
  // Index -1 saves a new remote account.
  ASSERT_EQ(Send(BuildSaveRemoteAccountRequest(-1, record)), 0);
  RemoteAccountBuffer read = BuildGetRemoteAccountRequest(0);
  ASSERT_TRUE(console_.link.SendCommand(read));
  RemoteAccountReply reply = ReadGetRemoteAccountReply(read);
  // Reading index 0, and also index 4 where nothing was saved, gives a value of 1. A second delete
  // of index 0 is refused.
  EXPECT_EQ(reply.value, 1);
  EXPECT_EQ(reply.record, record);
  RemoteAccountBuffer beyond = BuildGetRemoteAccountRequest(4);
  ASSERT_TRUE(console_.link.SendCommand(beyond));
  EXPECT_EQ(ReadGetRemoteAccountReply(beyond).value, 1);
  ASSERT_EQ(Send(BuildDeleteRemoteAccountRequest(0)), 0);
  EXPECT_NE(Send(BuildDeleteRemoteAccountRequest(0)), 0);

  // Kind 1 is recorded as a POP3 message with its three numbers, and kind 9 is refused.
  ASSERT_EQ(Send(BuildPostServiceMessageRequest(1, 1280, 7, 8)), 0);
  EXPECT_NE(Send(BuildPostServiceMessageRequest(9, 1280, 0, 0)), 0);
  using Message = testing::RecordingServiceChannel::Message;
  const auto& messages = server_.Installation().channel.messages;
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), (Message{ServiceKind::POP3, 1280, 7, 8}));
}

TEST_F(AdmindCommandsTest, ResolutionQuestionsReachTheResolver) {
  // server_.checks answers from scripted values and logs each question in the order asked.
  server_.checks.addresses["jdoe@example.com"] = User("jdoe;john");
  ResolveAddressBuffer found = BuildResolveAddressRequest("jdoe@example.com");
  ASSERT_TRUE(console_.link.SendCommand(found));
  EXPECT_EQ(found.ResultCode(), 0);
  EXPECT_EQ(ReadResolveAddressReply(found), User("jdoe;john"));
  ResolveAddressBuffer missing = BuildResolveAddressRequest("nobody@example.com");
  ASSERT_TRUE(console_.link.SendCommand(missing));
  // An unknown address still returns code 0, and only the reply reader reports the absence.
  EXPECT_EQ(missing.ResultCode(), 0);  // not found is an answer
  EXPECT_EQ(ReadResolveAddressReply(missing), std::nullopt);

  server_.checks.alias_free = false;
  CheckAliasFreeBuffer alias = BuildCheckAliasFreeRequest("sales;info", "example.com");
  ASSERT_TRUE(console_.link.SendCommand(alias));
  EXPECT_FALSE(ReadCheckAliasFreeReply(alias));

  server_.checks.conflict = true;
  CheckLoginConflictBuffer conflict = BuildCheckLoginConflictRequest("jdoe", "pw", "jdoe", 2);
  ASSERT_TRUE(console_.link.SendCommand(conflict));
  EXPECT_TRUE(ReadCheckLoginConflictReply(conflict));
  // The reply does not carry the password back, even though the request carried "pw".
  EXPECT_EQ(conflict.Get(cmd_check_login_conflict::Password), "");  // not echoed

  // The alias check reaches the resolver with the domain before the alias.
  EXPECT_EQ(server_.checks.calls,
            (std::vector<std::string>{
                "LookupAccount jdoe@example.com", "LookupAccount nobody@example.com",
                "CheckAliasFree example.com sales;info", "CheckMailboxConflict jdoe pw jdoe 2"}));
}

}  // namespace
}  // namespace corvanta
