#pragma once
// TBusyForm: the small window shown while the console waits for a slow
// server ("Waiting for <server>..."), with a moving bar and Cancel. It is
// application-modal but never blocks: the exchange keeps waiting on the
// calling thread, which keeps processing events. Cancel runs `cancel`.

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

namespace corvanta {

class TBusyForm : public QDialog {
  Q_OBJECT

 public:
  explicit TBusyForm(QWidget* parent = nullptr);

  std::function<void()> cancel;

  // Shows the form for `server` ("host:port"), centred on its parent.
  void ShowWaiting(const QString& server);

  void reject() override;  // Cancel and Escape

 private:
  QLabel* label_;
  QPushButton* cancel_button_;
};

}  // namespace corvanta
