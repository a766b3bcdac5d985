#pragma once
// Moves PageValues (policies/antivirus/page_values.h) in and out of a
// page's widgets by object name: check boxes and radio buttons take the
// checks, line edits and plain-text edits the texts; Enabling enables and
// disables the named controls. Names without a widget are skipped.

#include <functional>

#include "policies/antivirus/page_values.h"

class QWidget;

namespace corvanta {

void ShowPageValues(QWidget* root, const PageValues& values);
// The values of every control `names` names, read from the widgets.
PageValues ReadPageValues(QWidget* root, const PageValues& names);
void ApplyEnabling(QWidget* root, const Enabling& enabling);
// Runs `changed` on every edit of a check box, radio button or edit below
// `root`.
void WatchChanges(QWidget* root, const std::function<void()>& changed);

}  // namespace corvanta
