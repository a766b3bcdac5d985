#pragma once
// Prompt: the one way the console asks the user something or tells them
// something: message boxes, file dialogs and input boxes. Views never open a
// message box or a file dialog themselves. The console uses the Qt
// implementation (shell/ui/qt_prompt.h); tests use ScriptedPrompt
// (tests/support/scripted_prompt.h), which answers from a script, so no modal
// dialog ever waits for a person.
//
// Texts are Windows-1252, like every other text of the console. Message
// texts come from the string table (LookupString), so a language file can
// replace them.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace corvanta {

// The four captions every message box uses.
enum class PromptKind { Error, Warning, Information, Question };
// YesNoDefaultNo is a Yes/No question whose default button is No: a delete
// question under "Use safe delete confirmation" (SafeConfirm), where Enter
// must not remove anything.
enum class PromptButtons { Ok, YesNo, YesNoCancel, YesNoDefaultNo };
enum class PromptAnswer { Ok, Yes, No, Cancel };

std::string_view PromptCaption(PromptKind kind);  // "Error", "Warning", ...

class Prompt {
 public:
  virtual ~Prompt() = default;
  // A task-modal message box. Closing the box without a button answers
  // Cancel for YesNoCancel, No for either Yes/No and Ok for Ok.
  virtual PromptAnswer Message(PromptKind kind, std::string_view text,
                               PromptButtons buttons = PromptButtons::Ok) = 0;
  // File dialogs: the chosen file, or nothing when cancelled. `filter` is in
  // the form "Text files (*.txt)|*.txt|All files (*.*)|*.*".
  virtual std::optional<std::string> OpenFileName(std::string_view title, std::string_view filter,
                                                  std::string_view initial) = 0;
  virtual std::optional<std::string> SaveFileName(std::string_view title, std::string_view filter,
                                                  std::string_view initial) = 0;
  // An input box; nothing when cancelled.
  virtual std::optional<std::string> InputText(std::string_view caption, std::string_view label,
                                               std::string_view initial) = 0;
};

// The buttons of a delete question: with "Use safe delete confirmation"
// (`safe_confirm`) No is the default.
inline PromptButtons DeleteQuestionButtons(bool safe_confirm) {
  return safe_confirm ? PromptButtons::YesNoDefaultNo : PromptButtons::YesNo;
}

// Replaces each "%s" of `format`, in order, by the next argument; "%%" gives
// "%". Surplus "%s" stay empty.
std::string FormatMessage(std::string_view format, std::initializer_list<std::string_view> args);

}  // namespace corvanta
