#pragma once
// Dialogs the console builds only when they are opened. The language export
// builds each of them once, writes its texts and deletes it again, so that a
// translator's file holds every dialog although none of them is open. A
// dialog joins with one line beside its constructor, at namespace scope of
// its source file:
//
//   CORVANTA_LANGUAGE_DIALOG(TDateForm, new TDateForm(parent, 0));
//
// The expression may use `environment` (the console's ConsoleEnvironment),
// `prompt` (its prompt) and `parent` (the window the dialog is made below).
// It must not read or write files, reach the server or prompt: it only
// builds the controls. A dialog whose constructor does more stays out.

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

// Builds below `parent` every registered dialog whose class has no window
// below `parent` yet, in the order of their class names; nothing without a
// prompt in `environment`. The caller deletes what it is given.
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
