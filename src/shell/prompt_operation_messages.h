#pragma once
// The operations' messages as the console shows them: texts from the
// console's string table (so a loaded language holds), boxes through the
// prompt interface.

#include "link/operations.h"
#include "shell/prompt.h"
#include "shell/strings/console_strings.h"

namespace corvanta {

class PromptOperationMessages final : public OperationMessages {
 public:
  PromptOperationMessages(Prompt& prompt, TConsoleStrings& strings)
      : prompt_(prompt), strings_(strings) {}
  std::string Text(OperationText id) const override;
  void ShowError(std::string_view text) override;
  void ShowInformation(std::string_view text) override;
  bool AskYesNo(std::string_view text) override;

 private:
  Prompt& prompt_;
  TConsoleStrings& strings_;
};

}  // namespace corvanta
