// The accounts panel's export and import of account files, and the import
// of the system's users.

#include <QApplication>
#include <QItemSelectionModel>
#include <QTreeView>

#include "accounts/account_file.h"
#include "accounts/account_transfer.h"
#include "accounts/password_policy.h"
#include "accounts/system_users.h"
#include "accounts/ui/frame_accounts.h"
#include "accounts/ui/system_users_form.h"
#include "link/operations.h"
#include "platform/file_io.h"
#include "shell/prompt.h"
#include "shell/strings/console_strings.h"
#include "store/settings/settings_record.h"

namespace corvanta {
namespace {

// An account file larger than this is not read.
constexpr std::size_t kMaxAccountFileSize = std::size_t{1} << 30;

// Joins the numbers with ", ": {3, 7, 12} gives "3, 7, 12", and an empty vector gives an empty
// string.
std::string LineNumbers(const std::vector<int>& lines) {
  std::string text;
  for (int line : lines) text += (text.empty() ? "" : ", ") + std::to_string(line);
  return text;
}

// The export save prompt and the import open prompt both use this filter.
std::string FileFilter() {
  return std::string(kAccountFileFilter);
}

}  // namespace

// With no domain selected, the domain of the current tree node is exported; with no current node
// nothing happens. No file is written when the export is cancelled or failed.
void TFrameAccounts::ExportAccountsToFile() {
  if (!env_.operations || !env_.prompt) return;
  std::vector<int> rows = SelectedDomains();
  // The domains vector below keeps this reversed order when it is passed to ExportAccounts.
  std::reverse(rows.begin(), rows.end());  // selection order
  if (rows.empty()) {
    const QModelIndex current = view_->currentIndex();
    if (!current.isValid()) return;
    rows.push_back(model_->NodeOf(current).domain_row);
  }
  std::vector<std::string> domains;
  for (int row : rows) domains.push_back(tree_.Domains()[static_cast<std::size_t>(row)].name);

  const std::optional<std::string> file =
      env_.prompt->SaveFileName(tr("Export Accounts To File").toStdString(), FileFilter(), "");
  if (!file) return;
  // The wait cursor covers only the export call and is restored before the progress display ends.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const AccountExport exported =
      ExportAccounts(*env_.operations, domains, Progress(tr("Exporting accounts...")));
  QApplication::restoreOverrideCursor();
  EndProgress();
  // A cancelled or failed export returns here without writing anything and without a message from
  // this method.
  if (exported.cancelled || exported.failed) return;
  std::string path = *file;
  // The extension is added only when the file-name part has no dot. With no separator,
  // find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is searched.
  // "C:\out\accts" gets ".<extension>", and so does "C:\my.dir\accts", because only the text after
  // the last slash or backslash is searched.
  if (path.find('.', path.find_last_of("\\/") + 1) == std::string::npos)
    path += "." + std::string(kAccountFileExtension);
  if (const Status written = WriteAccountFile(path, exported.text); !written.ok()) {
    Say(PromptKind::Error, written.message());
    return;
  }
  Say(PromptKind::Information, env_.strings->texts().cExportDone);
}

void TFrameAccounts::ImportAccountsFromFile() {
  if (!env_.operations || !env_.prompt) return;
  // If OfferSave returns false, the import ends before any file is asked for.
  if (!OfferSave(true)) return;
  const std::optional<std::string> file =
      env_.prompt->OpenFileName(tr("Import Accounts From File").toStdString(), FileFilter(), "");
  if (!file) return;
  const FileContent content = ReadFileBytes(*file, kMaxAccountFileSize);
  if (content.outcome != ReadOutcome::Read) {
    // An unreadable or oversized file shows the read's own message, or the path when that message
    // is empty.
    Say(PromptKind::Error, content.error.empty() ? *file : content.error);
    return;
  }
  AccountImportOptions options;
  options.use_defaults =
      env_.settings && env_.settings->Record().Get(settings_fields::UseAccountDefaults);
  // ImportAccounts calls back into this frame through this lambda, which captures this.
  options.commit_table = [this] { return CommitDomainTable(); };
  options.progress = Progress(tr("Importing accounts..."));
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const AccountImportResult result = ImportAccounts(*env_.operations, content.data, options);
  QApplication::restoreOverrideCursor();
  EndProgress();

  const TMessageTexts& texts = env_.strings->texts();
  // Each problem kind gets its own box, so one import can show several warnings.
  if (result.domain_problem != DomainSaveProblem::None) Report(result.domain_problem);
  if (!result.skipped.empty())
    Say(PromptKind::Warning,
        FormatMessage(texts.cAccountImportSkipped, {LineNumbers(result.skipped)}));
  if (!result.answered.empty())
    Say(PromptKind::Warning,
        tr("Lines %1 were skipped: a wildcard alias of their domain already answers to them.")
            .arg(QString::fromStdString(LineNumbers(result.answered)))
            .toStdString());
  if (!result.damaged_records.empty())
    Say(PromptKind::Warning,
        FormatMessage(texts.cAccountImportDamaged, {LineNumbers(result.damaged_records)}));
  // The tree is marked not loaded and reloaded whether or not the import succeeded.
  tree_.MarkNotLoaded();
  Reload();
  // The success message follows any warnings above, and only when result.ok() holds.
  if (result.ok()) Say(PromptKind::Information, texts.cImportDone);
}

void TFrameAccounts::ImportWindowsUsers() {
  if (!env_.operations || !env_.prompt || !env_.strings) return;
  const QModelIndex current = view_->currentIndex();
  if (!current.isValid()) return;
  if (!OfferSave(true)) return;
  const int row = model_->NodeOf(current).domain_row;
  // A negative or out-of-range domain_row ends the import before the dialog opens.
  if (row < 0 || static_cast<std::size_t>(row) >= tree_.Domains().size()) return;
  const std::string domain = tree_.Domains()[static_cast<std::size_t>(row)].name;

  // A system_users_ source set on the frame is used instead of the machine's own list of users.
  TWinNTUsers dialog(system_users_ ? system_users_ : SystemUsersSource(MachineSystemUsers), this);
  dialog.Load();
  if (dialog.exec() != QDialog::Accepted) return;
  const std::vector<SystemUser> users = dialog.Chosen();
  // Choosing no users counts as cancelling: nothing is imported and the tree is not reloaded.
  if (users.empty()) return;

  SystemUsersImportOptions options;
  options.domain = domain;
  options.auth_mode = dialog.AuthMode();
  options.use_defaults =
      env_.settings && env_.settings->Record().Get(settings_fields::UseAccountDefaults);
  // Without settings, options.policy keeps its default value.
  if (env_.settings) options.policy = PasswordPolicy::FromSettings(env_.settings->Record());
  options.texts = &env_.strings->texts();
  options.progress = Progress(tr("Importing users..."));
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const SystemUsersImportResult result = ImportSystemUsers(*env_.operations, users, options);
  QApplication::restoreOverrideCursor();
  EndProgress();
  // One box for every user the save checks refused, each with its reason.
  std::string refused;
  // Refused entries ("ann", "reason A") and ("bob", "reason B") give "ann: reason A\nbob: reason
  // B" in one box.
  for (const auto& [logon, message] : result.refused)
    refused += (refused.empty() ? "" : "\n") + logon + ": " + message;
  if (!refused.empty()) Say(PromptKind::Warning, refused);
  tree_.MarkNotLoaded();
  Reload();
}

}  // namespace corvanta
