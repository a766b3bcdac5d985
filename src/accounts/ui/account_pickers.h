#pragma once
// The "..." buttons beside the account editors' date and file edits: a
// date button opens the calendar (TDateForm) and writes the chosen day as
// yyyy/mm/dd into its edit; a file button asks for a file through the
// prompt's file-open dialog and writes the chosen path into its edit.
// One table names them all; each button sits beside its edit and is
// enabled exactly while the control it follows is.

#include <string_view>
#include <vector>

#include "store/records/account_record.h"

class QPushButton;
class QWidget;

namespace corvanta {

struct PickerButton {
  AccountVariant variant;
  const char* button;
  const char* edit;
  const char* follows;  // the control whose enabled state the button takes
  int date_tag;         // the calendar's Tag; -1 for a file button
};

const std::vector<PickerButton>& PickerButtons();

// Puts `picker`'s button beside its edit under `root` and lets it follow
// its control; nothing when the edit is missing.
QPushButton* AddPickerButton(QWidget* root, const PickerButton& picker);

}  // namespace corvanta
