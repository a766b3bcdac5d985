// The connection manager, the connect dialog and the main window's switch
// between local and remote mode, against a real admind on 127.0.0.1 (and a
// scripted peer for a server that never answers).

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <chrono>
#include <optional>

#include "admind/admind_test_support.h"
#include "console_fixture.h"
#include "link/login_sequence.h"
#include "platform/file_io.h"
#include "shell/conn_mgr.h"
#include "shell/known_hosts.h"
#include "shell/prompt_operation_messages.h"
#include "shell/settings_source.h"
#include "shell/ui/busy_form.h"
#include "shell/ui/qsettings_registry.h"
#include "shell/ui/qt_text.h"
#include "shell/ui/remote_connection.h"
#include "store/account_db_library.h"
#include "store/storage/directory_mirror.h"
#include "store/storage/store.h"
#include "store/store_locks.h"
#include "support/scripted_peer.h"

namespace corvanta::testing {
namespace {

using namespace std::chrono_literals;
namespace s = settings_fields;

constexpr char kRemoteHost[] = "remote.example.com";
constexpr char kLocalHost[] = "local.example.com";

bool Shown(const ScriptedPrompt& prompt, PromptKind kind, std::string_view text) {
  for (const auto& shown : prompt.shown())
    if (shown.kind == kind && shown.text == text) return true;
  return false;
}

// The text of the first message of `kind` that starts with `start`; empty
// when there is none.
std::string ShownStartingWith(const ScriptedPrompt& prompt, PromptKind kind,
                              std::string_view start) {
  for (const auto& shown : prompt.shown())
    if (shown.kind == kind && shown.text.starts_with(start)) return shown.text;
  return {};
}

// Runs `action` on the next turn of the event loop (inside a modal dialog).
void Soon(std::function<void()> action, int ms = 0) {
  QTimer::singleShot(ms, qApp, std::move(action));
}

// A console with the real settings cycle over Operations: the local
// installation's settings, or the server's after a login.
class RemoteConnectionTest : public ConsoleFixture {
 protected:
  RemoteConnectionTest() {
    EXPECT_TRUE(local_settings.LoadSettings(false, false).ok);
    EXPECT_TRUE(EnsureFolder(layout.Paths.ConfigDir));
    local_settings.Record().Set(s::HostName, kLocalHost);
    local_settings.Record().Set(s::SessionTimeout, static_cast<std::uint16_t>(2));
    const corvanta::Status saved = local_settings.SaveSettings();
    EXPECT_TRUE(saved.ok()) << saved.message();
    server->GetStore().Settings().Record().Set(s::HostName, kRemoteHost);
    link.Limits.io = 5s;
    link.Limits.connect = 5s;
    link.Limits.handshake = 5s;
  }

  void StartConsole() {
    ConsoleEnvironment env = Environment(source);
    env.connection = &connection;
    form = std::make_unique<TConfigForm>(env);
    form->AttachConnection(connection);
    form->ShowAsPlaced();
    QCoreApplication::processEvents();
    form->RunFirstShow();
    prompt.ClearShown();
  }

  TConnObject Entry(std::string_view password = kAdminPassword) {
    TConnObject entry;
    entry.host = "127.0.0.1";
    entry.port = server->Port();
    entry.administrator = std::string(kAdminName);
    entry.password = std::string(password);
    entry.description = "test server";
    return entry;
  }

  // Connects through the manager's Connect (auto-connect) on `entry`.
  bool ConnectThroughManager(const TConnObject& entry) {
    connection.memory()->List() = {entry};
    connection.manager()->RebuildList();
    auto* list = Find<QTreeWidget>(connection.manager(), "ConnList");
    list->setCurrentItem(list->topLevelItem(0));
    connection.manager()->ConnectButtonClick();
    return connection.RemoteMode();
  }

  std::string Status() const { return ToAnsi(connection.connect_form()->StatusText()); }

  std::optional<AdmindServer> server{std::in_place};
  SettingsStore local_settings{layout, locks};
  AbsentAccountDbLibrary no_db;
  NoServiceChannel channel;
  NullDirectoryMirror mirror;
  Store accounts{local_settings, locks, no_db, channel, mirror};
  LinkSession link{locks};
  PromptOperationMessages messages{prompt, strings};
  Operations operations{link, accounts, channel, messages};
  OperationsSettingsSource source{operations, local_settings};
  TRemoteConnection connection{link, operations, registry, prompt, strings};
  std::unique_ptr<TConfigForm> form;
};

TEST_F(RemoteConnectionTest, GoodLoginLoadsTheServerAndDisconnectReturnsToLocal) {
  StartConsole();
  const QString base_caption = form->windowTitle();
  EXPECT_EQ(local_settings.Record().Get(s::HostName), kLocalHost);
  EXPECT_TRUE(Find<QAction>(form.get(), "ConnectItem")->isEnabled());
  EXPECT_FALSE(Find<QAction>(form.get(), "DisconnectItem")->isEnabled());

  ASSERT_TRUE(ConnectThroughManager(Entry()));
  EXPECT_TRUE(connection.Connected());
  EXPECT_TRUE(link.IsConnected());
  EXPECT_TRUE(
      Shown(prompt, PromptKind::Information, "User has been successfully logged on to the server"));
  EXPECT_EQ(Status(), "User has been successfully logged on to the server");
  EXPECT_FALSE(connection.manager()->isVisible());
  EXPECT_TRUE(registry_backend.Contains(registry.Key() + "\\ConnList", "Columns"));
  // The full reload ran over the link: the record is the server's.
  EXPECT_EQ(local_settings.Record().Get(s::HostName), kRemoteHost);
  EXPECT_EQ(form->windowTitle(), base_caption + " [127.0.0.1]");
  EXPECT_FALSE(Find<QAction>(form.get(), "ConnectItem")->isEnabled());
  EXPECT_TRUE(Find<QAction>(form.get(), "DisconnectItem")->isEnabled());
  EXPECT_GE(hooks.monitor_refreshes, 1);

  // File > Disconnect: local mode, the message, the local settings again.
  prompt.ClearShown();
  Find<QAction>(form.get(), "DisconnectItem")->trigger();
  EXPECT_FALSE(connection.RemoteMode());
  EXPECT_FALSE(connection.Connected());
  EXPECT_FALSE(link.IsConnected());
  EXPECT_TRUE(Shown(prompt, PromptKind::Information, "User has been disconnected from the server"));
  EXPECT_EQ(local_settings.Record().Get(s::HostName), kLocalHost);
  EXPECT_EQ(form->windowTitle(), base_caption);
  EXPECT_TRUE(Find<QAction>(form.get(), "ConnectItem")->isEnabled());
  EXPECT_FALSE(Find<QPushButton>(form.get(), "ApplyButton")->isEnabled());
}

TEST_F(RemoteConnectionTest, RemoteApplySavesOnTheServer) {
  StartConsole();
  ASSERT_TRUE(ConnectThroughManager(Entry()));
  local_settings.Record().Set(s::HostName, "changed.example.com");
  ASSERT_TRUE(form->Apply(true));
  EXPECT_EQ(server->GetStore().Settings().Record().Get(s::HostName), "changed.example.com");
}

TEST_F(RemoteConnectionTest, WrongPasswordStaysLocalWithTheSocketClosed) {
  StartConsole();
  TConnectForm& dialog = *connection.connect_form();
  connection.memory()->List() = {Entry("wrong")};
  connection.manager()->RebuildList();
  auto* list = Find<QTreeWidget>(connection.manager(), "ConnList");
  list->setCurrentItem(list->topLevelItem(0));
  // The dialog stays open after the refusal; close it once it has spoken.
  Soon([&] {
    while (!Shown(prompt, PromptKind::Error, "Invalid username or password"))
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(Find<QPushButton>(&dialog, "ConnectButton")->isEnabled());
    EXPECT_EQ(Status(), "Invalid username or password");
    Find<QPushButton>(&dialog, "CloseButton")->click();
  });
  connection.manager()->ConnectButtonClick();
  EXPECT_FALSE(connection.RemoteMode());
  EXPECT_FALSE(link.IsConnected());
  EXPECT_EQ(local_settings.Record().Get(s::HostName), kLocalHost);
  EXPECT_TRUE(Find<QAction>(form.get(), "ConnectItem")->isEnabled());
}

// A failed connect keeps its message and says why below it: a port where
// nothing listens, and a server that never answers the login.
TEST_F(RemoteConnectionTest, ConnectFailuresSayTheirCause) {
  ScriptedPeer silent;
  silent.Serve([](PeerConnection& peer) { peer.WaitForClientClose(); });
  std::uint16_t closed_port = 0;
  {
    ScriptedPeer gone;  // its port is free again once it is destroyed
    closed_port = gone.Port();
  }
  StartConsole();  // the reply wait is now the local SessionTimeout: 2 s
  const struct {
    std::uint16_t port;
    const char* cause;
  } cases[] = {
      {closed_port, "refused the connection"},
      {silent.Port(), "stopped answering during the login"},
  };
  const std::string message = "Could not connect to the server\n\n";
  for (const auto& [port, cause] : cases) {
    SCOPED_TRACE(cause);
    prompt.ClearShown();
    TConnObject entry = Entry();
    entry.port = port;
    TConnectForm& dialog = *connection.connect_form();
    Soon([&] {
      while (ShownStartingWith(prompt, PromptKind::Error, message).empty())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      Find<QPushButton>(&dialog, "CloseButton")->click();
    });
    EXPECT_FALSE(ConnectThroughManager(entry));
    EXPECT_FALSE(link.IsConnected());
    EXPECT_NE(ShownStartingWith(prompt, PromptKind::Error, message).find(cause), std::string::npos);
    EXPECT_FALSE(Shown(prompt, PromptKind::Error, "Invalid username or password"));
  }
  silent.Join();
}

TEST_F(RemoteConnectionTest, CancelWhileAuthenticatingClosesAtOnceWithoutARefusal) {
  ScriptedPeer silent;
  silent.Serve([](PeerConnection& peer) { peer.WaitForClientClose(); });
  StartConsole();
  TConnObject entry = Entry();
  entry.port = silent.Port();
  TConnectForm& dialog = *connection.connect_form();
  std::chrono::steady_clock::time_point cancelled_at;
  Soon(
      [&] {
        EXPECT_EQ(Status(), "Authenticating...");
        cancelled_at = std::chrono::steady_clock::now();
        Find<QPushButton>(&dialog, "CloseButton")->click();
      },
      300);
  EXPECT_FALSE(ConnectThroughManager(entry));
  EXPECT_LT(std::chrono::steady_clock::now() - cancelled_at, 500ms);
  EXPECT_TRUE(dialog.cancelled());
  EXPECT_FALSE(link.IsConnected());
  EXPECT_TRUE(prompt.shown().empty());  // neither a refusal nor a connect failure
  silent.Join();
}

// A server that holds a reply back: after about a second the busy window
// shows; its Cancel closes the connection at once and the console is local
// again, as after any lost connection.
TEST_F(RemoteConnectionTest, SlowServerShowsBusyWithACancelThatDisconnects) {
  StartConsole();
  ASSERT_TRUE(ConnectThroughManager(Entry()));
  std::unique_lock stall(server->Installation().locks.Get(StoreLock::Files));  // admind waits
  const auto busy_shown = [&] {
    const auto* busy = connection.busy_form();
    return busy != nullptr && busy->isVisible();
  };
  bool shown_early = true;
  bool shown_later = false;
  std::chrono::steady_clock::time_point cancelled_at;
  Soon([&] { shown_early = busy_shown(); }, 500);
  Soon(
      [&] {
        shown_later = busy_shown();
        cancelled_at = std::chrono::steady_clock::now();
        if (shown_later) Find<QPushButton>(connection.busy_form(), "BusyCancelButton")->click();
      },
      1500);
  EXPECT_FALSE(operations.RefreshDomainTable());
  EXPECT_FALSE(shown_early);
  ASSERT_TRUE(shown_later);
  EXPECT_LT(std::chrono::steady_clock::now() - cancelled_at, 500ms);
  EXPECT_FALSE(busy_shown());
  EXPECT_FALSE(connection.RemoteMode());
  EXPECT_FALSE(link.IsConnected());
  stall.unlock();
}

TEST_F(RemoteConnectionTest, ServerKilledWhileConnectedReturnsToLocalMode) {
  StartConsole();
  ASSERT_TRUE(ConnectThroughManager(Entry()));
  prompt.ClearShown();
  server.reset();  // the service goes away
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (connection.RemoteMode() && std::chrono::steady_clock::now() < deadline) {
    connection.IdleCheck();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  EXPECT_FALSE(connection.RemoteMode());
  EXPECT_FALSE(connection.Connected());
  EXPECT_TRUE(Shown(prompt, PromptKind::Information, "User has been disconnected from the server"));
  EXPECT_EQ(local_settings.Record().Get(s::HostName), kLocalHost);
  EXPECT_TRUE(Find<QAction>(form.get(), "ConnectItem")->isEnabled());
}

// A lost connection with changes not applied names their panels; the next
// login to the same server offers them again and applies them.
TEST_F(RemoteConnectionTest, EditsLeftByALostConnectionAreOfferedAgainOnReconnect) {
  // The server's installation outlives the server, which is started again.
  const TempDir installation;
  server.emplace(TestServerOptions(), installation.Folder());
  StartConsole();
  ASSERT_TRUE(ConnectThroughManager(Entry()));
  const std::uint16_t port = server->Port();
  Find<QLineEdit>(form.get(), "HostNameEdit")->setText("edited.example.com");
  Find<QCheckBox>(form.get(), "DNSCache")->toggle();
  ASSERT_TRUE(Find<QPushButton>(form.get(), "ApplyButton")->isEnabled());

  prompt.ClearShown();
  server.reset();
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (connection.RemoteMode() && std::chrono::steady_clock::now() < deadline) {
    connection.IdleCheck();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  ASSERT_FALSE(connection.RemoteMode());
  const std::string lost =
      ShownStartingWith(prompt, PromptKind::Warning, "User has been disconnected from the server");
  EXPECT_NE(lost.find("not saved on the server"), std::string::npos) << lost;
  for (std::string_view panel : {"SMTPServerPanel", "InternetConnectionPanel"}) {
    const NavigationNode* node = form->navigation().FindPanelNode(panel);
    ASSERT_NE(node, nullptr) << panel;
    EXPECT_NE(lost.find(node->Title), std::string::npos) << lost;
  }
  EXPECT_EQ(Find<QLineEdit>(form.get(), "HostNameEdit")->text(), kLocalHost);

  // The same server again, on the same port and folder.
  AdminServerOptions options = TestServerOptions();
  options.listen_address = "127.0.0.1:" + std::to_string(port);
  server.emplace(options, installation.Folder());
  ASSERT_EQ(server->Port(), port);
  prompt.QueueAnswer(PromptAnswer::Yes);  // asked before "successfully logged on"
  ASSERT_TRUE(ConnectThroughManager(Entry()));
  EXPECT_FALSE(ShownStartingWith(prompt, PromptKind::Question, "When the connection").empty());
  EXPECT_EQ(server->GetStore().Settings().Record().Get(s::HostName), "edited.example.com");
  EXPECT_FALSE(Find<QPushButton>(form.get(), "ApplyButton")->isEnabled());
}

// Admind takes the password as typed below 7.9.1 and its digest from 7.9.1
// on; the console must send the form the version asks for, also from a
// saved (stored-form) password, and warn when it travels readable.
TEST_F(RemoteConnectionTest, VersionsBelowAndAboveTheDigestThreshold) {
  const struct {
    const char* version;
    bool stored;
    bool warned;
  } cases[] = {
      {"7.9.0", false, true},
      {"7.10.0", false, false},
      {"7.10.0", true, false},
      {"8.0.0", true, false},
  };
  StartConsole();
  for (const auto& c : cases) {
    AdminServerOptions options = TestServerOptions();
    options.version = c.version;
    server.reset();
    server.emplace(options);
    std::vector<std::string> statuses;
    auto* bar = Find<QStatusBar>(connection.connect_form(), "StatusBar");
    const auto watch = QObject::connect(bar, &QStatusBar::messageChanged, [&](const QString& text) {
      statuses.push_back(ToAnsi(text));
    });
    const std::string password =
        c.stored ? StoredPasswordForm(kAdminPassword) : std::string(kAdminPassword);
    EXPECT_TRUE(ConnectThroughManager(Entry(password))) << c.version;
    QObject::disconnect(watch);
    const bool warned =
        std::find(statuses.begin(), statuses.end(),
                  "The server takes the password as typed and the connection is "
                  "not encrypted with SSL: the password travels readable.") != statuses.end();
    EXPECT_EQ(warned, c.warned) << c.version;
    connection.Disconnect();
    EXPECT_FALSE(connection.RemoteMode());
  }
}

TEST_F(RemoteConnectionTest, SavedConnectionsKeepTheirTextsAndPasswordsAcrossARestart) {
  StartConsole();
  TConnectForm& dialog = *connection.connect_form();
  const QString description = QStringLiteral("office; main\nsecond line 100%");
  Soon([&] {
    Find<QComboBox>(&dialog, "HostEdit")->setEditText(QStringLiteral("mail;host"));
    Find<QLineEdit>(&dialog, "AdminEdit")->setText(QStringLiteral("admin"));
    Find<QLineEdit>(&dialog, "PasswordEdit")->setText(QStringLiteral("admin"));
    Find<QCheckBox>(&dialog, "SavePass")->setChecked(true);
    Find<QLineEdit>(&dialog, "DescEdit")->setText(description);
    EXPECT_EQ(Find<QLineEdit>(&dialog, "ProxyPortEdit")->text(), "32000");
    Find<QPushButton>(&dialog, "OKButton")->click();
  });
  connection.manager()->AddButtonClick();
  ASSERT_EQ(connection.memory()->List().size(), 1u);

  // Edited twice: the stored form is not hashed again.
  for (int round = 0; round < 2; ++round) {
    Soon([&] { Find<QPushButton>(&dialog, "OKButton")->click(); });
    connection.manager()->ChangeButtonClick();
  }

  // What another console (or the next start) reads from the registry.
  ConnectionMemory reread(registry, form->options());
  reread.Load();
  ASSERT_EQ(reread.List().size(), 1u);
  const TConnObject& entry = reread.List().front();
  EXPECT_EQ(entry.host, "mail;host");
  EXPECT_EQ(entry.description, ToAnsi(description));
  EXPECT_EQ(entry.password, StoredPasswordForm("admin"));
  EXPECT_EQ(entry.port, 32000);
  EXPECT_EQ(entry.proxy_port, 32000);
  auto* list = Find<QTreeWidget>(connection.manager(), "ConnList");
  EXPECT_EQ(list->topLevelItem(0)->text(1), description);
  EXPECT_EQ(list->topLevelItem(0)->text(2), "admin");

  // Delete asks first; No keeps the entry.
  prompt.QueueAnswer(PromptAnswer::No);
  connection.manager()->DeleteButtonClick();
  EXPECT_EQ(connection.memory()->List().size(), 1u);
  prompt.QueueAnswer(PromptAnswer::Yes);
  connection.manager()->DeleteButtonClick();
  EXPECT_TRUE(connection.memory()->List().empty());
  EXPECT_TRUE(Shown(prompt, PromptKind::Question, "Are you sure to remove this item?"));
  reread.Load();
  EXPECT_TRUE(reread.List().empty());
}

TEST_F(RemoteConnectionTest, QuickConnectRemembersTheLastConnectionAndRecentHosts) {
  StartConsole();
  TConnectForm& dialog = *connection.connect_form();
  Soon([&] {
    Find<QComboBox>(&dialog, "HostEdit")->setEditText(QStringLiteral("127.0.0.1"));
    Find<QLineEdit>(&dialog, "PortEdit")->setText(QString::number(server->Port()));
    Find<QLineEdit>(&dialog, "AdminEdit")->setText(FromAnsi(kAdminName));
    Find<QLineEdit>(&dialog, "PasswordEdit")->setText(FromAnsi(kAdminPassword));
    Find<QCheckBox>(&dialog, "SavePass")->setChecked(true);
    Find<QPushButton>(&dialog, "ConnectButton")->click();
  });
  connection.manager()->QuickConnectClick();
  ASSERT_TRUE(connection.RemoteMode());
  const LastConnection last = ReadLastConnection(form->options());
  EXPECT_EQ(last.host, "127.0.0.1");
  EXPECT_EQ(last.port_text, std::to_string(server->Port()));
  EXPECT_EQ(last.administrator, kAdminName);
  EXPECT_EQ(last.password, StoredPasswordForm(kAdminPassword));
  EXPECT_EQ(ReadRecentHosts(form->options()).front(), "127.0.0.1");
  connection.Disconnect();

  // The next Quick Connect starts from there and logs on with the stored form.
  Soon([&] {
    EXPECT_EQ(Find<QComboBox>(&dialog, "HostEdit")->currentText(), "127.0.0.1");
    Find<QPushButton>(&dialog, "ConnectButton")->click();
  });
  connection.manager()->QuickConnectClick();
  EXPECT_TRUE(connection.RemoteMode());
}

TEST_F(RemoteConnectionTest, ChangedCertificateIsAskedAboutBeforeLoggingOn) {
  TempDir certificates;
  AdminServerOptions options = TlsServerOptions(certificates.Native());
  server.reset();
  server.emplace(options);
  StartConsole();
  TConnObject entry = Entry();
  entry.use_ssl = true;

  // First use: the certificate is recorded with the entry, no question.
  ASSERT_TRUE(ConnectThroughManager(entry));
  const std::string seen = connection.memory()->List().front().certificate_sha256;
  EXPECT_EQ(seen.size(), 64u);
  EXPECT_FALSE(Shown(prompt, PromptKind::Question, ""));
  connection.Disconnect();
  ConnectionMemory reread(registry, form->options());
  reread.Load();
  EXPECT_EQ(reread.List().front().certificate_sha256, seen);

  // Another certificate than the one recorded: asked; No sends nothing.
  const auto logins = [&] {
    const auto lines = server->log.Lines();
    return std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
      return line.find("command 4096") != std::string::npos;
    });
  };
  const auto logins_before = logins();
  entry.certificate_sha256 = std::string(64, 'a');
  TConnectForm& dialog = *connection.connect_form();
  prompt.ClearShown();
  prompt.QueueAnswer(PromptAnswer::No);
  Soon([&] {
    while (prompt.shown().empty()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    Find<QPushButton>(&dialog, "CloseButton")->click();
  });
  EXPECT_FALSE(ConnectThroughManager(entry));
  ASSERT_EQ(prompt.shown().size(), 1u);
  EXPECT_EQ(prompt.shown().front().kind, PromptKind::Question);
  EXPECT_NE(prompt.shown().front().text.find(seen), std::string::npos);
  EXPECT_EQ(logins(), logins_before);

  // Yes logs on and the entry takes the new certificate.
  prompt.QueueAnswer(PromptAnswer::Yes);
  EXPECT_TRUE(ConnectThroughManager(entry));
  EXPECT_EQ(connection.memory()->List().front().certificate_sha256, seen);
}

// The known-hosts file is shared with corvanta-ctl: a certificate trusted
// there is known to a connection that has none of its own, and a login
// remembers its certificate there.
TEST_F(RemoteConnectionTest, KnownHostsFileIsConsultedAndKeptUpToDate) {
  TempDir files;
  AdminServerOptions options = TlsServerOptions(files.Native());
  server.reset();
  server.emplace(options);
  const std::string known_file = files.Native() + "/known-hosts";
  const KnownHosts known(known_file);
  const std::string other(64, 'd');
  ASSERT_TRUE(known.Remember("127.0.0.1", server->Port(), other).ok());
  connection.SetKnownHostsFile(known_file);
  StartConsole();
  TConnObject entry = Entry();
  entry.use_ssl = true;  // and no certificate of its own

  TConnectForm& dialog = *connection.connect_form();
  prompt.QueueAnswer(PromptAnswer::No);
  Soon([&] {
    while (prompt.shown().empty()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    Find<QPushButton>(&dialog, "CloseButton")->click();
  });
  EXPECT_FALSE(ConnectThroughManager(entry));
  ASSERT_EQ(prompt.shown().size(), 1u);
  EXPECT_NE(prompt.shown().front().text.find(other), std::string::npos);
  EXPECT_EQ(known.Lookup("127.0.0.1", server->Port()), other);

  prompt.QueueAnswer(PromptAnswer::Yes);
  ASSERT_TRUE(ConnectThroughManager(entry));
  const std::string seen = connection.memory()->List().front().certificate_sha256;
  EXPECT_EQ(known.Lookup("127.0.0.1", server->Port()), seen);
  connection.Disconnect();

  // Trusted in the file: a connection without a certificate is not asked about.
  prompt.ClearShown();
  EXPECT_TRUE(ConnectThroughManager(entry));
  for (const auto& shown : prompt.shown()) EXPECT_NE(shown.kind, PromptKind::Question);
}

TEST(ConnectionRegistryTest, RegistryFileIsReadableByItsOwnerOnly) {
  TempDir folder;
  const QString file = QString::fromStdString(folder.Native() + "/sub/registry.ini");
  {
    QSettingsRegistry backend(file);
    TAdvancedRegistry registry(backend);
    ASSERT_TRUE(registry.WriteString(kRegConnMgr, "host;admin;%FFabc;"));
  }
  const auto owner_only = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
  EXPECT_EQ(QFile(file).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
            owner_only);
  // A file left readable by others is tightened at the next write.
  QFile(file).setPermissions(owner_only | QFileDevice::ReadGroup | QFileDevice::ReadOther);
  QSettingsRegistry backend(file);
  TAdvancedRegistry registry(backend);
  ASSERT_TRUE(registry.WriteString(kRegConnMgr, ""));
  EXPECT_EQ(QFile(file).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
            owner_only);
}

}  // namespace
}  // namespace corvanta::testing
