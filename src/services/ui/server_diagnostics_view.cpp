/*
 * Runs the server diagnostics in a modal dialog and streams each result line into a read-only text
 * view. Showing the window queues one run through a zero-delay timer. RunDiagnostics gathers fresh
 * input from the supplied callback and starts RunServerDiagnostics on a worker thread. On the GUI
 * thread it keeps moving the lines the worker queued under a mutex into the text while processing
 * events. The running_ flag blocks a second run and keeps reject from closing the dialog until the
 * worker has joined.
 */
#include "services/ui/server_diagnostics_view.h"

#include <QApplication>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "shell/ui/form_builder.h"
#include "shell/ui/qt_text.h"

namespace corvanta {

TServerDiagnosticsView::TServerDiagnosticsView(const TMessageTexts& texts,
                                               std::function<DiagnosticsInput()> input,
                                               QWidget* parent)
    : QDialog(parent), texts_(texts), input_(std::move(input)) {
  setObjectName(QStringLiteral("ServerDiagnosticsView"));
  setWindowTitle(tr("Server Diagnostics"));
  memo_ = form::Named(new QTextEdit(this), "DiagnosticsMemo");
  memo_->setReadOnly(true);
  memo_->setLineWrapMode(QTextEdit::NoWrap);
  close_ = form::Button(this, "CloseButton", tr("&Close"));
  connect(close_, &QPushButton::clicked, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(memo_);
  layout->addLayout(form::ButtonRow({}, {close_}));
  resize(560, 420);
}

TServerDiagnosticsView::~TServerDiagnosticsView() = default;

void TServerDiagnosticsView::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The probes start once the window is on screen.
  QTimer::singleShot(0, this, [this] {
    // The timer fires after the show has been handled. The visibility check skips the run if the
    // dialog was hidden meanwhile, and running_ keeps a show arriving during a run from starting
    // another.
    if (isVisible() && !running_) RunDiagnostics();
  });
}

void TServerDiagnosticsView::reject() {
  // Escape and the close box come here. While a run is in progress they do nothing, so the dialog
  // cannot end before the worker that uses its members has finished.
  if (!running_) QDialog::reject();
}

QString TServerDiagnosticsView::Text() const {
  return memo_->toPlainText();
}

void TServerDiagnosticsView::Append(const DiagnosticsLine& line) {
  QTextCursor cursor(memo_->document());
  cursor.movePosition(QTextCursor::End);
  // A new block is opened only after existing text, so the first line gets no leading empty line
  // and each later line starts on its own line.
  if (!memo_->document()->isEmpty()) cursor.insertBlock();
  QTextCharFormat format;
  // Failures are red; other lines take the palette's text brush so they follow the current
  // colours.
  format.setForeground(line.failure ? QBrush(Qt::red) : memo_->palette().text());
  QString text = FromAnsi(line.text);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  cursor.insertText(text, format);
}

bool TServerDiagnosticsView::RunDiagnostics() {
  if (running_) return false;
  running_ = true;
  close_->setEnabled(false);
  memo_->clear();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Input is gathered on the GUI thread before the worker starts. Without a callback the probes
  // get a default-constructed input.
  const DiagnosticsInput input = input_ ? input_() : DiagnosticsInput{};

  std::mutex mutex;
  std::vector<DiagnosticsLine> lines;
  std::atomic<bool> done{false};
  bool passed = false;
  // The callback runs on the worker thread and only pushes into lines under the mutex; widgets are
  // touched solely by drain on the GUI thread.
  std::thread worker([&] {
    passed = RunServerDiagnostics(input, targets_, texts_, [&](const DiagnosticsLine& line) {
      const std::lock_guard lock(mutex);
      lines.push_back(line);
    });
    done = true;
  });
  const auto drain = [&] {
    std::vector<DiagnosticsLine> taken;
    {
      const std::lock_guard lock(mutex);
      taken.swap(lines);
    }
    for (const DiagnosticsLine& line : taken) Append(line);
  };
  // Each pass moves queued lines into the text, lets the event loop run for up to 20 ms so the
  // window repaints and responds, then sleeps 5 ms.
  while (!done) {
    drain();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  worker.join();
  // A final drain picks up lines pushed between the last pass and done being set.
  drain();

  QApplication::restoreOverrideCursor();
  close_->setEnabled(true);
  running_ = false;
  return passed;
}

}  // namespace corvanta
