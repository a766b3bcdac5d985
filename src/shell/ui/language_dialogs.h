#pragma once
// Dialogs the console builds only when they are opened. The language export
// builds each of them once, writes its texts and deletes it again, so that a
// translator's file holds every dialog although none of them is open. A
// dialog joins with one line beside its constructor, at namespace scope of
// its source file:
//
//   CORVANTA_LANGUAGE_DIALOG(TDateForm, new TDateForm(parent, 0));
//
// The first argument names the registration (the class, or for several
// dialogs of one class the object name of each).
// The expression may use `environment` (the console's ConsoleEnvironment),
// `prompt` (its prompt) and `parent` (the window the dialog is made below).
// It must not read or write files, reach the server or prompt: it only
// builds the controls. A dialog that reads its data does so in a step of
// its own that its opener calls after the constructor (TCatalogForm::Open).

#include <QString>
#include <vector>

class QWidget;

namespace corvanta {

struct ConsoleEnvironment;
class Prompt;

using LanguageDialogMaker = QWidget* (*)(const ConsoleEnvironment& environment, Prompt& prompt,
                                         QWidget* parent);

// Adds a maker to the list; used by CORVANTA_LANGUAGE_DIALOG during start-up.
struct LanguageDialogRegistration {
  explicit LanguageDialogRegistration(LanguageDialogMaker make);
};

// Builds below `parent` every registered dialog whose form (its form
// identifier in language files: the class name, or the object name of a
// plain QDialog) has no window below `parent` yet, in the order of those
// identifiers; nothing without a prompt in `environment`. The caller deletes
// what it is given.
std::vector<QWidget*> BuildLanguageDialogs(const ConsoleEnvironment& environment, QWidget* parent);

}  // namespace corvanta

#define CORVANTA_LANGUAGE_DIALOG(Name, ...)                                             \
  static const ::corvanta::LanguageDialogRegistration kLanguageDialog##Name(            \
      [](const ::corvanta::ConsoleEnvironment& environment, ::corvanta::Prompt& prompt, \
         QWidget* parent) -> QWidget* {                                                 \
        (void)environment;                                                              \
        (void)prompt;                                                                   \
        return __VA_ARGS__;                                                             \
      })
