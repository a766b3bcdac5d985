#pragma once
// One console per user session. The first console holds a lock file and
// listens on a local socket beside it; a console started while the lock is
// held asks the first, over that socket, to come to the front and then ends
// with exit code 0 before showing anything. A lock left by a console that
// died is taken over.

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

namespace corvanta {

class TSingleInstance : public QObject {
  Q_OBJECT

 public:
  enum class Claim {
    First,        // this console runs; raiseRequested() tells of later starts
    AlreadyRuns,  // another console runs (and was asked to come to the front)
  };

  // `folder`: where the lock and the socket live (the user's runtime folder).
  explicit TSingleInstance(const QString& folder, QObject* parent = nullptr);
  ~TSingleInstance() override;

  Claim ClaimInstance();
  // The default folder: the user's runtime folder, else the temporary one.
  static QString DefaultFolder();

 signals:
  void raiseRequested();

 private:
  void AcceptConnection();
  bool AskOtherToRaise();

  QString lock_path_;
  QString socket_path_;
  std::unique_ptr<QLockFile> lock_;
  QLocalServer server_;
};

}  // namespace corvanta
