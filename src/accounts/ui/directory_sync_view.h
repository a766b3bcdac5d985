#pragma once
// "Synchronize Now" (SynchronizeNow) of the directory settings: copies every
// account into the directory of the shared address book, after a question,
// with progress and cancel, and tells how many entries were written,
// skipped and failed.

#include <QWidget>

#include "shell/console_environment.h"

namespace corvanta {

class ViewHost;

// Runs the synchronisation (pending settings are applied first by the
// caller): locally with the installation's store, remotely on the server,
// one domain per request. False when the user said no or cancelled; true
// when it ran to its end (failures are told).
bool RunDirectorySync(const ConsoleEnvironment& environment, QWidget* parent);

void AddDirectorySyncView(ViewHost& host);

}  // namespace corvanta
