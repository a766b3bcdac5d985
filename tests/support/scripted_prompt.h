#pragma once
// ScriptedPrompt: a Prompt that answers from a script and records what it
// was asked, for tests. A message with no scripted answer left is answered
// with the safe choice (Cancel, No or Ok) and counted as unexpected, so a
// test sees it instead of hanging on a modal box.

#include <deque>
#include <string>
#include <vector>

#include "shell/prompt.h"

namespace corvanta {

class ScriptedPrompt final : public Prompt {
 public:
  struct Shown {
    PromptKind kind;
    std::string text;
    PromptButtons buttons;
  };

  void QueueAnswer(PromptAnswer answer) { answers_.push_back(answer); }
  // Next file name for OpenFileName/SaveFileName; an empty optional cancels.
  void QueueFileName(std::optional<std::string> name) { file_names_.push_back(std::move(name)); }
  void QueueInput(std::optional<std::string> text) { inputs_.push_back(std::move(text)); }

  PromptAnswer Message(PromptKind kind, std::string_view text, PromptButtons buttons) override;
  std::optional<std::string> OpenFileName(std::string_view title, std::string_view filter,
                                          std::string_view initial) override;
  std::optional<std::string> SaveFileName(std::string_view title, std::string_view filter,
                                          std::string_view initial) override;
  std::optional<std::string> InputText(std::string_view caption, std::string_view label,
                                       std::string_view initial) override;

  const std::vector<Shown>& shown() const { return shown_; }
  int unexpected() const { return unexpected_; }
  void ClearShown() { shown_.clear(); }

 private:
  std::deque<PromptAnswer> answers_;
  std::deque<std::optional<std::string>> file_names_;
  std::deque<std::optional<std::string>> inputs_;
  std::vector<Shown> shown_;
  int unexpected_ = 0;
};

}  // namespace corvanta
