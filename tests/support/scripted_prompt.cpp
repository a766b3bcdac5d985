/*
 * Stands in for user dialogs in tests: each call takes the next entry from its own
 * first-in-first-out queue, and Message also records every message shown before answering. A call
 * that finds its queue empty increments unexpected_ (except a message with only an Ok button) and
 * returns a default.
 */
#include "support/scripted_prompt.h"

namespace corvanta {

PromptAnswer ScriptedPrompt::Message(PromptKind kind, std::string_view text,
                                     PromptButtons buttons) {
  shown_.push_back({kind, std::string(text), buttons});
  if (!answers_.empty()) {
    const PromptAnswer answer = answers_.front();
    answers_.pop_front();
    return answer;
  }
  // Only an Ok-only message may go unanswered by the script; the fallback picks Cancel where
  // offered, else No, else Ok.
  if (buttons != PromptButtons::Ok) ++unexpected_;
  switch (buttons) {
    case PromptButtons::YesNoCancel:
      return PromptAnswer::Cancel;
    case PromptButtons::YesNo:
    case PromptButtons::YesNoDefaultNo:
      return PromptAnswer::No;
    case PromptButtons::Ok:
      break;
  }
  return PromptAnswer::Ok;
}

std::optional<std::string> ScriptedPrompt::OpenFileName(std::string_view, std::string_view,
                                                        std::string_view) {
  if (file_names_.empty()) {
    ++unexpected_;
    return std::nullopt;
  }
  std::optional<std::string> name = std::move(file_names_.front());
  file_names_.pop_front();
  return name;
}

// Shares the file-name queue with OpenFileName, so a test queues names in the order both kinds of
// dialog are opened.
std::optional<std::string> ScriptedPrompt::SaveFileName(std::string_view title,
                                                        std::string_view filter,
                                                        std::string_view initial) {
  return OpenFileName(title, filter, initial);
}

std::optional<std::string> ScriptedPrompt::InputText(std::string_view, std::string_view,
                                                     std::string_view) {
  if (inputs_.empty()) {
    ++unexpected_;
    return std::nullopt;
  }
  std::optional<std::string> text = std::move(inputs_.front());
  inputs_.pop_front();
  return text;
}

}  // namespace corvanta
