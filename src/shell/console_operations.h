#pragma once
// The console's operations, local or remote, wired to the shell: their
// messages go through the prompt with the texts of the string table, and
// the full reload and Apply take the settings from the installation or,
// in remote mode, from the server.

#include "link/link_session.h"
#include "link/operations.h"
#include "shell/prompt.h"
#include "shell/settings_source.h"
#include "shell/strings/console_strings.h"

namespace corvanta {

class PromptOperationMessages final : public OperationMessages {
 public:
  PromptOperationMessages(Prompt& prompt, const TConsoleStrings& strings)
      : prompt_(prompt), strings_(strings) {}
  std::string Text(OperationText id) const override;
  void ShowError(std::string_view text) override;
  void ShowInformation(std::string_view text) override;
  bool AskYesNo(std::string_view text) override;

 private:
  Prompt& prompt_;
  const TConsoleStrings& strings_;
};

// Locally the installation's settings (and the link's reply wait taken
// from them); remotely the server's record (4097, 4098), whose failures
// the operations report themselves.
class OperationsSettingsSource final : public SettingsSource {
 public:
  OperationsSettingsSource(Operations& operations, SettingsStore& store, LinkSession& link)
      : operations_(operations), store_(store), link_(link) {}
  SettingsLoadResult Load() override;
  Status Save() override;
  SettingsRecord& Record() override { return store_.Record(); }
  int DomainCount() override { return store_.DomainCountNow(); }

 private:
  Operations& operations_;
  SettingsStore& store_;
  LinkSession& link_;
};

}  // namespace corvanta
