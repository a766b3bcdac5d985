#pragma once
// The question before a list entry, a filter or a file is removed.

#include "shell/console_environment.h"

namespace corvanta {

// "Are you sure to remove this item?" (cDelete) with Yes and No; under "Use
// safe delete confirmation" (SafeConfirm) No is the default button. True
// when the answer is Yes.
bool ConfirmDelete(const ConsoleEnvironment& environment);

}  // namespace corvanta
