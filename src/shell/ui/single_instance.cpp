#include "shell/ui/single_instance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace corvanta {

namespace {
constexpr char kRaiseRequest[] = "raise\n";
constexpr char kRaiseReply[] = "ok\n";
}  // namespace

TSingleInstance::TSingleInstance(const QString& folder, QObject* parent)
    : QObject(parent),
      lock_path_(QDir(folder).filePath(QStringLiteral("corvanta-console.lock"))),
      socket_path_(QDir(folder).filePath(QStringLiteral("corvanta-console.socket"))) {
  connect(&server_, &QLocalServer::newConnection, this, &TSingleInstance::AcceptConnection);
}

TSingleInstance::~TSingleInstance() {
  server_.close();
  if (lock_) lock_->unlock();
}

QString TSingleInstance::DefaultFolder() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  return folder;
}

TSingleInstance::Claim TSingleInstance::ClaimInstance() {
  QDir().mkpath(QFileInfo(lock_path_).absolutePath());
  lock_ = std::make_unique<QLockFile>(lock_path_);
  // A running console holds its lock for as long as it runs, however long;
  // only the lock of a process that no longer exists is stale.
  lock_->setStaleLockTime(0);
  if (lock_->tryLock(0)) {
    QLocalServer::removeServer(socket_path_);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    server_.listen(socket_path_);  // without it, later starts still end; they only cannot raise us
    return Claim::First;
  }
  lock_.reset();
  AskOtherToRaise();
  return Claim::AlreadyRuns;
}

bool TSingleInstance::AskOtherToRaise() {
  // The other console may still be starting: give it a moment to listen.
  const QDeadlineTimer deadline(3000);
  while (!deadline.hasExpired()) {
    QLocalSocket socket;
    socket.connectToServer(socket_path_);
    if (socket.waitForConnected(500)) {
      socket.write(kRaiseRequest);
      socket.waitForBytesWritten(1000);
      const bool answered = socket.waitForReadyRead(2000) && socket.readAll() == kRaiseReply;
      socket.disconnectFromServer();
      return answered;
    }
    QThread::msleep(100);
  }
  return false;
}

void TSingleInstance::AcceptConnection() {
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > 64) socket->abort();  // not a request of ours
        return;
      }
      if (socket->readLine(64) == kRaiseRequest) {
        socket->write(kRaiseReply);
        socket->flush();
        emit raiseRequested();
      }
      socket->disconnectFromServer();
    });
  }
}

}  // namespace corvanta
