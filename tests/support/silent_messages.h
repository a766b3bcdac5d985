#pragma once
// Operation messages that show nothing and answer every question with No,
// for tests that drive Operations without a console.

#include <string>
#include <string_view>

#include "link/operations.h"

namespace corvanta::testing {

class SilentMessages final : public OperationMessages {
 public:
  std::string Text(OperationText) const override { return "error"; }
  void ShowError(std::string_view) override {}
  void ShowInformation(std::string_view) override {}
  bool AskYesNo(std::string_view) override { return false; }
};

}  // namespace corvanta::testing
