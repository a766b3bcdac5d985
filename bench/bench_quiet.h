#pragma once
// What the benchmarks of views and operations share: operation messages
// and a prompt that nobody reads, and the thread's processor time.

#include <time.h>

#include <optional>
#include <string>
#include <string_view>

#include "link/operations.h"
#include "shell/prompt.h"

namespace corvanta::bench {

class SilentMessages final : public OperationMessages {
 public:
  std::string Text(OperationText) const override { return {}; }
  void ShowError(std::string_view) override {}
  void ShowInformation(std::string_view) override {}
  bool AskYesNo(std::string_view) override { return false; }
};

// Answers every message box with `answer` (No by default; Yes for the
// benchmarks that delete) and cancels every file and input dialog.
class AnsweringPrompt final : public Prompt {
 public:
  explicit AnsweringPrompt(PromptAnswer answer = PromptAnswer::No) : answer_(answer) {}
  PromptAnswer Message(PromptKind, std::string_view, PromptButtons) override { return answer_; }
  std::optional<std::string> OpenFileName(std::string_view, std::string_view,
                                          std::string_view) override {
    return std::nullopt;
  }
  std::optional<std::string> SaveFileName(std::string_view, std::string_view,
                                          std::string_view) override {
    return std::nullopt;
  }
  std::optional<std::string> InputText(std::string_view, std::string_view,
                                       std::string_view) override {
    return std::nullopt;
  }

 private:
  PromptAnswer answer_;
};

// This thread's processor time in seconds: other work on a shared machine
// does not enter it.
inline double ThreadSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace corvanta::bench
