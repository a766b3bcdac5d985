// "Filters..." of a notification (SMSFilterButton) and of a static route
// (FiltersShowButton): the account's own condition file, edited in the
// content filter editor with only its conditions shown.

#include <QPushButton>

#include "accounts/ui/account_editor.h"
#include "link/operations.h"
#include "platform/ansi_text.h"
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

  std::string name = Trim(own_file_);
  const bool new_name = name.empty();
  if (new_name) {
    const std::string suffix = variant_ == AccountVariant::Notification ? ".sms" : ".sr";
    const auto free = operations.FindFreeFileName(files.ConfigDir() + domain_ + "\\", suffix, 0);
    if (!free) return file_error();
    name = domain_ + "\\" + free->name;
  }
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
  if (!new_name) return;
  own_file_ = name;
  own_file_changed_ = true;
  SetDirty(true);
}

}  // namespace corvanta
