#pragma once
// The one place that knows every view of the console.

#include "shell/ui/view_host.h"

namespace corvanta {

// Builds every view on the main window, once, before its first show.
void ComposeViews(ViewHost& host);

}  // namespace corvanta
