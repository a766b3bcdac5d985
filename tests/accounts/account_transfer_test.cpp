// Exporting accounts to an account file and importing them, locally and
// against a real admind: a domain exported and imported elsewhere gives the
// same "users.cfg" bytes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>

#include "accounts/account_file.h"
#include "accounts/account_transfer.h"
#include "admind/admind_test_support.h"
#include "link/operations.h"
#include "platform/file_io.h"
#include "platform/win_path.h"
#include "store/settings/scramble.h"
#include "support/faulty_file_system.h"
#include "support/silent_messages.h"

namespace corvanta {
namespace {

using testing::AdmindServer;
using testing::ConsoleSide;
using testing::FolderInstallation;

namespace common = account::common;

// A local installation with its operations.
struct LocalSide {
  explicit LocalSide(const std::string& folder) : files(folder), link(files.locks) {}
  FolderInstallation files;
  LinkSession link;
  testing::SilentMessages messages{true};
  Operations ops{link, files.store, files.channel, messages};
};

std::string UsersFile(FolderInstallation& files, std::string_view domain) {
  const FileContent file =
      ReadFileBytes(NativePath(files.layout.Paths.ConfigDir + std::string(domain) + "\\users.cfg"));
  return file.outcome == ReadOutcome::Read ? file.data : std::string("(absent)");
}

// Where two files' bytes part ("" when they are equal), so a failure
// does not print whole account files.
std::string Difference(const std::string& a, const std::string& b) {
  if (a == b) return {};
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) +
         ", first difference at record " + std::to_string(i / kAccountRecordSize) + " byte " +
         std::to_string(i % kAccountRecordSize);
}

void AddDomain(Operations& ops, std::string_view name) {
  ASSERT_TRUE(ops.Domains().AddDomain(name));
  ASSERT_TRUE(ops.SaveSettings());
}

AccountRecord Account(AccountVariant variant, std::string_view alias, std::string_view name) {
  AccountRecord record = NewAccountRecord(variant, "pw-" + std::string(alias.substr(0, 3)));
  record.Set(common::Alias, alias);
  record.Set(common::Name, name);
  return record;
}

// The source: an installation with a primary domain and "example".
class AccountTransferTest : public ::testing::TestWithParam<bool> {
 protected:
  AccountTransferTest() : source_(source_dir_.Folder()) {
    AddDomain(source_.ops, "primary.test");
    AddDomain(source_.ops, "example");
    const AccountRecord accounts[] = {
        Account(AccountVariant::User, "john;jd", "John Smith"),
        Account(AccountVariant::MailingList, "news", "News"),
        Account(AccountVariant::User, "ann", "Ann Lee"),
    };
    for (const AccountRecord& record : accounts)
      EXPECT_TRUE(source_.ops.SaveAccount(1, record, -1).has_value());
    if (Remote()) {
      server_ = std::make_unique<AdmindServer>();
      console_ = std::make_unique<ConsoleSide>();
      EXPECT_TRUE(console_->LogOn(server_->Port()));
      target_ops_ = std::make_unique<Operations>(console_->link, console_->installation->store,
                                                 console_->installation->channel, messages_);
      target_ops_->SetRemoteMode(true);
      EXPECT_TRUE(target_ops_->LoadSettings());
    } else {
      target_ = std::make_unique<LocalSide>(target_dir_.Folder());
    }
  }
  bool Remote() const { return GetParam(); }
  Operations& Target() { return Remote() ? *target_ops_ : target_->ops; }
  FolderInstallation& TargetFiles() { return Remote() ? server_->Installation() : target_->files; }
  AccountImportResult Import(std::string_view text, WalkProgress progress = {}) {
    AccountImportOptions options;
    options.commit_table = [this] {
      return Remote() ? Target().RefreshDomainTable() : Target().SaveSettings();
    };
    options.progress = std::move(progress);
    return ImportAccounts(Target(), text, options);
  }

  testing::TempDir source_dir_, target_dir_;
  LocalSide source_;
  std::unique_ptr<LocalSide> target_;
  std::unique_ptr<AdmindServer> server_;
  std::unique_ptr<ConsoleSide> console_;
  testing::SilentMessages messages_{true};
  std::unique_ptr<Operations> target_ops_;
};

TEST_P(AccountTransferTest, ExportedDomainImportsToTheSameBytes) {
  const AccountExport exported = ExportAccounts(source_.ops, {"example"});
  ASSERT_FALSE(exported.cancelled || exported.failed);
  EXPECT_EQ(exported.accounts, 3);
  EXPECT_TRUE(exported.text.starts_with("john;jd@example,John Smith,0,pw-joh,eJ"));

  // Into an empty installation: the domain is added (as the primary one).
  const AccountImportResult result = Import(exported.text);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.imported, 3);
  EXPECT_TRUE(result.damaged_records.empty());
  const int index = FindDomainNoCase(Target().Domains(), "example");
  ASSERT_GE(index, 0);
  EXPECT_EQ(Difference(UsersFile(TargetFiles(), "example"), UsersFile(source_.files, "example")),
            "");

  // Importing again replaces the accounts found by their first alias.
  const AccountImportResult again = Import(exported.text);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(Difference(UsersFile(TargetFiles(), "example"), UsersFile(source_.files, "example")),
            "");

  // And the export of the target gives the same lines back.
  if (Remote()) {
    const AccountExport back = ExportAccounts(Target(), {"example"});
    EXPECT_EQ(back.text, ExportAccounts(source_.ops, {"example"}).text);
  }
}

TEST_P(AccountTransferTest, ImportReportsSkippedAndDamagedLinesAndGoesOn) {
  const std::string text =
      "nobody,X,0,,\r\n"
      "\r\n"
      "bob@example,Bob,0,pw,!!!\r\n"
      "carl@example,Carl,0,pw,\r\n";
  const AccountImportResult result = Import(text);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.imported, 2);
  EXPECT_EQ(result.skipped, std::vector<int>{1});
  EXPECT_EQ(result.damaged_records, std::vector<int>{3});
}

// A wildcard alias the domain already had answers for the names it
// matches, so a line it answers to is skipped and reported; an exact first
// alias still stores over its account, and within one batch a file's own
// "adm*" does not shut out its "administrator".
TEST_P(AccountTransferTest, WildcardAliasOfTheDomainSkipsTheLinesItAnswersTo) {
  const AccountImportResult first =
      Import("adm*;sales?@example,Admins,0,pw,\r\nadministrator@example,Admin,0,pw,\r\n");
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(first.imported, 2);
  EXPECT_TRUE(first.answered.empty());

  struct Case {
    const char* aliases;
    bool answered;
  };
  const Case cases[] = {
      {"adm*", false},           // the wildcard account itself, stored over
      {"administrator", false},  // exact first alias: stored over
      {"admin", true},           // adm*
      {"bob;sales1", true},      // a later alias, sales?
      {"sales12", false},        // no match
      {"ad", false},             // no match
  };
  std::string text;
  std::vector<int> answered;
  int imported = 0;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    text += std::string(cases[i].aliases) + "@example,N,0,pw,\r\n";
    if (cases[i].answered) {
      answered.push_back(static_cast<int>(i) + 1);
    } else {
      ++imported;
    }
  }
  const AccountImportResult result = Import(text);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.answered, answered);
  EXPECT_EQ(result.imported, imported);
  EXPECT_EQ(UsersFile(TargetFiles(), "example").size(), 4 * kAccountRecordSize);
}

TEST_P(AccountTransferTest, CancelStopsBeforeTheNextLine) {
  std::string text;
  for (int i = 0; i < 250; ++i) text += "u" + std::to_string(i) + "@example,,0,pw,\r\n";
  int calls = 0;
  const AccountImportResult result = Import(text, [&calls](int, int total) {
    EXPECT_EQ(total, 250);
    return ++calls < 2;
  });
  EXPECT_TRUE(result.cancelled);
  EXPECT_EQ(result.imported, 100);
  // The accounts done so far are whole in the file.
  EXPECT_EQ(UsersFile(TargetFiles(), "example").size(), 100 * kAccountRecordSize);
}

// A first alias that comes again later in the same file stores over the
// account the file added before (locally still waiting to be written); an
// alias that account gave up then belongs to no account, so a later line
// with it is an account of its own.
TEST_P(AccountTransferTest, RepeatedFirstAliasStoresOverTheAccountOfTheSameFile) {
  const AccountImportResult result = Import(
      "dup;d2@example,First,0,pw,\r\nu1@example,,0,pw,\r\n"
      "dup;d3@example,Second,0,pw,\r\nlast@example,,0,pw,\r\nd2@example,Third,0,pw,\r\n");
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.imported, 5);
  const std::string file = UsersFile(TargetFiles(), "example");
  ASSERT_EQ(file.size(), 4 * kAccountRecordSize);
  const auto at = [&](int position) {
    return AccountRecord::FromBytes(
        ScrambledCopy(file.substr(position * kAccountRecordSize, kAccountRecordSize), 0));
  };
  EXPECT_EQ(at(0).Get(common::Alias), "dup;d3");
  EXPECT_EQ(at(0).Get(common::Name), "Second");
  EXPECT_EQ(at(3).Get(common::Alias), "d2");
  EXPECT_EQ(at(3).Get(common::Name), "Third");
}

TEST_P(AccountTransferTest, ExportFileIsPrivate) {
  const std::string path = source_dir_.Folder() + "out.qae";
  ASSERT_TRUE(WriteAccountFile(path, "a@b,,0,,\r\n").ok());
  const FileContent file = ReadFileBytes(path);
  EXPECT_EQ(file.data, "a@b,,0,,\r\n");
  struct stat info {};
  ASSERT_EQ(::stat(NativePath(path).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// Locally the accounts reach "users.cfg" a chunk at a time: a chunk whose
// write fails is not in the file, and the import says so and does not count
// its accounts.
TEST(AccountImportTest, FailedWriteOfTheBatchIsAFailure) {
  testing::TempDir dir;
  LocalSide side(dir.Folder());
  AddDomain(side.ops, "primary.test");
  testing::FaultyFileSystem faults;
  faults.fail_call = 1;  // the first write: the batch's
  side.files.settings.SetFileSystem(faults);
  AccountImportOptions options;
  const AccountImportResult result =
      ImportAccounts(side.ops, "a@primary.test,,0,pw,\r\nb@primary.test,,0,pw,\r\n", options);
  side.files.settings.SetFileSystem(RealFileSystem());
  EXPECT_TRUE(result.failed);
  EXPECT_EQ(result.imported, 0);
  EXPECT_EQ(faults.failures, 1);
  EXPECT_EQ(UsersFile(side.files, "primary.test"), "");
  EXPECT_FALSE(side.messages.errors.empty());
}

std::string ModeName(const ::testing::TestParamInfo<bool>& mode) {
  return mode.param ? "Remote" : "Local";
}
INSTANTIATE_TEST_SUITE_P(Modes, AccountTransferTest, ::testing::Values(false, true), ModeName);

}  // namespace
}  // namespace corvanta
