// The services entries the processing modes fix: the user's services
// list items 3..7, the antivirus box of the other kinds and the domain's
// services list. A fixed entry is disabled, shows its fixed state, does
// not make the editor dirty and is never written back; locally and
// against an admind.

#include <QListWidget>

#include "accounts/ui/frame_accounts.h"
#include "accounts_ui/account_editor_fixture.h"
#include "store/records/domain_conversions.h"
#include "store/settings/settings_record.h"

namespace corvanta::testing {
namespace {

namespace common = account::common;
namespace user = account::user;
namespace s = settings_fields;

using ServicesItemsTest = AccountEditorFixture;

bool ItemEnabled(QWidget* root, const char* list, int item) {
  auto* widget = ServicesItemsTest::Find<QListWidget>(root, list);
  return widget && widget->item(item) && (widget->item(item)->flags() & Qt::ItemIsEnabled);
}

bool ItemChecked(QWidget* root, const char* list, int item) {
  auto* widget = ServicesItemsTest::Find<QListWidget>(root, list);
  return widget && widget->item(item) && widget->item(item)->checkState() == Qt::Checked;
}

class ServicesItemsFixture : public ServicesItemsTest {
 protected:
  // Anti-Virus processes all and its plug-in is active (fixed, checked);
  // Anti-Spam processes selected domains only (fixed by the domain's
  // AntiSpamAccess); Challenge Response processes all but the selected
  // ones, with "SpamChallenge=1" (free); Instant Messaging processes all
  // and runs (free); GroupWare uses the unknown selection 12 (fixed,
  // unchecked).
  void SetModes() {
    SettingsRecord& record = env.settings->Record();
    record.Set(s::AVProcessingMode, 0);
    record.Set(s::UseAVPlugin, true);
    record.Set(s::SpamProcessingMode, kProcessSelected | kSelectionDomains);
    record.Set(s::SpamEngineActive, true);
    record.Set(s::ChallengeProcessingMode, kProcessSelected);
    record.Set(s::IMProcessingMode, 0);
    record.Set(s::IMDisabled, false);
    record.Set(s::GroupWareProcessingMode, kProcessSelected | kSelectionMask);
    record.Set(s::GroupWareDisabled, false);
    ASSERT_TRUE(
        ops().WriteServerFile(ops().Layout().Paths.SpamDir + "spam.dat", "SpamChallenge=1\r\n"));
  }
  void SetDomainAccess(int service, bool on) {
    auto record = ops().ReadDomainRecord(0, true);
    ASSERT_TRUE(record.has_value());
    ASSERT_TRUE(records::SetDomainServiceChecked(*record, service, on).ok());
    ASSERT_TRUE(ops().WriteDomainRecord(*record, 0));
    ops().ForgetDomainRecord();
  }
};

TEST_P(ServicesItemsFixture, UserItemsFollowTheModesAndFixedOnesKeepTheirBytes) {
  AddDomain("example.com");
  SetModes();
  SetDomainAccess(1, true);  // AntiSpamAccess
  AccountRecord base = User("amy");
  base.Set(common::AVScanning, false);  // shows checked: fixed by the active plug-in
  ASSERT_TRUE(records::SetUserServiceChecked(base, 4, false).ok());  // fixed checked
  ASSERT_TRUE(records::SetUserServiceChecked(base, 5, false).ok());  // free
  ASSERT_TRUE(records::SetUserServiceChecked(base, 7, true).ok());   // fixed unchecked
  Store(base);
  auto frame = Frame();
  Select(*frame, {"amy"});
  QWidget* e = frame->editor();
  const struct {
    int item;
    bool enabled;
    bool checked;
  } items[] = {
      {3, false, true}, {4, false, true}, {5, true, false}, {6, true, true}, {7, false, false}};
  for (const auto& c : items) {
    SCOPED_TRACE(c.item);
    EXPECT_EQ(ItemEnabled(e, "ServicesAccessList", c.item), c.enabled);
    EXPECT_EQ(ItemChecked(e, "ServicesAccessList", c.item), c.checked);
  }
  // SMTP, POP3/IMAP and Web Mail do not follow the modes.
  for (int item = 0; item < 3; ++item) EXPECT_TRUE(ItemEnabled(e, "ServicesAccessList", item));
  EXPECT_FALSE(frame->editor()->Dirty());
  EXPECT_FALSE(Enabled(e, "SaveUserButton"));

  // A free item and another field saved: the fixed items keep their bytes.
  Find<QListWidget>(e, "ServicesAccessList")->item(5)->setCheckState(Qt::Checked);
  SetText(e, "NameEdit", "Amy");
  Save(*frame);
  AccountRecord expected = base;
  expected.Set(common::Name, "Amy");
  ASSERT_TRUE(records::SetUserServiceChecked(expected, 5, true).ok());
  ASSERT_EQ(Stored().size(), 1u);
  EXPECT_EQ(Differences(Stored()[0], expected), "");
}

TEST_P(ServicesItemsFixture, AntiSpamForSelectedDomainsFollowsTheDomainAccessFlag) {
  AddDomain("example.com");
  SetModes();
  Store(User("amy"));
  for (const bool access : {true, false}) {
    SCOPED_TRACE(access);
    SetDomainAccess(1, access);
    auto frame = Frame();
    Select(*frame, {"amy"});
    QWidget* e = frame->editor();
    EXPECT_FALSE(ItemEnabled(e, "ServicesAccessList", 4));
    EXPECT_EQ(ItemChecked(e, "ServicesAccessList", 4), access);
    frame->view()->setCurrentIndex(frame->model().DomainIndex(0));
    QWidget* d = frame->domain_editor();
    EXPECT_TRUE(ItemEnabled(d, "DomainServicesAccess", 1));
    EXPECT_EQ(ItemChecked(d, "DomainServicesAccess", 1), access);
  }
}

TEST_P(ServicesItemsFixture, SettingsChangesReachTheShownAccountWithoutMakingItDirty) {
  AddDomain("example.com");
  SetModes();
  env.settings->Record().Set(s::UseAVPlugin, false);
  AccountRecord base = User("amy");
  base.Set(common::AVScanning, true);
  Store(base);
  auto frame = Frame();
  Select(*frame, {"amy"});
  QWidget* e = frame->editor();
  // Processing all with the plug-in stopped: fixed and unchecked.
  EXPECT_FALSE(ItemEnabled(e, "ServicesAccessList", 3));
  EXPECT_FALSE(ItemChecked(e, "ServicesAccessList", 3));
  // Anti-Virus now runs and processes all but the selected accounts: item 3
  // is free and shows the stored 1.
  env.settings->Record().Set(s::AVProcessingMode, kProcessSelected);
  env.settings->Record().Set(s::UseAVPlugin, true);
  frame->SettingsChanged();
  EXPECT_TRUE(ItemEnabled(e, "ServicesAccessList", 3));
  EXPECT_TRUE(ItemChecked(e, "ServicesAccessList", 3));
  // The plug-in stopped again: fixed and unchecked; the stored 1 is kept.
  env.settings->Record().Set(s::UseAVPlugin, false);
  frame->SettingsChanged();
  EXPECT_FALSE(ItemEnabled(e, "ServicesAccessList", 3));
  EXPECT_FALSE(ItemChecked(e, "ServicesAccessList", 3));
  EXPECT_FALSE(frame->editor()->Dirty());
  SetText(e, "NameEdit", "Amy");
  Save(*frame);
  AccountRecord expected = base;
  expected.Set(common::Name, "Amy");
  ASSERT_EQ(Stored().size(), 1u);
  EXPECT_EQ(Differences(Stored()[0], expected), "");
}

TEST_P(ServicesItemsFixture, TheOtherKindsAntivirusBoxFollowsTheUsersItem) {
  AddDomain("example.com");
  SetModes();
  struct Case {
    AccountVariant variant;
    int category;
    const char* box;
    const char* alias;
    const char* description;
  };
  const Case cases[] = {
      {AccountVariant::MailingList, 1, "MailListAVScanning", "staff", "MailDescEdit"},
      {AccountVariant::Executable, 3, "ExecutableAVScanning", "run", "DescExecEdit"},
      {AccountVariant::Catalog, 7, "CatalogAVScan", "cat", "CatalogDescription"},
  };
  for (const Case& c : cases) {
    AccountRecord record = NewAccountRecord(c.variant);
    record.Set(common::Alias, c.alias);
    record.Set(common::AVScanning, false);
    Store(record);
  }
  for (const bool plugin : {true, false}) {
    env.settings->Record().Set(s::UseAVPlugin, plugin);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.box) + (plugin ? " active" : " inactive"));
      auto frame = Frame();
      Select(*frame, {c.alias}, c.category);
      QWidget* e = frame->editor();
      ASSERT_EQ(frame->editor()->Variant(), c.variant);
      // Processing all: fixed, checked exactly while the plug-in is active.
      EXPECT_FALSE(Enabled(e, c.box));
      EXPECT_EQ(Find<QAbstractButton>(e, c.box)->isChecked(), plugin);
      EXPECT_FALSE(frame->editor()->Dirty());
      SetText(e, c.description, "changed");
      Save(*frame);
      for (const AccountRecord& stored : Stored()) {
        if (stored.Get(common::Alias) == c.alias) {
          EXPECT_FALSE(stored.Get(common::AVScanning));
        }
      }
    }
  }
  // Processing all but the selected accounts: the box is free and shows the
  // record.
  env.settings->Record().Set(s::UseAVPlugin, true);
  env.settings->Record().Set(s::AVProcessingMode, kProcessSelected);
  auto frame = Frame();
  Select(*frame, {"run"}, 3);
  QWidget* e = frame->editor();
  EXPECT_TRUE(Enabled(e, "ExecutableAVScanning"));
  EXPECT_FALSE(Find<QAbstractButton>(e, "ExecutableAVScanning")->isChecked());
  SetCheck(e, "ExecutableAVScanning", true);
  Save(*frame);
  for (const AccountRecord& stored : Stored()) {
    if (stored.Get(common::Alias) == "run") {
      EXPECT_TRUE(stored.Get(common::AVScanning));
    }
  }
}

TEST_P(ServicesItemsFixture, FixedDomainItemsAreNotWrittenBack) {
  AddDomain("example.com");
  SetModes();
  SetDomainAccess(0, false);  // AntiVirusAccess: shown checked (processing all, active)
  SetDomainAccess(4, true);   // GroupWareAccess: selection 12, shown checked (active)
  {
    auto record = ops().ReadDomainRecord(0, true);
    ASSERT_TRUE(record.has_value());
    record->Set(domain::AdminForward, "admin@example.com");
    ASSERT_TRUE(ops().WriteDomainRecord(*record, 0));
    ops().ForgetDomainRecord();
  }
  const DomainRecord before = *ops().ReadDomainRecord(0, true);
  auto frame = Frame();
  frame->view()->setCurrentIndex(frame->model().DomainIndex(0));
  QWidget* d = frame->domain_editor();
  const struct {
    int item;
    bool enabled;
    bool checked;
  } items[] = {
      {0, false, true}, {1, true, false}, {2, true, false}, {3, false, true}, {4, false, true}};
  for (const auto& c : items) {
    SCOPED_TRACE(c.item);
    EXPECT_EQ(ItemEnabled(d, "DomainServicesAccess", c.item), c.enabled);
    EXPECT_EQ(ItemChecked(d, "DomainServicesAccess", c.item), c.checked);
  }
  EXPECT_FALSE(frame->domain_editor()->Dirty());
  Find<QListWidget>(d, "DomainServicesAccess")->item(2)->setCheckState(Qt::Checked);
  SetText(d, "DescriptionEdit", "Example");
  Find<QAbstractButton>(frame.get(), "SaveDomainButton")->click();
  Settle();
  for (const auto& shown : prompt.shown()) ADD_FAILURE() << shown.text;
  EXPECT_FALSE(frame->domain_editor()->Dirty());
  ops().ForgetDomainRecord();
  DomainRecord expected = before;
  expected.Set(domain::Description, "Example");
  ASSERT_TRUE(records::SetDomainServiceChecked(expected, 2, true).ok());
  const DomainRecord after = *ops().ReadDomainRecord(0, true);
  std::string differences;
  for (std::size_t i = 0; i < kDomainRecordSize; ++i)
    if (after.Span()[i] != expected.Span()[i])
      differences += std::to_string(i) + ":" + std::to_string(after.Span()[i]) + "/" +
                     std::to_string(expected.Span()[i]) + " ";
  EXPECT_EQ(differences, "");
}

INSTANTIATE_TEST_SUITE_P(Modes, ServicesItemsFixture, ::testing::Values(false, true),
                         EditorModeName);

}  // namespace
}  // namespace corvanta::testing
