/*
 * Implements the operations' message interface on the console's prompt: each text id maps to a
 * string-table key, and errors, information and yes/no questions become prompt boxes.
 */
#include "shell/prompt_operation_messages.h"

namespace corvanta {

std::string PromptOperationMessages::Text(OperationText id) const {
  std::string_view key;
  switch (id) {
    case OperationText::FileIOError:
      key = "cCommandErr";
      break;
    case OperationText::RemoteOperationError:
      key = "cCommandTCPErr";
      break;
    case OperationText::RemoteBackupQuestion:
      key = "cRemoteBackupQuestion";
      break;
    case OperationText::BackupSuccessful:
      key = "cBackupOk";
      break;
    case OperationText::BackupFailure:
      key = "cBackupError";
      break;
  }
  // The table is fetched from the console strings on each call, so the text comes from whatever
  // table they hold at that moment.
  return strings_.table().LookupString(key);
}

void PromptOperationMessages::ShowError(std::string_view text) {
  prompt_.Message(PromptKind::Error, text);
}

void PromptOperationMessages::ShowInformation(std::string_view text) {
  prompt_.Message(PromptKind::Information, text);
}

bool PromptOperationMessages::AskYesNo(std::string_view text) {
  // Only a Yes answer gives true; any other answer gives false.
  return prompt_.Message(PromptKind::Question, text, PromptButtons::YesNo) == PromptAnswer::Yes;
}

}  // namespace corvanta
