#pragma once
// The local paths page (TSpecialPathForm, panel SpecialPanel) in the
// "Load Balancing" sheet (SpecialPathSheet) of the storage panel: the first
// eleven lines of "path.cfg" in the program folder as the edits ConfigEdit,
// WebEdit, WebTempEdit, LocalEdit, RemoteEdit, SpamEdit, CalendarEdit,
// ForwardEdit, RetryEdit, IPEdit and HostNameEdit, and SettingsFileButton
// ("Settings File...") that opens the file in the text editor.
//
// The file is read when the page is first shown (again after the full
// reload) and written by Apply (SaveLocalPaths) when an edit changed; a
// file whose fields are all cleared is deleted. A file that exists but
// could not be read (or a failed download) blocks saving, so fields that
// merely failed to load never replace the server's file.

#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "accounts/ui/text_editor.h"
#include "other/local_paths.h"

class QLineEdit;

namespace corvanta {

class ViewHost;
struct ConsoleEnvironment;

class TSpecialPathForm : public QWidget {
  Q_OBJECT
 public:
  TSpecialPathForm(const ConsoleEnvironment& environment, std::function<void()> changed,
                   QWidget* parent);

  void Enter();
  // Apply: writes the file when an edit changed; false when it was not written.
  bool SaveLocalPaths();
  // The full reload: the next Enter reads the file again.
  void Forget();
  void SettingsFileClick();

  bool Changed() const { return changed_flag_; }

 private:
  void Load();
  void EditChanged();
  std::string FilePath() const;

  const ConsoleEnvironment& environment_;
  std::function<void()> changed_;
  std::array<QLineEdit*, kLocalPathFields> edits_{};
  TLocalPaths paths_;
  std::optional<std::string> read_;  // the bytes last read; absent file: ""
  EditorMemory memory_;
  bool loaded_ = false;
  bool unread_ = false;
  bool loading_ = false;
  bool changed_flag_ = false;
};

void AddLocalPathsView(ViewHost& host);

}  // namespace corvanta
