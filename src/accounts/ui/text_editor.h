#pragma once
// The text editor of list files (TEditForm) and OpenFileEditor, which every
// list-file button, menu item and dialog opens it with.
//
// Any number of windows may be open. Each edits one file: locally the file
// itself; in remote mode a private temporary copy of the server's file
// (mode 0600) that every save uploads and that is deleted when the window
// closes, also when the console closes with the window open. The example
// pane shows a file of the installation's "examples" folder read-only.

#include <QMainWindow>
#include <optional>
#include <string>

#include "link/file_access.h"

class QSplitter;
class QToolButton;
class QWidget;

namespace corvanta {

struct ConsoleEnvironment;
class TFindDialog;
class TextBufferEdit;

// Remembered for the console's run: how the last editor window closed.
struct EditorMemory {
  bool maximised = false;
  int example_height = 0;  // 0: none yet
};

class TEditForm : public QMainWindow {
  Q_OBJECT
 public:
  TEditForm(const ConsoleEnvironment& environment, EditorMemory& memory, QWidget* parent);
  ~TEditForm() override;

  // Loads the example and the working file and sets the window up (steps
  // 4.x of OpenFileEditor); `file` is the working file (a remote copy or
  // the local file), `server_path` the server's path for a remote copy.
  void Open(std::string working_path, std::optional<EditedFile> copy, std::string server_path,
            std::string_view example, bool delete_on_close);
  void SetReadOnly(bool read_only);

  // The path shown in the caption and used by uploads.
  const std::string& DisplayPath() const { return display_path_; }
  const std::string& WorkingPath() const { return working_path_; }
  bool Remote() const { return remote_; }
  bool Modified() const { return modified_; }
  // "Save" ran at least once; modal callers read it after the window closed.
  bool Saved() const { return saved_; }
  bool HasExample() const { return has_example_; }

  // Writes the text (and uploads a remote copy). False, with the failure
  // shown and the text still modified, when the file was not written.
  bool Save();
  void SaveAs();
  void Find();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void BuildMenus();
  void UpdateCaption();
  void ShowExample(bool shown);
  void DeleteWorkingFile();

  const ConsoleEnvironment& environment_;
  EditorMemory& memory_;
  TextBufferEdit* text_;
  TextBufferEdit* example_;
  QSplitter* splitter_;
  QWidget* header_;
  QToolButton* example_button_;
  TFindDialog* find_ = nullptr;

  std::string working_path_;
  std::optional<EditedFile> copy_;  // the remote copy, deleted with it
  std::string display_path_;
  bool remote_ = false;
  bool delete_on_close_ = false;
  bool modified_ = false;
  bool placed_ = false;  // centred over the parent at the first show
  bool saved_ = false;
  bool has_example_ = false;
};

// Opens `path` (a relative name lies in ConfigDir) in a new editor window
// with `example` (a name without "\" lies in ProgramDir + "examples\").
// Unless `local_only`, remote mode works on a downloaded copy. Nothing when
// the path is empty or the download failed (its error is shown; an absent
// server file opens empty). Unless `shown_by_caller`, the window is shown at
// once; otherwise the caller shows it modally and reads Saved() afterwards.
// The window deletes itself when closed.
TEditForm* OpenFileEditor(const ConsoleEnvironment& environment, EditorMemory& memory,
                          QWidget* parent, std::string_view path, std::string_view example,
                          bool shown_by_caller, bool delete_on_close, bool local_only);

// Shows an editor that OpenFileEditor made with `shown_by_caller` as an
// application-modal window and waits until it closes; true when a change
// was saved meanwhile.
bool RunEditorModal(TEditForm* editor);

// The caption of a display path: remotely "Quorm\config\" or "Quorm\" in
// front of the rest of a ConfigDir or ProgramDir path; " *" when modified.
std::string EditorCaption(std::string_view display_path, const ServerPaths& paths, bool remote,
                          bool modified);

}  // namespace corvanta
