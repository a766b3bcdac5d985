#pragma once
// Operation messages that show nothing, for tests that drive Operations
// without a console: errors are kept for the test to look at, and every
// question gets the answer the test chose (No unless told).

#include <string>
#include <string_view>
#include <vector>

#include "link/operations.h"

namespace corvanta::testing {

class SilentMessages final : public OperationMessages {
 public:
  explicit SilentMessages(bool answer = false) : answer_(answer) {}
  std::string Text(OperationText) const override { return "error"; }
  void ShowError(std::string_view text) override { errors.emplace_back(text); }
  void ShowInformation(std::string_view) override {}
  bool AskYesNo(std::string_view) override { return answer_; }

  std::vector<std::string> errors;

 private:
  bool answer_;
};

}  // namespace corvanta::testing
