/*
 * Fills the string table with its groups: the account defaults when the object is built, and the
 * console group at most once later.
 */
#include "shell/strings/console_strings.h"

namespace corvanta {

TConsoleStrings::TConsoleStrings() {
  RegisterAccountDefaultStrings(table_, texts_);
}

void TConsoleStrings::RegisterConsoleGroup() {
  if (console_group_registered_) return;
  RegisterConsoleStrings(table_, texts_);
  console_group_registered_ = true;
}

}  // namespace corvanta
