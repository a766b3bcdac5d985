// The console program itself: one console per user session, the exit
// code of a run that exports the interface texts, its usage and an
// installation folder that does not exist.

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

namespace corvanta {
namespace {

// A private session: its own runtime folder (lock and socket), registry
// file and installation.
class ConsoleProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session_.isValid());
    environment_ = QProcessEnvironment::systemEnvironment();
    environment_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment_.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                        session_.filePath(QStringLiteral("run")));
    environment_.insert(QStringLiteral("XDG_CONFIG_HOME"),
                        session_.filePath(QStringLiteral("cfg")));
    environment_.insert(QStringLiteral("CORVANTA_HOME"), session_.filePath(QStringLiteral("home")));
    // Leak reports of the graphics libraries at exit are not this test's subject.
    environment_.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    QDir(session_.path()).mkpath(QStringLiteral("run"));
    QFile::setPermissions(session_.filePath(QStringLiteral("run")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  void Start(QProcess& process, const QStringList& arguments) {
    process.setProcessEnvironment(environment_);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral(CORVANTA_CONSOLE_PROGRAM), arguments);
    ASSERT_TRUE(process.waitForStarted(10000));
  }

  QTemporaryDir session_;
  QProcessEnvironment environment_;
};

TEST_F(ConsoleProcessTest, SecondConsoleAsksTheFirstToComeForwardAndEnds) {
  QProcess first;
  Start(first, {});
  // The first console listens once it has claimed the session.
  const QString socket = session_.filePath(QStringLiteral("run/corvanta-console.socket"));
  QDeadlineTimer deadline(60000);
  while (!QFileInfo::exists(socket) && !deadline.hasExpired() && first.state() == QProcess::Running)
    QThread::msleep(50);
  ASSERT_TRUE(QFileInfo::exists(socket));

  QProcess second;
  Start(second, {QStringLiteral("/noantivirus")});
  ASSERT_TRUE(second.waitForFinished(60000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(first.state(), QProcess::Running);

  first.kill();
  first.waitForFinished(10000);

  // The lock of a console that died is taken over.
  QProcess third;
  Start(third, {QStringLiteral("/exportlanguage"), session_.filePath(QStringLiteral("t.lng"))});
  ASSERT_TRUE(third.waitForFinished(60000));
  EXPECT_EQ(third.exitCode(), 0);
  EXPECT_TRUE(QFileInfo::exists(session_.filePath(QStringLiteral("t.lng"))));
}

TEST_F(ConsoleProcessTest, HelpPrintsTheUsage) {
  QProcess console;
  Start(console, {QStringLiteral("--help")});
  ASSERT_TRUE(console.waitForFinished(60000));
  EXPECT_EQ(console.exitCode(), 0);
  const QString usage = QString::fromLocal8Bit(console.readAllStandardOutput());
  EXPECT_TRUE(usage.startsWith(QStringLiteral("Usage: corvanta-console"))) << usage.toStdString();
  EXPECT_TRUE(usage.contains(QStringLiteral("--home DIR"))) << usage.toStdString();
}

TEST_F(ConsoleProcessTest, AHomeThatDoesNotExistIsNotCreatedWithoutAsking) {
  const QString home = session_.filePath(QStringLiteral("no/such/home"));
  QProcess console;
  console.setProcessEnvironment(environment_);
  console.start(QStringLiteral(CORVANTA_CONSOLE_PROGRAM), {QStringLiteral("--home"), home});
  ASSERT_TRUE(console.waitForFinished(60000));
  EXPECT_EQ(console.exitCode(), 1);
  const QString error = QString::fromLocal8Bit(console.readAllStandardError());
  EXPECT_TRUE(error.contains(home + QStringLiteral(" does not exist"))) << error.toStdString();
  EXPECT_FALSE(QFileInfo::exists(home));
}

}  // namespace
}  // namespace corvanta
