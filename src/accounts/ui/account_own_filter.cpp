// "Filters..." of a notification (SMSFilterButton) and of a static route
// (FiltersShowButton): the account's own condition file, edited in the
// content filter editor with only its conditions shown.

#include <QPushButton>

#include "accounts/ui/account_editor.h"
#include "link/operations.h"
#include "policies/content_filters.h"
#include "policies/operations_filter_files.h"
#include "policies/ui/content_filter_item_form.h"
#include "shell/console_environment.h"
#include "shell/prompt.h"
#include "store/records/content_filter_record.h"

namespace corvanta {

// A record without a filter file gets a new name in its domain's
// configuration folder first (".sms" for a notification, ".sr" for a static
// route); the name is kept only when the editor's OK wrote the file, and the
// account then needs saving to remember it.
void TAccountEditor::EditOwnFilter() {
  if (!env_.prompt || !env_.operations || remote_) return;
  Operations& operations = *env_.operations;
  OperationsFilterFiles files(operations);
  ContentFilterStore store(files);
  const auto file_error = [&] {
    // Remote failures are shown by the operations themselves.
    if (!operations.RemoteMode() && env_.strings)
      env_.prompt->Message(PromptKind::Error, env_.strings->texts().cCommandErr);
  };

  bool fresh = false;
  const std::optional<std::string> own =
      OwnFileOrNew(variant_ == AccountVariant::Notification ? ".sms" : ".sr", 0, fresh);
  if (!own) return file_error();
  const std::string& name = *own;
  const std::string path = store.FilterFilePath(name);
  std::optional<ConditionFileContent> conditions = store.ReadConditions(path);
  if (!conditions) return file_error();

  ContentFilterRecord record = NewContentFilter();
  FilterContent content;
  content.conditions = std::move(conditions->records);
  content.condition_tail = std::move(conditions->tail);
  auto* editor = findChild<TContentFilterItemForm*>();
  if (!editor) editor = new TContentFilterItemForm(*env_.prompt, this);
  if (!editor->Edit(record, content, true)) return;
  if (!store.WriteConditions(path, {content.conditions, content.condition_tail}))
    return file_error();
  if (fresh) TakeOwnFile(name);
}

}  // namespace corvanta
