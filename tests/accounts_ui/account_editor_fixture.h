#pragma once
// The account editor's tests: the accounts panel on a private installation,
// locally or (parameter true) against an admind started by the test; the
// stored records are read back through the account walk.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeView>

#include "accounts/ui/frame_accounts.h"
#include "admind/admind_test_support.h"
#include "shell/ui/qt_text.h"
#include "shell_ui/console_fixture.h"
#include "store/records/account_conversions.h"
#include "store/settings/settings_record.h"

namespace corvanta::testing {

class AccountEditorFixture : public ConsoleFixture, public ::testing::WithParamInterface<bool> {
 protected:
  AccountEditorFixture() {
    options.Set(console_option_fields::ShowUsersEdit, 1000);
    if (GetParam()) {
      server = std::make_unique<AdmindServer>();
      console = std::make_unique<ConsoleSide>();
      EXPECT_TRUE(console->LogOn(server->Port()));
      remote = std::make_unique<Operations>(console->link, console->installation->store,
                                            console->installation->channel, local.messages);
      remote->SetRemoteMode(true);
      EXPECT_TRUE(remote->LoadSettings());
    } else {
      EXPECT_TRUE(local.operations.LoadSettings());
    }
    env = Environment(local.source);
    env.operations = &ops();
  }

  Operations& ops() { return remote ? *remote : local.operations; }
  // Remotely the test's admind answers the alias and login checks with
  // these (locally the installation's accounts answer).
  void ServerAnswers(bool alias_free, bool conflict) {
    if (!server) return;
    server->checks.alias_free = alias_free;
    server->checks.conflict = conflict;
  }
  // The alias and login checks the admind was asked since the last call.
  std::vector<std::string> ServerChecksAsked() {
    if (!server) return {};
    std::vector<std::string> asked;
    for (const std::string& call : server->checks.calls)
      if (call.rfind("Check", 0) == 0) asked.push_back(call);
    server->checks.calls.clear();
    return asked;
  }

  void AddDomain(std::string_view name) {
    if (remote) {
      ASSERT_TRUE(ops().CheckNewDomain(name));
      ASSERT_TRUE(ops().RefreshDomainTable());
    } else {
      ASSERT_TRUE(ops().Domains().AddDomain(name));
      ASSERT_TRUE(ops().SaveSettings());
    }
  }
  // Every service processes all but the selected domains and accounts and
  // runs, so each services entry and antivirus box is free to edit.
  void FreeServiceEntries() {
    namespace s = settings_fields;
    SettingsRecord& record = env.settings->Record();
    for (const auto& mode : {s::AVProcessingMode, s::SpamProcessingMode, s::ChallengeProcessingMode,
                             s::IMProcessingMode, s::GroupWareProcessingMode})
      record.Set(mode, kProcessSelected);
    record.Set(s::UseAVPlugin, true);
    record.Set(s::SpamEngineActive, true);
    record.Set(s::IMDisabled, false);
    record.Set(s::GroupWareDisabled, false);
    ASSERT_TRUE(
        ops().WriteServerFile(ops().Layout().Paths.SpamDir + "spam.dat", "SpamChallenge=1\r\n"));
  }
  // Stores `record` as a new account of domain 0.
  void Store(const AccountRecord& record) {
    ASSERT_TRUE(ops().SaveAccount(0, record, -1).has_value());
  }
  static AccountRecord User(std::string_view alias, std::string_view password = "secret") {
    AccountRecord record = NewAccountRecord(AccountVariant::User);
    record.Set(account::common::Alias, alias);
    record.Set(account::user::Mailbox, alias);
    record.Set(account::user::Password, password);
    return record;
  }
  // The stored records of domain 0, in store order.
  std::vector<AccountRecord> Stored() {
    std::vector<AccountRecord> records;
    if (!ops().BeginAccounts(ops().Domains().GetDomainName(0), 0, {}, 0)) return records;
    while (auto account = ops().NextAccount()) records.push_back(account->record);
    ops().EndAccounts();
    return records;
  }

  std::unique_ptr<TFrameAccounts> Frame() {
    auto frame = std::make_unique<TFrameAccounts>(env, options);
    frame->SetProgressOverride([](int, int) { return true; });
    frame->Enter();
    return frame;
  }
  // Makes the account nodes of category `category` of domain 0 with these
  // first aliases the selection, the last one current.
  static void Select(TFrameAccounts& frame, const std::vector<std::string>& aliases,
                     int category = 0) {
    frame.view()->expand(frame.model().DomainIndex(0));
    const QModelIndex parent = frame.model().CategoryIndex(0, category);
    frame.view()->expand(parent);
    QItemSelectionModel* selection = frame.view()->selectionModel();
    selection->clearSelection();
    for (const std::string& alias : aliases) {
      for (int r = 0; r < frame.model().rowCount(parent); ++r) {
        const QModelIndex index = frame.model().index(r, 0, parent);
        if (ToAnsi(index.data().toString()).rfind(alias + "@", 0) != 0) continue;
        selection->setCurrentIndex(index, QItemSelectionModel::Select);
      }
    }
  }
  // Runs the deferred reselection after a save.
  static void Settle() { QCoreApplication::processEvents(); }

  // Controls by name; public for the tests' case tables.
 public:
  using ConsoleFixture::Find;
  static void SetText(QWidget* root, const char* name, std::string_view text) {
    auto* edit = Find<QLineEdit>(root, name);
    ASSERT_NE(edit, nullptr) << name;
    edit->setText(FromAnsi(text));
  }
  static std::string TextOf(QWidget* root, const char* name) {
    auto* edit = Find<QLineEdit>(root, name);
    return edit ? ToAnsi(edit->text()) : std::string("(missing)");
  }
  static void SetCheck(QWidget* root, const char* name, bool on) {
    auto* button = Find<QAbstractButton>(root, name);
    ASSERT_NE(button, nullptr) << name;
    button->setChecked(on);
  }
  static void SetIndex(QWidget* root, const char* name, int index) {
    auto* combo = Find<QComboBox>(root, name);
    ASSERT_NE(combo, nullptr) << name;
    combo->setCurrentIndex(index);
  }
  static bool Enabled(QWidget* root, const char* name) {
    auto* widget = Find<QWidget>(root, name);
    return widget && widget->isEnabled();
  }
  static void Save(TFrameAccounts& frame) {
    Find<QAbstractButton>(&frame, "SaveUserButton")->click();
    Settle();
  }

 protected:
  ConsoleOptions options;
  ConsoleOperations local{layout, locks, prompt, strings};
  std::unique_ptr<AdmindServer> server;
  std::unique_ptr<ConsoleSide> console;
  std::unique_ptr<Operations> remote;
  ConsoleEnvironment env;
};

// Bytes that differ, as "offset:stored/expected ", for a readable failure.
inline std::string Differences(const AccountRecord& stored, const AccountRecord& expected) {
  std::string out;
  for (std::size_t i = 0; i < kAccountRecordSize; ++i)
    if (stored.Span()[i] != expected.Span()[i])
      out += std::to_string(i) + ":" + std::to_string(stored.Span()[i]) + "/" +
             std::to_string(expected.Span()[i]) + " ";
  return out;
}

inline std::string EditorModeName(const ::testing::TestParamInfo<bool>& mode) {
  return mode.param ? "Remote" : "Local";
}

}  // namespace corvanta::testing
