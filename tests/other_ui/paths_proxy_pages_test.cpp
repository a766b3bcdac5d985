// The local paths page and the proxy page, locally and against an admind:
// the files compared byte by byte, the enabling rules of the proxy sheets.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "accounts_ui/editor_fixture.h"
#include "other/ui/local_paths_view.h"
#include "other/ui/proxy_view.h"
#include "other_ui/dialog_steps.h"
#include "platform/file_io.h"
#include "platform/win_path.h"
#include "shell/ui/qt_text.h"

namespace corvanta::testing {
namespace {

// Both page factories pass a callback that counts change notices in changes, so the tests can
// check that user edits report a change.
class PathsProxyPagesTest : public EditorFixture {
 protected:
  std::unique_ptr<TSpecialPathForm> MakePaths() {
    return std::make_unique<TSpecialPathForm>(
        env, [this] { ++changes; }, nullptr);
  }
  std::unique_ptr<TProxyForm> MakeProxy() {
    return std::make_unique<TProxyForm>(
        env, [this] { ++changes; }, nullptr);
  }
  static QLineEdit* Edit(QWidget* view, const char* name) { return Child<QLineEdit>(view, name); }
  // Types into an edit as the user does (textEdited).
  static void UserType(QWidget* view, const char* name, const QString& text) {
    QLineEdit* edit = Edit(view, name);
    edit->setText(text);
    // setText does not emit textEdited, so the signal is emitted by hand to make the page treat
    // the text as a user edit and call the change callback.
    emit edit->textEdited(text);
  }
  // Gives the permission bits of the file after mapping the Windows-style path to the native one,
  // or -1 when stat fails, so a missing file is told apart from mode 0.
  static int Mode(const std::string& windows_path) {
    struct stat st {};
    const std::string native = NativePath(windows_path);
    return ::stat(native.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
  }

  int changes = 0;
};

TEST_F(PathsProxyPagesTest, LocalPathsShowLinesAndSaveThemBack) {
  const std::string file = env.layout->Paths.ProgramDir + "path.cfg";
  ASSERT_TRUE(
      WriteFileAtomic(file, "\nc:\\web\n\n# comment\n\n\n\n\n\n1.2.3.4\nhost\nkept\n").ok());
  auto view = MakePaths();
  view->Enter();
  EXPECT_EQ(Edit(view.get(), "ConfigEdit")->text(), QString());
  EXPECT_EQ(Edit(view.get(), "WebEdit")->text(), QStringLiteral("c:\\web\\"));
  // A line starting with "#" is read as a value like any other.
  EXPECT_EQ(Edit(view.get(), "LocalEdit")->text(), QStringLiteral("# comment"));
  EXPECT_EQ(Edit(view.get(), "HostNameEdit")->text(), QStringLiteral("host"));
  EXPECT_TRUE(view->SaveLocalPaths());  // nothing changed: nothing written
  EXPECT_EQ(Bytes(file), "\nc:\\web\n\n# comment\n\n\n\n\n\n1.2.3.4\nhost\nkept\n");

  UserType(view.get(), "RetryEdit", QStringLiteral("d:\\retry\\"));
  EXPECT_EQ(changes, 1);
  ASSERT_TRUE(view->SaveLocalPaths());
  // Saving rewrites the field lines, so the untouched web path also gains its trailing backslash;
  // the LF line ends and the twelfth line are kept, and the file gets mode 0600.
  EXPECT_EQ(Bytes(file), "\nc:\\web\\\n\n# comment\n\n\n\n\nd:\\retry\\\n1.2.3.4\nhost\nkept\n");
  EXPECT_EQ(Mode(file), 0600);

  for (const char* name : {"WebEdit", "LocalEdit", "RetryEdit", "IPEdit", "HostNameEdit"})
    UserType(view.get(), name, {});
  ASSERT_TRUE(view->SaveLocalPaths());
  EXPECT_EQ(Bytes(file), "\n\n\n\n\n\n\n\n\n\n\nkept\n");  // the kept line holds the file
  // A file that holds only the config path has nothing left to keep once that path is cleared, so
  // the save deletes the file.
  ASSERT_TRUE(WriteFileAtomic(file, "c:\\cfg\r\n").ok());
  view->Forget();
  view->Enter();
  UserType(view.get(), "ConfigEdit", {});
  ASSERT_TRUE(view->SaveLocalPaths());
  EXPECT_FALSE(FileExists(file));
}

TEST_F(PathsProxyPagesTest, RemoteLocalPathsAndAFailedDownload) {
  LogOnRemote();
  const std::string server_file = server->Installation().layout.Paths.ProgramDir + "path.cfg";
  ASSERT_TRUE(WriteFileAtomic(server_file, "c:\\cfg\r\n").ok());
  auto view = MakePaths();
  view->Enter();
  // The server's file uses CRLF, and the config path is shown with a trailing backslash.
  EXPECT_EQ(Edit(view.get(), "ConfigEdit")->text(), QStringLiteral("c:\\cfg\\"));
  UserType(view.get(), "HostNameEdit", QStringLiteral("far"));
  ASSERT_TRUE(view->SaveLocalPaths());
  EXPECT_EQ(Bytes(server_file), "c:\\cfg\\\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\nfar\r\n");
  EXPECT_EQ(Mode(server_file), 0600);
  EXPECT_FALSE(FileExists(env.layout->Paths.ProgramDir + "path.cfg"));

  // With the server stopped, the page loads again and the save must fail, leaving the server's
  // file as it was.
  server->Server().Stop();
  view->Forget();
  prompt.ClearShown();
  view->Enter();
  UserType(view.get(), "ConfigEdit", QStringLiteral("x"));
  EXPECT_FALSE(view->SaveLocalPaths());
  EXPECT_EQ(Bytes(server_file), "c:\\cfg\\\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\nfar\r\n");
}

TEST_F(PathsProxyPagesTest, ProxyEnablingRules) {
  auto view = MakeProxy();
  view->Enter();
  QWidget* v = view.get();
  const auto enabled = [v](const char* name) { return Child(v, name)->isEnabled(); };
  // A fresh start without a file: inactive, everything below disabled.
  EXPECT_FALSE(Child<QCheckBox>(v, "ActiveBox")->isChecked());
  for (const char* name : {"LoggingBox", "ParentEdit", "ProxyFilterButton", "RequireAuthentication",
                           "LoggingPath", "DeleteEdit", "UserMemo", "AVEnabled", "ProxySize"})
    EXPECT_FALSE(enabled(name)) << name;
  // Without a file the bypass field shows the default types.
  EXPECT_EQ(Edit(v, "ProxyTypes")->text(), QStringLiteral(".gif;.jpg;.png"));
  Child<QCheckBox>(v, "ActiveBox")->setChecked(true);
  EXPECT_TRUE(enabled("LoggingBox"));
  EXPECT_TRUE(enabled("ProxyTunnelFilterButton"));
  EXPECT_FALSE(enabled("LoggingPath"));
  Child<QCheckBox>(v, "LoggingBox")->setChecked(true);
  EXPECT_TRUE(enabled("LoggingPath"));
  EXPECT_TRUE(enabled("LogFormat"));
  EXPECT_FALSE(enabled("DeleteEdit"));  // "Standard" logging
  // Logging type index 1 enables the delete field, which "Standard" logging keeps disabled.
  Child<QComboBox>(v, "LoggingType")->setCurrentIndex(1);
  EXPECT_TRUE(enabled("DeleteEdit"));
  EXPECT_FALSE(enabled("UserMemo"));
  Child<QCheckBox>(v, "RequireAuthentication")->setChecked(true);
  EXPECT_TRUE(enabled("UserMemo"));
  EXPECT_TRUE(enabled("AVEnabled"));  // the fixture's probe finds an engine
  // The scanning percentage needs both a found engine and a checked AVEnabled.
  EXPECT_FALSE(enabled("ProxyPerc"));
  Child<QCheckBox>(v, "AVEnabled")->setChecked(true);
  EXPECT_TRUE(enabled("ProxyPerc"));
  EXPECT_TRUE(view->Changed());
  EXPECT_GT(changes, 0);

  // Without an engine the scanning controls stay disabled.
  AntivirusProbe none;
  env.antivirus = &none;
  auto bare = MakeProxy();
  bare->Enter();
  Child<QCheckBox>(bare.get(), "ActiveBox")->setChecked(true);
  Child<QCheckBox>(bare.get(), "AVEnabled")->setChecked(true);
  // Even with both boxes checked, the scanning controls stay disabled when there is no engine.
  EXPECT_FALSE(Child(bare.get(), "AVEnabled")->isEnabled());
  EXPECT_FALSE(Child(bare.get(), "ProxySize")->isEnabled());
}

TEST_F(PathsProxyPagesTest, ProxyFileRoundTripLocallyAndRemotely) {
  // The same file is tested in the console's config folder first and then, after LogOnRemote, in
  // the server's.
  for (const bool far : {false, true}) {
    SCOPED_TRACE(far ? "remote" : "local");
    if (far) LogOnRemote();
    const std::string file = (far ? ServerConfig() : ConsoleConfig()) + "proxy.cfg";
    ASSERT_TRUE(EnsureFolder(far ? ServerConfig() : ConsoleConfig()));
    // "##" in Users stands for one "#", users are split at ";" into memo lines, and the empty
    // items of AntivirusBypass are dropped.
    ASSERT_TRUE(WriteFileAtomic(file,
                                "Active=1\r\nLogging_Path=c:\\logs\r\nUsers=a:1;b:p##w\r\n"
                                "AntivirusBypass=;.exe;.com;\r\nFilter_File=\r\n")
                    .ok());
    auto view = MakeProxy();
    view->Enter();
    QWidget* v = view.get();
    EXPECT_TRUE(Child<QCheckBox>(v, "ActiveBox")->isChecked());
    EXPECT_EQ(Edit(v, "LoggingPath")->text(), QStringLiteral("c:\\logs\\"));
    // The memo reports "\n" line breaks, so the expected CRLF text is converted before the
    // comparison.
    EXPECT_EQ(Child<QPlainTextEdit>(v, "UserMemo")->toPlainText(),
              QStringLiteral("a:1\r\nb:p#w").replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_EQ(Edit(v, "ProxyTypes")->text(), QStringLiteral(".exe;.com"));
    EXPECT_FALSE(view->Changed());
    Child<QPlainTextEdit>(v, "UserMemo")->setPlainText(QStringLiteral("joe:x#1\nann:2\n"));
    ASSERT_TRUE(view->SaveProxy());
    // The save writes each key in a fixed order and uses defaults for the keys the file lacked: an
    // empty Filter_File becomes "proxyfilter.dat", the memo's "#" is doubled and its blank last
    // line dropped.
    EXPECT_EQ(Bytes(file),
              "Active=1\r\nLogging=0\r\nLogging_Path=c:\\logs\\\r\nParent_Proxy=\r\n"
              "Filter_File=proxyfilter.dat\r\nTunnel_Filter_File=proxytunnelfilter.dat\r\n"
              "Authenticate=0\r\nUsers=joe:x##1;ann:2\r\nDayLogging=0\r\nDeleteLogs=0\r\n"
              "CommonLog=0\r\nAntivirus=0\r\nAntivirusSize=8192\r\nAntivirusPercentage=50\r\n"
              "AntivirusBypass=.exe;.com\r\n");
    EXPECT_EQ(Mode(file), 0600);
    // Another file without the keys shows the defaults again.
    ASSERT_TRUE(WriteFileAtomic(file, "Logging=1\r\n").ok());
    view->Forget();
    view->Enter();
    EXPECT_FALSE(Child<QCheckBox>(v, "ActiveBox")->isChecked());
    EXPECT_TRUE(Child<QCheckBox>(v, "LoggingBox")->isChecked());
    EXPECT_EQ(Child<QPlainTextEdit>(v, "UserMemo")->toPlainText(), QString());
  }
}

}  // namespace
}  // namespace corvanta::testing
