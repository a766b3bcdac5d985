// The services page in the main window, offscreen: Start and Stop on the
// LDAP row switch LDAPActive through its check box, save the settings and
// tell the Control service; the diagnostics window, run against listeners
// of the test on 127.0.0.1; and the queue page chosen for an account.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include "services/ui/message_queue_view.h"
#include "services/ui/server_diagnostics_view.h"
#include "services/ui/services_view.h"
#include "shell/ui/config_form.h"
#include "shell_ui/console_fixture.h"
#include "store/settings/settings_record.h"
#include "support/loopback_ports.h"
#include "support/scripted_peer.h"

namespace corvanta::testing {
namespace {

constexpr int kLDAPRow = 6;

class ServicesWindowTest : public ConsoleFixture {
 protected:
  // Order matters: the form is shown and pending events run before RunFirstShow, and the services
  // view is added only after that. env_ routes the page's actions through local_'s operations.
  std::unique_ptr<TConfigForm> StartWithServices() {
    env_ = Environment(settings);
    env_.operations = &local_.operations;
    auto form = std::make_unique<TConfigForm>(env_);
    form->ShowAsPlaced();
    QCoreApplication::processEvents();
    form->RunFirstShow();
    AddServicesView(*form);
    return form;
  }
  // Null when no services view was added; callers assert on it before use.
  static TServicesView* View(TConfigForm& form) {
    return Find<TServicesView>(&form, "ServicesView");
  }
  // Making the row current is what enables or disables Start and Stop for LDAP.
  static void SelectLdap(TConfigForm& form) {
    auto* list = Find<QTreeWidget>(&form, "ServicesList");
    list->setCurrentItem(list->topLevelItem(kLDAPRow));
  }
  // Column 1 of the LDAP row holds its state, "Running" or "Stopped" in these tests.
  static QString LdapState(TConfigForm& form) {
    return Find<QTreeWidget>(&form, "ServicesList")->topLevelItem(kLDAPRow)->text(1);
  }

  // Built from the fixture's layout, locks, prompt and strings; StartWithServices gives its
  // operations to env_.
  ConsoleOperations local_{layout, locks, prompt, strings};
  ConsoleEnvironment env_;
};

TEST_F(ServicesWindowTest, StartAndStopOnTheLdapRowSwitchLdapActive) {
  auto form = StartWithServices();
  ASSERT_NE(View(*form), nullptr);
  auto* box = Find<QCheckBox>(form.get(), "LDAPCheckBox");
  ASSERT_NE(box, nullptr);
  // The box starts unchecked, so with LDAP selected only Start may be enabled.
  ASSERT_FALSE(box->isChecked());
  SelectLdap(*form);
  auto* start = Find<QPushButton>(form.get(), "StartButton");
  auto* stop = Find<QPushButton>(form.get(), "StopButton");
  ASSERT_TRUE(start->isEnabled());
  EXPECT_FALSE(stop->isEnabled());

  // Saves are counted from here, so each click below must add exactly one save.
  const int saves = settings.saves;
  start->click();
  EXPECT_TRUE(box->isChecked());
  ASSERT_EQ(settings.saves, saves + 1);
  EXPECT_TRUE(settings.saved.back().Get(settings_fields::LDAPActive));
  ASSERT_FALSE(settings.posted.empty());
  // Start and Stop post the same message, so only the box and the saved LDAPActive field tell the
  // two apart.
  EXPECT_EQ(settings.posted.back(), (MemorySettings::Posted{2, 1280, 2, 0}));
  EXPECT_EQ(LdapState(*form), "Running");
  EXPECT_FALSE(start->isEnabled());
  ASSERT_TRUE(stop->isEnabled());

  stop->click();
  EXPECT_FALSE(box->isChecked());
  ASSERT_EQ(settings.saves, saves + 2);
  EXPECT_FALSE(settings.saved.back().Get(settings_fields::LDAPActive));
  EXPECT_EQ(settings.posted.back(), (MemorySettings::Posted{2, 1280, 2, 0}));
  EXPECT_EQ(LdapState(*form), "Stopped");
  // Neither click may show any prompt.
  EXPECT_TRUE(prompt.shown().empty());
}

TEST_F(ServicesWindowTest, LdapStartNeedsItsCheckBoxOnShowAndASave) {
  auto form = StartWithServices();
  auto* box = Find<QCheckBox>(form.get(), "LDAPCheckBox");
  auto* start = Find<QPushButton>(form.get(), "StartButton");
  box->setVisible(false);  // as an interface file hides it
  SelectLdap(*form);
  // While the box is hidden, Start stays disabled even with LDAP selected.
  EXPECT_FALSE(start->isEnabled());
  box->setVisible(true);
  // The selection is cleared and set again so the buttons are worked out anew now that the box
  // shows.
  Find<QTreeWidget>(form.get(), "ServicesList")->clearSelection();
  SelectLdap(*form);
  ASSERT_TRUE(start->isEnabled());

  // A save that fails leaves the box and the service as they were.
  settings.fail_save = true;
  // Cleared so that the loop below sees only what this failing click posted.
  settings.posted.clear();
  start->click();
  EXPECT_FALSE(box->isChecked());
  // Other messages may be posted, but not the one a successful LDAP start sends.
  for (const MemorySettings::Posted& message : settings.posted)
    EXPECT_FALSE(message == (MemorySettings::Posted{2, 1280, 2, 0})) << "no LDAP reload";
  EXPECT_EQ(LdapState(*form), "Stopped");
}

TEST_F(ServicesWindowTest, DiagnosticsRunFromThePageAndMarkFailures) {
  auto form = StartWithServices();
  TServicesView* view = View(*form);
  // A local listener whose port becomes the connectivity target, so that probe passes without
  // leaving the machine.
  ScriptedPeer connectivity;
  TServerDiagnosticsView& diagnostics = view->Diagnostics();
  diagnostics.targets().dns_test_domain = "good.test";
  diagnostics.targets().connectivity_host = "127.0.0.1";
  diagnostics.targets().connectivity_port = static_cast<std::uint16_t>(connectivity.Port());
  diagnostics.targets().connect_timeout = std::chrono::milliseconds(2000);
  // No DNS servers, no domain, no running service: nothing leaves the
  // machine, and only the connectivity probe passes.
  settings.record.Set(settings_fields::DNSServers, "");

  bool closed = false;
  // The button's click returns only after the window is closed, so the close must be set up on a
  // timer before clicking.
  QTimer::singleShot(0, [&] {
    // The probes start once the window shows; the close waits for them.
    QTimer* poll = new QTimer(&diagnostics);
    // Every 20 ms the poll checks for three things: the window shows, the probes have stopped and
    // some text is present. Only then does it stop itself and click Close.
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
      if (!diagnostics.isVisible() || diagnostics.Running() || diagnostics.Text().isEmpty()) return;
      poll->stop();
      Find<QPushButton>(&diagnostics, "CloseButton")->click();
      closed = true;
    });
    poll->start(20);
  });
  Find<QPushButton>(view, "ServerDiagnosticsButton")->click();
  // closed is set only inside the poll, so this proves the probes finished and the window was
  // closed before the click returned.
  ASSERT_TRUE(closed);
  EXPECT_EQ(diagnostics.windowTitle(), "Server Diagnostics");

  const QString text = diagnostics.Text();
  // The empty DNSServers value shows as '' in the first line, and the error line follows at once.
  EXPECT_TRUE(text.startsWith("Testing DNS Server ''...\nDNS Test Error.\n")) << text.toStdString();
  EXPECT_TRUE(text.contains("Internet Connectivity Test Successful.")) << text.toStdString();
  EXPECT_TRUE(text.contains("The following services are not running: \nSMTP\nPOP3\nControl"))
      << text.toStdString();
  EXPECT_TRUE(text.contains("The primary domain administrator email address is blank."));
  EXPECT_FALSE(text.contains("Server Diagnostics Successful."));

  // Failure lines are red, the others are not.
  auto* memo = Find<QTextEdit>(&diagnostics, "DiagnosticsMemo");
  // Finds the first block whose text equals the line and reads the foreground colour of its first
  // fragment. A missing line fails the test and counts as not red.
  const auto red = [memo](const QString& line) {
    for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next())
      if (block.text() == line)
        return block.begin().fragment().charFormat().foreground().color() == Qt::red;
    ADD_FAILURE() << "no line " << line.toStdString();
    return false;
  };
  EXPECT_TRUE(red("DNS Test Error."));
  EXPECT_TRUE(red("Control"));
  EXPECT_FALSE(red("Testing DNS Server ''..."));
  EXPECT_FALSE(red("Internet Connectivity Test Successful."));
}

// The accounts view's request for a user's queue chooses the queue page.
TEST_F(ServicesWindowTest, AnAccountsQueueChoosesTheQueuePage) {
  auto form = StartWithServices();
  // The queue page is added beside the services page, and it starts hidden.
  AddMessageQueueView(*form);
  auto* queue = Find<QWidget>(form.get(), "MessageQueuePanel");
  ASSERT_NE(queue, nullptr);
  EXPECT_FALSE(queue->isVisible());
  // Called by name through the meta-object system; the call must both show the panel and fill in
  // the account's address.
  ASSERT_TRUE(QMetaObject::invokeMethod(queue, "ShowAccountQueue",
                                        Q_ARG(QString, QStringLiteral("john@example.com")),
                                        Q_ARG(int, 1)));
  EXPECT_TRUE(queue->isVisible());
  EXPECT_EQ(Find<QLineEdit>(queue, "UsersQueueEmail")->text(), "john@example.com");
}

}  // namespace
}  // namespace corvanta::testing
