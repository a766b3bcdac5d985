#pragma once
// The proxy server page (TProxyForm, panel ProxyPanel) in the "Proxy" sheet
// (ProxyServerSheet) of the web service panel: "proxy.cfg" in ConfigDir on
// the sheets "General", "Security" and "Antivirus", and the two filter
// lists opened in the text editor (ProxyFilterButton,
// ProxyTunnelFilterButton).
//
// The file is read when the page is first shown (again after the full
// reload), always from the defaults, and written by Apply (SaveProxy) when
// a control changed. A file that exists but could not be read (or a failed
// download) blocks saving. The scanning controls follow the anti-virus
// engine probe (ConsoleEnvironment::antivirus): without an engine they stay
// disabled.

#include <QWidget>
#include <functional>

#include "accounts/ui/text_editor.h"
#include "other/proxy_config.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace corvanta {

class ViewHost;
struct ConsoleEnvironment;

class TProxyForm : public QWidget {
  Q_OBJECT
 public:
  TProxyForm(const ConsoleEnvironment& environment, std::function<void()> changed, QWidget* parent);

  void Enter();
  // Apply: writes the file when a control changed; false when it was not written.
  bool SaveProxy();
  void Forget();
  void FilterClick(bool tunnel);

  // The values the controls hold now.
  TProxyConfig Controls() const;
  bool Changed() const { return changed_flag_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Load();
  void Fill(const TProxyConfig& config);
  void ControlChanged();
  void UpdateEnabling();
  std::string FilePath() const;

  const ConsoleEnvironment& environment_;
  std::function<void()> changed_;
  EditorMemory memory_;
  TProxyConfig held_;  // the filter file names, which no control edits
  bool engine_ = false;
  bool loaded_ = false;
  bool unread_ = false;
  bool loading_ = false;
  bool changed_flag_ = false;

  QCheckBox* active_;
  QCheckBox* logging_;
  QLineEdit* logging_path_;
  QLineEdit* parent_;
  QPushButton* filter_;
  QPushButton* tunnel_filter_;
  QComboBox* logging_type_;
  QLineEdit* delete_;
  QComboBox* log_format_;
  QCheckBox* authenticate_;
  QPlainTextEdit* users_;
  QCheckBox* av_enabled_;
  QLineEdit* size_;
  QLineEdit* percentage_;
  QLineEdit* types_;
};

void AddProxyView(ViewHost& host);

}  // namespace corvanta
