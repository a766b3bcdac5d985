// The main window's language step: a language file's texts applied to the
// windows, the message texts and the navigation titles, and the export of
// the texts in force.

#include <QLabel>
#include <QTreeWidgetItem>
#include <functional>

#include "platform/file_io.h"
#include "platform/win_path.h"
#include "shell/language/language_file.h"
#include "shell/ui/config_form.h"
#include "shell/ui/language_dialogs.h"
#include "shell/ui/language_windows.h"
#include "shell/ui/navigation_pane.h"
#include "shell/ui/qt_text.h"

namespace corvanta {

namespace {

namespace f = console_option_fields;

// Language file names hold at most this many characters.
constexpr std::size_t kMaxLanguagePath = 255;
// Places of texts outside the code page named in the export's warning.
constexpr std::size_t kMaxPlacesShown = 10;

// Node titles with every node's descendants before the node itself.
void CollectTitles(const std::vector<std::unique_ptr<NavigationNode>>& nodes,
                   std::vector<LanguageTitle>& titles) {
  for (const auto& node : nodes) {
    CollectTitles(node->children, titles);
    titles.push_back({node->ID, node->Title});
  }
}

std::string Places(const std::vector<std::string>& places) {
  std::string text;
  for (std::size_t i = 0; i < places.size() && i < kMaxPlacesShown; ++i) {
    if (i > 0) text += ", ";
    text += places[i];
  }
  if (places.size() > kMaxPlacesShown) text += ", ...";
  return text;
}

}  // namespace

void TConfigForm::ApplyLanguage(bool chosen_by_user) {
  if (env_.command_line.export_language) {
    language_save_file_ = env_.command_line.export_file.empty()
                              ? FromNativePath(env_.program_path + ".lng")
                              : FromNativePath(env_.command_line.export_file);
  }
  if (!language_load_file_.empty() || !language_save_file_.empty())
    env_.strings->RegisterConsoleGroup();
  if (!language_load_file_.empty()) LoadLanguage(language_load_file_);
  if (!chosen_by_user && !language_save_file_.empty()) ExportLanguage(language_save_file_);
}

bool TConfigForm::LoadLanguage(const std::string& path) {
  const std::optional<LanguageFile> file = ReadLanguageFile(path);
  if (!file) return false;
  std::size_t skipped = file->malformed + language_->Apply(file->forms);
  for (const LanguageString& entry : file->strings)
    if (!env_.strings->table().AssignString(entry.id, entry.text)) ++skipped;
  for (const LanguageTitle& title : file->titles) {
    NavigationNode* node = navigation_->tree().Find(title.id);
    if (!node) {
      ++skipped;
      continue;
    }
    node->Title = title.title;
    if (QTreeWidgetItem* item = navigation_->ItemOf(node)) item->setText(0, FromAnsi(node->Title));
    if (node == selected_) title_label_->setText(FromAnsi(node->Title));
  }
  if (skipped > 0) {
    env_.prompt->Message(PromptKind::Warning,
                         FormatMessage(Text("cLanguageSkipped"), {std::to_string(skipped)}));
  }
  return true;
}

void TConfigForm::ExportLanguage(const std::string& path) {
  std::vector<std::string> outside;
  // Dialogs opened only on demand are built for the export and dropped
  // again; they hold the loaded texts as they would when shown.
  const std::vector<QWidget*> built = BuildLanguageDialogs(env_, this);
  language_->ApplyKept(built);
  const std::vector<LanguageForm> forms = language_->Export(&outside);
  for (QWidget* dialog : built) delete dialog;
  std::vector<LanguageTitle> titles;
  CollectTitles(navigation_->tree().roots(), titles);
  const std::string text = FormatLanguageFile(forms, env_.strings->table(), titles);
  // The folder is made when missing (one level, as a chosen file needs).
  const std::size_t slash = path.find_last_of('\\');
  if (slash != std::string::npos && slash > 0) (void)CreateFolder(path.substr(0, slash));
  if (!WriteFileAtomic(path, text).ok()) {
    Say(PromptKind::Error, "cCommandErr");
    return;
  }
  if (!outside.empty()) {
    env_.prompt->Message(PromptKind::Warning,
                         FormatMessage(Text("cLanguageOutsideCodePage"),
                                       {std::to_string(outside.size()), Places(outside)}));
  }
}

void TConfigForm::ChooseLanguageFile() {
  const std::optional<std::string> chosen =
      env_.prompt->OpenFileName(ToAnsi(tr("Load language")), "All files (*.*)|*.*", "");
  if (!chosen) return;
  language_load_file_ = chosen->substr(0, kMaxLanguagePath);
  ApplyLanguage(true);
  // Loaded again at every later start.
  options_.Set(f::LanguageFile, language_load_file_);
}

}  // namespace corvanta
