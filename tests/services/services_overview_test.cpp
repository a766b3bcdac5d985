// The services page's logic through Operations: locally on stand-ins, and
// remotely through a real corvanta-admind serving a demo installation whose
// services are stand-ins.

#include <gtest/gtest.h>

#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "admind/admind_test_support.h"
#include "link/operations.h"
#include "services/services_overview.h"
#include "services/standin_fixture.h"
#include "support/child_program.h"

namespace corvanta {
namespace {

using testing::ChildProgram;

using Clock = std::chrono::steady_clock;

// Collects every error text, declines every yes/no question and gives "error" for every operation
// text, so a test can check afterwards that nothing went wrong.
class QuietMessages final : public OperationMessages {
 public:
  std::string Text(OperationText) const override { return "error"; }
  void ShowError(std::string_view text) override { errors.emplace_back(text); }
  void ShowInformation(std::string_view) override {}
  bool AskYesNo(std::string_view) override { return false; }
  std::vector<std::string> errors;
};

class LocalOverviewTest : public ::testing::Test {
 protected:
  LocalOverviewTest()
      : installation_(home_dir_.Folder()),
        home_(home_dir_.Native() + "/"),
        link_(installation_.locks),
        operations_(link_, installation_.store, home_.services(), messages_),
        overview_(operations_, [this] { return ldap_; }) {}

  // RowOf is dereferenced unchecked, so this helper is only for kinds that have a row.
  bool RowRunning(ServiceKind kind) { return overview_.rows()[*overview_.RowOf(kind)].running; }

  testing::TempDir home_dir_;
  testing::FolderInstallation installation_;
  testing::StandInHome home_;
  LinkSession link_;
  QuietMessages messages_;
  Operations operations_;
  bool ldap_ = true;
  ServicesOverview overview_;
};

TEST_F(LocalOverviewTest, RowsFollowTheServices) {
  home_.InstallAll();
  ASSERT_TRUE(home_.StartAndWait(ServiceKind::POP3));
  ASSERT_TRUE(home_.StartAndWait(ServiceKind::Control));
  // The first refresh reports a change; the identical second one at the end of the block reports
  // none.
  EXPECT_TRUE(overview_.RefreshServiceStates());
  EXPECT_FALSE(RowRunning(ServiceKind::SMTP));
  EXPECT_TRUE(RowRunning(ServiceKind::POP3));
  // Only POP3 was started, yet the IMAP row shows running: it follows POP3.
  EXPECT_TRUE(RowRunning(ServiceKind::IMAP));
  EXPECT_TRUE(RowRunning(ServiceKind::Control));
  EXPECT_TRUE(RowRunning(ServiceKind::LDAP));  // LDAPActive and Control running
  EXPECT_FALSE(overview_.RefreshServiceStates());

  // Stop pressed on the IMAP row stops POP3: both rows show it.
  overview_.StartStopRow(*overview_.RowOf(ServiceKind::IMAP), false);
  ASSERT_TRUE(home_.WaitFor(ServiceKind::POP3, false));
  overview_.RefreshServiceStates();
  EXPECT_EQ(overview_.StateText(*overview_.RowOf(ServiceKind::POP3)), "Stopped");
  EXPECT_EQ(overview_.StateText(*overview_.RowOf(ServiceKind::IMAP)), "Stopped");
  EXPECT_TRUE(messages_.errors.empty());
}

// Eleven ticks fetch on ticks 1, 6 and 11; with the forced fetch after them that makes 4 calls to
// the before-fetch hook.
TEST_F(LocalOverviewTest, StatusIsFetchedOnTheFirstTickThenEveryFifthAndWhenForced) {
  home_.InstallAll();
  ASSERT_TRUE(home_.StartAndWait(ServiceKind::SMTP));
  int handed = 0;
  overview_.AddBeforeFetch([&handed](const ServiceStatusRecords&) { ++handed; });
  std::vector<int> fetched;
  for (int tick = 1; tick <= 11; ++tick) {
    overview_.RefreshServiceStates();
    if (overview_.RefreshServiceStatus(false)) fetched.push_back(tick);
  }
  EXPECT_EQ(fetched, (std::vector<int>{1, 6, 11}));
  EXPECT_TRUE(overview_.RefreshServiceStatus(true));
  EXPECT_EQ(handed, 4);
  // On a loaded machine the stand-in may answer after a fetch's deadline;
  // its record then arrives with a later forced fetch.
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  // Forced fetches repeat for up to 20 seconds until the SMTP record carries a start time.
  while (overview_.RecordOf(ServiceKind::SMTP)->StartTime() <= 0.0 && Clock::now() < deadline)
    overview_.RefreshServiceStatus(true);
  EXPECT_GT(overview_.RecordOf(ServiceKind::SMTP)->StartTime(), 0.0);
  EXPECT_EQ(overview_.RowTexts(*overview_.RowOf(ServiceKind::SMTP), 0).running_time.empty(), false);
  // POP3 was never started, so its record stays all zero.
  EXPECT_TRUE(overview_.RecordOf(ServiceKind::POP3)->IsZero());
}

TEST_F(LocalOverviewTest, RestartAllStopsAndStartsEachServiceInTurn) {
  home_.InstallAll();
  for (const ServiceKindInfo& info : RunnableServices()) ASSERT_TRUE(home_.StartAndWait(info.kind));
  overview_.RestartServices(RestartAction::RestartAll);
  for (const ServiceKindInfo& info : RunnableServices())
    EXPECT_TRUE(home_.WaitFor(info.kind, true)) << info.caption;
  std::vector<std::string> order;
  for (const std::string& line : home_.LogLines())
    if (line.find("Service stopped") != std::string::npos) order.push_back(line);
  EXPECT_EQ(order, (std::vector<std::string>{"smtp Service stopped", "pop3 Service stopped",
                                             "im Service stopped", "calendar Service stopped",
                                             "control Service stopped"}));
  overview_.RestartServices(RestartAction::StopAll);
  for (const ServiceKindInfo& info : RunnableServices())
    EXPECT_FALSE(home_.manager().Running(info.kind)) << info.caption;
}

TEST_F(LocalOverviewTest, RestartOfAServiceThatDoesNotStopStillAsksForTheStart) {
  home_.Install("smtp", "--ignore-term");
  ASSERT_TRUE(home_.StartAndWait(ServiceKind::SMTP));
  const auto started = Clock::now();
  overview_.RestartServices(RestartAction::RestartSelected, overview_.RowOf(ServiceKind::SMTP));
  // The restart waited at least the control wait for the stop, then still asked for the start, so
  // SMTP is running afterwards.
  EXPECT_GE(Clock::now() - started, home_.services().limits().control_wait);
  EXPECT_TRUE(home_.manager().Running(ServiceKind::SMTP));
}

// The remote side: a real admind on a demo installation made by
// corvanta-ctl, whose services are stand-ins.
class RemoteOverviewTest : public ::testing::Test {
 protected:
  // Creates a demo installation with corvanta-ctl, starts admind on a free local port, reads that
  // port from its first output line, logs the console on and builds remote-mode Operations with a
  // channel that has no services.
  void SetUp() override {
    home_ = dir_.Native() + "/server";
    ChildProgram init({CORVANTA_CTL_PROGRAM, "init", home_, "--demo", "--admin-password",
                       std::string(testing::kAdminPassword)});
    ASSERT_EQ(init.Wait(), 0);
    // Started as root, admind must be told whom to run as: the test's own user.
    const passwd* user = ::getpwuid(::geteuid());
    ASSERT_NE(user, nullptr);
    admind_ = std::make_unique<ChildProgram>(
        std::vector<std::string>{CORVANTA_ADMIND_PROGRAM, "--home", home_, "--listen",
                                 "127.0.0.1:0", "--foreground", "--user", user->pw_name});
    const std::string line = admind_->Line();
    ASSERT_NE(line.find("listening on 127.0.0.1:"), std::string::npos) << line;
    const int port = std::stoi(line.substr(line.rfind(':') + 1));
    ASSERT_TRUE(console_.LogOn(static_cast<std::uint16_t>(port)));
    operations_ = std::make_unique<Operations>(console_.link, console_.installation->store,
                                               no_services_, messages_);
    operations_->SetRemoteMode(true);
    standins_ = std::make_unique<testing::StandInHome>(home_ + "/");
  }
  void TearDown() override {
    if (standins_) standins_->KillAll();
  }

  testing::TempDir dir_;
  std::string home_;
  std::unique_ptr<ChildProgram> admind_;
  testing::ConsoleSide console_;
  NoServiceChannel no_services_;
  QuietMessages messages_;
  std::unique_ptr<Operations> operations_;
  std::unique_ptr<testing::StandInHome> standins_;
};

TEST_F(RemoteOverviewTest, StatesCountersAndMessagesGoThroughTheServer) {
  // This overview's LDAP lambda always answers false.
  ServicesOverview overview(*operations_, [] { return false; });
  // Told that the server's states were reloaded before the first refresh reads them.
  overview.ServerStatesReloaded();
  overview.RefreshServiceStates();
  EXPECT_FALSE(overview.Running(ServiceKind::SMTP));
  EXPECT_TRUE(overview.Running(ServiceKind::Control));  // always, remotely

  overview.ChangeServiceState(ServiceKind::SMTP, true, false);
  // Starting IMAP also starts POP3, as the checks below show.
  overview.ChangeServiceState(ServiceKind::IMAP, true, false);
  overview.RefreshServiceStates();
  EXPECT_TRUE(overview.Running(ServiceKind::SMTP));
  EXPECT_TRUE(overview.Running(ServiceKind::POP3));
  EXPECT_TRUE(overview.Running(ServiceKind::IMAP));
  EXPECT_TRUE(standins_->manager().Running(ServiceKind::SMTP));

  EXPECT_TRUE(overview.RefreshServiceStatus(true));
  EXPECT_GT(overview.RecordOf(ServiceKind::SMTP)->StartTime(), 0.0);
  EXPECT_TRUE(overview.RecordOf(ServiceKind::GroupWare)->IsZero());

  // The expected message lines show index 0 reaching SMTP and index 1 reaching POP3; index 4 is
  // not running, so it is not delivered.
  EXPECT_EQ(operations_->DeliverServiceMessage(0, 1280, 0, 0), Delivery::Delivered);
  EXPECT_EQ(operations_->DeliverServiceMessage(1, 1280, 1, 3), Delivery::Delivered);
  EXPECT_EQ(operations_->DeliverServiceMessage(4, 1280, 0, 0), Delivery::NotRunning);
  EXPECT_EQ(standins_->MessageLines(2),
            (std::vector<std::string>{"pop3 Message 1280 1 3", "smtp Message 1280 0 0"}));

  // A service killed on the server shows at the next status fetch.
  ::kill(*standins_->manager().HolderOf(ServiceKind::SMTP), SIGKILL);
  ASSERT_TRUE(standins_->WaitFor(ServiceKind::SMTP, false));
  overview.RefreshServiceStatus(true);
  overview.RefreshServiceStates();
  EXPECT_FALSE(overview.Running(ServiceKind::SMTP));
  EXPECT_TRUE(overview.Running(ServiceKind::POP3));

  // Restart all leaves the Control service alone remotely.
  overview.RestartServices(RestartAction::StopAll);
  overview.RefreshServiceStates();
  EXPECT_FALSE(overview.Running(ServiceKind::POP3));
  EXPECT_TRUE(messages_.errors.empty());
}

TEST_F(RemoteOverviewTest, AChangeAppliesNothingWhenTheStatesCannotBeRead) {
  ASSERT_TRUE(standins_->StartAndWait(ServiceKind::POP3));
  // With the server gone, the state change below cannot read the states and must leave every
  // service as it was.
  admind_.reset();  // the server is gone
  EXPECT_FALSE(operations_->ChangeServiceState(0, true, false).has_value());
  EXPECT_TRUE(standins_->manager().Running(ServiceKind::POP3));
  EXPECT_FALSE(standins_->manager().Running(ServiceKind::SMTP));
}

}  // namespace
}  // namespace corvanta
