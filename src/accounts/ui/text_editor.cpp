/*
 * Shows one text file, local or a working copy of a server file, in a window with an optional
 * read-only example pane. Open loads the example and the working file, and the first textChanged
 * marks the window modified. Save writes the working file atomically in pieces and, for a server
 * copy, commits the copy afterward. closeEvent offers to save and writes the window state into
 * EditorMemory. The destructor removes the working file when asked to. OpenFileEditor resolves the
 * path, downloads in remote mode and calls Open before showing; RunEditorModal waits in a nested
 * loop until the window is hidden and reports Saved.
 */
#include "accounts/ui/text_editor.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include "accounts/text_document.h"
#include "accounts/ui/text_buffer_edit.h"
#include "accounts/ui/text_search.h"
#include "link/operations.h"
#include "link/server_path.h"
#include "platform/file_io.h"
#include "platform/file_pieces.h"
#include "platform/win_path.h"
#include "shell/console_environment.h"
#include "shell/ui/form_builder.h"
#include "shell/ui/language_dialogs.h"
#include "shell/ui/qt_text.h"

namespace corvanta {
namespace {

// The file's text; an absent or unreadable file reads as empty.
std::string LoadText(std::string_view path) {
  FileContent content = ReadFileBytes(path);
  // Any outcome other than Read gives empty text, so an absent file opens as a new, empty one.
  if (content.outcome != ReadOutcome::Read) return {};
  return DecodeTextFile(std::move(content.data));
}

// Shows the hourglass while the link is waited for.
class BusyCursor {
 public:
  // The override is set in the constructor and restored in the destructor, so an early return
  // still restores it. Copying is deleted so each set is restored only once.
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace

std::string EditorCaption(std::string_view display_path, const ServerPaths& paths, bool remote,
                          bool modified) {
  std::string caption(display_path);
  if (remote) {
    // For a remote file the encoded path's first character picks the prefix and the rest follows.
    // '1' and '2' select the two prefixes, and anything else leaves only the rest. An empty
    // encoding gives an empty caption before any modified mark.
    const std::string encoded = EncodeServerPath(display_path, paths);
    const std::string rest = encoded.empty() ? std::string() : encoded.substr(1);
    if (encoded.starts_with('1'))
      caption = "Quorm\\config\\" + rest;
    else if (encoded.starts_with('2'))
      caption = "Quorm\\" + rest;
    else
      caption = rest;
  }
  if (modified) caption += " *";
  return caption;
}

TEditForm::TEditForm(const ConsoleEnvironment& environment, EditorMemory& memory, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowStaysOnTopHint),
      environment_(environment),
      memory_(memory) {
  setObjectName(QStringLiteral("TEditForm"));
  // The window is deleted on close, so closing runs the destructor and DeleteWorkingFile.
  setAttribute(Qt::WA_DeleteOnClose);
  resize(720, 520);

  const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  text_ = form::Named(new TextBufferEdit(this), "TextMemo");
  text_->setFont(fixed);
  text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  example_ = form::Named(new TextBufferEdit(this), "ExampleEdit");
  example_->setFont(fixed);
  example_->setReadOnly(true);
  splitter_ = form::Named(new QSplitter(Qt::Vertical, this), "Splitter");
  splitter_->addWidget(text_);
  splitter_->addWidget(example_);
  splitter_->setStretchFactor(0, 3);
  splitter_->setStretchFactor(1, 1);

  header_ = form::Named(new QWidget(this), "HeaderControl");
  example_button_ = form::Named(new QToolButton(header_), "SpeedButton");
  example_button_->setText(tr("Example"));
  example_button_->setCheckable(true);
  auto* header_row = new QHBoxLayout(header_);
  header_row->setContentsMargins(0, 0, 0, 0);
  header_row->addWidget(example_button_);
  header_row->addStretch();
  connect(example_button_, &QToolButton::toggled, this, &TEditForm::ShowExample);

  auto* central = new QWidget(this);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(splitter_, 1);
  column->addWidget(header_);
  setCentralWidget(central);

  connect(text_, &TextBufferEdit::textChanged, this, [this] {
    // Only the first change after a load or save renews the caption, not every keystroke.
    if (modified_) return;  // nothing to renew
    modified_ = true;
    UpdateCaption();
  });
  BuildMenus();
}

TEditForm::~TEditForm() {
  DeleteWorkingFile();
}

// Actions are owned by the window. Adding one only to the window, not to a menu, still makes its
// shortcut work.
void TEditForm::BuildMenus() {
  auto add = [this](QWidget* owner, const char* name, const QString& caption,
                    const QKeySequence& keys, auto handler) {
    auto* action = form::Named(new QAction(caption, this), name);
    action->setShortcut(keys);
    connect(action, &QAction::triggered, this, handler);
    owner->addAction(action);
    return action;
  };
  QMenu* file = menuBar()->addMenu(tr("&File"));
  file->setObjectName(QStringLiteral("FileMenu"));
  add(file, "SaveItem", tr("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S), [this] { Save(); });
  add(file, "SaveAsItem", tr("Save &As..."), QKeySequence(), &TEditForm::SaveAs);
  add(file, "ExitItem", tr("E&xit"), QKeySequence(Qt::ALT | Qt::Key_X), &QWidget::close);
  QMenu* search = menuBar()->addMenu(tr("&Search"));
  search->setObjectName(QStringLiteral("SearchMenu"));
  add(search, "FindItem", tr("&Find..."), QKeySequence(Qt::CTRL | Qt::Key_F), &TEditForm::Find);
  // Keys without a menu line.
  add(this, "OtherSaveIItem", tr("&Other Save"), QKeySequence(Qt::Key_F2), [this] { Save(); });
  add(this, "OtherFindtem", tr("&Other Find"), QKeySequence(Qt::Key_F3), &TEditForm::Find);
  add(this, "RedoAction", tr("Redo"), QKeySequence(Qt::CTRL | Qt::Key_Z),
      [this] { text_->undo(); });
}

void TEditForm::Open(std::string working_path, std::optional<EditedFile> copy,
                     std::string server_path, std::string_view example, bool delete_on_close) {
  saved_ = false;
  delete_on_close_ = delete_on_close;
  working_path_ = std::move(working_path);
  copy_ = std::move(copy);

  has_example_ = false;
  if (!example.empty()) {
    std::string example_path(example);
    // A bare example name, without a backslash, is looked up under the program folder's
    // "examples\" subfolder. The example is shown only if that file exists.
    if (example.find('\\') == std::string_view::npos)
      example_path = environment_.layout->Paths.ProgramDir + "examples\\" + example_path;
    if (FileExists(example_path)) {
      example_->SetText(LoadText(example_path));
      has_example_ = true;
    }
  }
  example_button_->setChecked(has_example_);
  header_->setVisible(has_example_);
  // A working file with content is loaded and the example pane starts hidden. An absent or empty
  // file leaves the example showing as a guide.
  if (const auto stamp = StatFile(working_path_); stamp && stamp->size > 0) {
    text_->SetText(LoadText(working_path_));
    example_button_->setChecked(false);
  }
  display_path_ = server_path.empty() ? working_path_ : std::move(server_path);
  // The window counts as remote only when the downloaded copy reports itself a copy.
  remote_ = copy_ && copy_->IsCopy();
  ShowExample(example_button_->isChecked());
  // The remembered height is restored with a total of at least twice that height. With a 300-pixel
  // splitter and 200 remembered, the total is 400 and the sizes are 200 and 200.
  if (memory_.example_height > 0) {
    const int total = std::max(splitter_->height(), memory_.example_height * 2);
    splitter_->setSizes({total - memory_.example_height, memory_.example_height});
  }
  // SetText does not emit textChanged, so loading leaves the window unmodified; the flag is
  // cleared here anyway.
  modified_ = false;
  UpdateCaption();
}

void TEditForm::SetReadOnly(bool read_only) {
  text_->setReadOnly(read_only);
}

void TEditForm::ShowExample(bool shown) {
  example_->setVisible(shown);
}

void TEditForm::UpdateCaption() {
  setWindowTitle(
      FromAnsi(EditorCaption(display_path_, environment_.layout->Paths, remote_, modified_)));
}

void TEditForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The window is centred only on its first show. Every show clears the modified mark.
  if (!placed_) {
    placed_ = true;
    form::CentreOnParent(this);
  }
  modified_ = false;
  UpdateCaption();
}

bool TEditForm::Save() {
  // saved_ is set before anything can fail, so Saved reports that a save was tried even when it
  // failed.
  saved_ = true;
  auto fail = [this](const std::string& text) {
    environment_.prompt->Message(PromptKind::Error, text);
    return false;
  };
  const std::string folder = ExtractFilePath(working_path_);
  // A missing folder is created first. Each failure reports an error and returns false with
  // modified_ unchanged.
  if (!folder.empty() && !EnsureFolder(folder))
    return fail("Cannot create the folder " + folder + ".");
  // Written in pieces straight from the text: a large file is not built a
  // second time in memory.
  const std::string_view text = text_->View();
  // The view points into the live buffer, so the write has to finish before the text changes
  // again; here it runs synchronously.
  const Status written = WriteFileAtomicPieces(
      working_path_, [text](const FilePieceWriter& write) { return EncodeTextFile(text, write); },
      remote_ ? FileSecrecy::Secret : FileSecrecy::Normal);
  if (!written.ok()) return fail("Cannot save " + working_path_ + ": " + written.message());
  if (remote_) {
    BusyCursor busy;
    // The upload runs only after the local write succeeded.
    if (const Status uploaded = copy_->Commit(); !uploaded.ok())
      return fail("Cannot save " + display_path_ + ": " + uploaded.message());
  }
  modified_ = false;
  UpdateCaption();
  return true;
}

void TEditForm::SaveAs() {
  // The extension comes from the display name. For "users.lst", a chosen "backup" with no dot
  // becomes "backup.lst".
  const std::string extension = [this] {
    const std::string name = ExtractFileName(display_path_);
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
  }();
  const auto chosen = environment_.prompt->SaveFileName("Save to file", "", display_path_);
  // A cancelled or empty choice leaves the window unchanged.
  if (!chosen || chosen->empty()) return;
  std::string name = *chosen;
  if (!extension.empty() && ExtractFileName(name).find('.') == std::string::npos)
    name += "." + extension;
  // The window becomes an ordinary local one: the copy goes, nothing is
  // uploaded any more and the file saved here is kept.
  copy_.reset();
  remote_ = false;
  delete_on_close_ = false;
  working_path_ = display_path_ = name;
  Save();
}

void TEditForm::Find() {
  // The dialog is created once and reused. It is parented to this window, so it goes with it.
  if (!find_) find_ = new TFindDialog(text_, *environment_.prompt, this);
  find_->show();
  find_->raise();
  find_->activateWindow();
}

void TEditForm::closeEvent(QCloseEvent* event) {
  if (modified_) {
    const PromptAnswer answer = environment_.prompt->Message(
        PromptKind::Question, "Save changes to the file?", PromptButtons::YesNoCancel);
    // No closes without saving. Cancel, or a Yes whose save fails, keeps the window open.
    if (answer == PromptAnswer::Cancel || (answer == PromptAnswer::Yes && !Save())) {
      event->ignore();
      return;
    }
  }
  memory_.maximised = isMaximized();
  // The example height is remembered only while the pane is visible, so a hidden pane keeps the
  // previous value.
  if (example_->isVisible()) memory_.example_height = example_->height();
  event->accept();
}

void TEditForm::DeleteWorkingFile() {
  // A working file that cannot be removed is left behind; the window is
  // closing and has no one to tell.
  if (delete_on_close_ && !working_path_.empty() && !remote_) (void)RemoveFile(working_path_);
  copy_.reset();  // a remote copy deletes itself
}

namespace {

// Ends `loop` when the editor is hidden for good, noting whether it saved.
class EditorCloseWatch final : public QObject {
 public:
  // The filter sits on the editor itself, so its Hide event arrives here before the window is
  // deleted on close.
  EditorCloseWatch(TEditForm* editor, QEventLoop& loop) : editor_(editor), loop_(loop) {
    editor->installEventFilter(this);
  }
  bool saved = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The isVisible check ends the loop only when the window is really hidden. The filter is
    // removed before the loop quits.
    if (watched == editor_ && event->type() == QEvent::Hide && !editor_->isVisible()) {
      saved = editor_->Saved();
      editor_->removeEventFilter(this);
      loop_.quit();
    }
    // Returning false lets the hide go ahead.
    return false;
  }

 private:
  TEditForm* editor_;
  QEventLoop& loop_;
};

}  // namespace

// The window is application-modal and a nested loop runs until it hides. Saved is read at the
// Hide, before the window deleted on close goes away.
bool RunEditorModal(TEditForm* editor) {
  QEventLoop loop;
  EditorCloseWatch watch(editor, loop);
  editor->setWindowModality(Qt::ApplicationModal);
  editor->show();
  loop.exec();
  return watch.saved;
}

TEditForm* OpenFileEditor(const ConsoleEnvironment& environment, EditorMemory& memory,
                          QWidget* parent, std::string_view path, std::string_view example,
                          bool shown_by_caller, bool delete_on_close, bool local_only) {
  const std::string resolved = environment.layout->ResolveConfigFile(path);
  // A path that does not resolve opens nothing.
  if (resolved.empty()) return nullptr;
  // Remote mode needs local_only unset, an operations object, and RemoteMode reporting true.
  const bool remote = !local_only && environment.operations && environment.operations->RemoteMode();
  std::optional<EditedFile> copy;
  std::string working = resolved;
  std::string server_path;
  if (remote) {
    {
      BusyCursor busy;
      // An absent server file opens empty; a failed download opens nothing.
      copy = environment.operations->EditServerFile(resolved, true);
    }
    if (!copy) return nullptr;
    // The window edits the downloaded copy, and the resolved server path becomes its caption.
    working = copy->Path();
    server_path = resolved;
  }
  auto* window = new TEditForm(environment, memory, parent);
  // The maximised state is applied before Open and before any show.
  if (memory.maximised) window->setWindowState(Qt::WindowMaximized);
  window->Open(std::move(working), std::move(copy), std::move(server_path), example,
               delete_on_close);
  // With shown_by_caller set, the caller shows the window itself, for example through
  // RunEditorModal.
  if (!shown_by_caller) window->show();
  return window;
}

namespace {
// The editor the language export builds remembers its placement here, not
// in the console's own memory.
EditorMemory& LanguageEditorMemory() {
  // One function-local static, shared by every editor built this way and kept for the whole
  // program.
  static EditorMemory memory;
  return memory;
}
}  // namespace

CORVANTA_LANGUAGE_DIALOG(TEditForm, new TEditForm(environment, LanguageEditorMemory(), parent));

}  // namespace corvanta
