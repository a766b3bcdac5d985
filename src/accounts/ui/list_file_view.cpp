/*
 * Maps list-file tags to the right editor. Click looks up a tag, resolves its file from the layout
 * paths and the given fields, and opens either the modal account-defaults dialog or the text
 * editor. For the ReadOnlyEditor opener the editor is made read-only. EditGlobalSchedule edits the
 * server's schedule.cfg. AddListFileView makes one view, owned by the host window, and binds
 * buttons and menu items to it.
 */
#include "accounts/ui/list_file_view.h"

#include <QWidget>

#include "accounts/ui/account_defaults_form.h"
#include "accounts/ui/schedule_form.h"
#include "link/operations.h"
#include "shell/console_environment.h"
#include "shell/ui/view_host.h"
#include "store/settings/settings_record.h"

namespace corvanta {
namespace {

// Settings-panel buttons whose tag differs from their row's sender name:
// the account panel's "Account Defaults..." edits the global defaults.
constexpr std::pair<std::string_view, int> kPanelButtons[] = {{"AccountDefButton", 8}};

}  // namespace

TListFileView::TListFileView(const ConsoleEnvironment& environment, QWidget* window)
    : QObject(window), environment_(environment), window_(window) {
  setObjectName(QStringLiteral("ListFileView"));
}

TEditForm* TListFileView::Click(int tag, const ListFileFields& fields) {
  const ListFileTag* row = FindListFileTag(tag);
  if (!row) return nullptr;
  const auto target = ResolveListFile(*row, environment_.layout->Paths, fields);
  if (!target) return nullptr;
  if (target->opener == ListFileOpener::AccountDefaults ||
      target->opener == ListFileOpener::AccountDefaultsUsers) {
    // AccountDefaults opens the domains and users pages, and AccountDefaultsUsers opens only the
    // users page. The dialog's result is ignored, and Click returns nullptr in both cases.
    TAccountDefaultsForm form(environment_, window_);
    (void)form.Open(target->path,
                    target->opener == ListFileOpener::AccountDefaults
                        ? kDefaultsDomainsPage | kDefaultsUsersPage
                        : kDefaultsUsersPage,
                    false);
    return nullptr;
  }
  TEditForm* editor = OpenFileEditor(environment_, memory_, window_, target->path, target->example,
                                     false, false, false);
  // The same editor type serves both openers; only ReadOnlyEditor changes it afterwards.
  if (editor && target->opener == ListFileOpener::ReadOnlyEditor) editor->SetReadOnly(true);
  return editor;
}

void TListFileView::EditGlobalSchedule() {
  Operations& operations = *environment_.operations;
  const std::string path = environment_.layout->Paths.ConfigDir + "schedule.cfg";
  const FileRead read = operations.ReadServerFile(path);
  // A missing file is an empty schedule; one that could not be fetched is
  // not edited (saving would replace the server's schedule).
  const bool absent =
      read.outcome == FileReadOutcome::Absent || read.outcome == FileReadOutcome::Refused;
  if (!read.ok() && !absent) return;
  ScheduleBlock block = ScheduleBlock::FromBytes(read.ok() ? read.data : std::string());
  bool dial = false;
  if (environment_.settings) {
    const SettingsRecord& settings = environment_.settings->Record();
    // Either dial setting turns on the dial option passed to EditSchedule.
    dial = settings.Get(settings_fields::DialUp) || settings.Get(settings_fields::DialOnDemand);
  }
  // The file is written only when EditSchedule reports a change was accepted.
  if (!EditSchedule(window_, *environment_.prompt, block, dial)) return;
  const auto bytes = block.Span();
  // A failed write is shown to the user by the operation itself.
  (void)operations.WriteServerFile(
      path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void AddListFileView(ViewHost& host) {
  auto* view = new TListFileView(host.environment(), host.window());
  // Every lambda captures the raw view pointer, which stays valid as long as the window that owns
  // it.
  for (const auto& [button, tag] : kPanelButtons)
    host.ClaimButton(button, [view, tag = tag] { view->Click(tag); });
  for (const ListFileTag& row : ListFileTags()) {
    // Tag rows without a sender name get no button or menu item; they can still be opened through
    // Click.
    if (row.sender.empty()) continue;
    host.ClaimButton(row.sender, [view, tag = row.tag] { view->Click(tag); });
    host.ClaimMenuItem(row.sender, [view, tag = row.tag] { view->Click(tag); });
  }
  host.ClaimButton("OtherScheduleButton", [view] { view->EditGlobalSchedule(); });
}

}  // namespace corvanta
