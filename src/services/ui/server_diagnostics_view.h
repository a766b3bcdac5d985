#pragma once
// ServerDiagnosticsView ("Server Diagnostics"): the services page's
// diagnostics. Shown, it clears its read-only text (DiagnosticsMemo) and
// runs the five probes of server_diagnostics.h, appending each line as it
// comes (failures in red). The probes run on a worker thread while the
// window keeps handling its events; it cannot be closed before they end.

#include <QDialog>
#include <functional>

#include "services/server_diagnostics.h"

class QPlainTextEdit;
class QPushButton;
class QTextEdit;

namespace corvanta {

class TServerDiagnosticsView : public QDialog {
  Q_OBJECT
 public:
  // `input` gathers the settings, domain and service states at each run.
  TServerDiagnosticsView(const TMessageTexts& texts, std::function<DiagnosticsInput()> input,
                         QWidget* parent);
  ~TServerDiagnosticsView() override;

  // Where the DNS and connectivity probes go (tests: 127.0.0.1).
  DiagnosticsTargets& targets() { return targets_; }
  // Clears the text and runs the probes; returns when they ended. True
  // when all passed.
  bool RunDiagnostics();
  bool Running() const { return running_; }
  // The text as shown, lines separated by "\n".
  QString Text() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;

 private:
  void Append(const DiagnosticsLine& line);

  const TMessageTexts& texts_;
  std::function<DiagnosticsInput()> input_;
  DiagnosticsTargets targets_;
  QTextEdit* memo_;
  QPushButton* close_;
  bool running_ = false;
};

}  // namespace corvanta
