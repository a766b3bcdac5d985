// The makers live in one list filled while the program starts and only read
// afterwards; the windows they build belong to the caller.

#include "shell/ui/language_dialogs.h"

#include <QWidget>
#include <algorithm>
#include <set>
#include <string>

#include "shell/console_environment.h"
#include "shell/ui/language_windows.h"

namespace corvanta {

namespace {

std::vector<LanguageDialogMaker>& Makers() {
  static std::vector<LanguageDialogMaker> makers;
  return makers;
}

// Dialogs of one class but different object names (a plain QDialog each)
// are different forms, so a dialog is known by its form identifier.
std::string FormOf(const QWidget* widget) {
  return LanguageFormId(widget);
}

}  // namespace

LanguageDialogRegistration::LanguageDialogRegistration(LanguageDialogMaker make) {
  Makers().push_back(make);
}

std::vector<QWidget*> BuildLanguageDialogs(const ConsoleEnvironment& environment, QWidget* parent) {
  std::vector<QWidget*> built;
  if (!environment.prompt) return built;
  std::set<std::string> present;
  for (const QWidget* window : parent->findChildren<QWidget*>())
    if (window->isWindow()) present.insert(FormOf(window));
  for (LanguageDialogMaker make : Makers()) {
    QWidget* dialog = make(environment, *environment.prompt, parent);
    if (!dialog) continue;
    if (!present.insert(FormOf(dialog)).second) {
      delete dialog;
      continue;
    }
    built.push_back(dialog);
  }
  // Start-up order follows the link order; the export should not. Taking
  // a window from its parent and giving it back moves it to the end of the
  // parent's children, which is the order the export walks.
  std::sort(built.begin(), built.end(),
            [](const QWidget* a, const QWidget* b) { return FormOf(a) < FormOf(b); });
  for (QWidget* dialog : built) {
    const Qt::WindowFlags flags = dialog->windowFlags();
    dialog->setParent(nullptr);
    dialog->setParent(parent, flags);
  }
  return built;
}

}  // namespace corvanta
