#pragma once
// "Synchronize Now" (SynchronizeNow) of the directory settings: copies every
// account into the directory of the shared address book, after a question,
// with progress and cancel, and tells how many entries were written,
// skipped and failed.

#include <QWidget>

#include "shell/console_environment.h"

namespace corvanta {

class ViewHost;

// Runs the synchronisation of the local installation (pending settings are
// applied first by the caller). False when the user said no, cancelled, or
// it could not run; true when it ran to its end.
bool RunDirectorySync(const ConsoleEnvironment& environment, QWidget* parent);

void AddDirectorySyncView(ViewHost& host);

}  // namespace corvanta
