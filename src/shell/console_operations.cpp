/*
 * Connects the operations to the shell. Message texts are looked up in the string table by key and
 * shown through the prompt. Settings loading and saving go to the local store or, in remote mode,
 * to the server through the operations.
 */
#include "shell/console_operations.h"

#include "store/settings/settings_record.h"

namespace corvanta {

std::string PromptOperationMessages::Text(OperationText id) const {
  // Starts as cCommandErr, so an OperationText value that the switch does not list still gets the
  // generic error text.
  const char* key = "cCommandErr";
  switch (id) {
    case OperationText::kFileIOError:
      key = "cCommandErr";
      break;
    case OperationText::kRemoteOperationError:
      key = "cCommandTCPErr";
      break;
    case OperationText::kRemoteBackupQuestion:
      key = "cRemoteBackupQuestion";
      break;
    case OperationText::kBackupSuccessful:
      key = "cBackupOk";
      break;
    case OperationText::kBackupFailure:
      key = "cBackupError";
      break;
  }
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

SettingsLoadResult OperationsSettingsSource::Load() {
  if (!operations_.RemoteMode()) {
    SettingsLoadResult loaded = store_.LoadSettings(false, false);
    // The link's reply wait is taken from SessionTimeout after every local load, including a
    // failed one, so it follows the record just read.
    link_.SetReplyWaitFromSettings(store_.Record().Get(settings_fields::SessionTimeout));
    return loaded;
  }
  SettingsLoadResult result;
  result.ok = operations_.LoadSettings();
  // Remotely only a success flag comes back, so the error text is generic; the operations report
  // their own failures.
  if (!result.ok) result.error = "the server's settings could not be read";
  return result;
}

Status OperationsSettingsSource::Save() {
  if (!operations_.RemoteMode()) return store_.SaveSettings();
  if (!operations_.SaveSettings()) return Status::Error("the server did not save the settings");
  return Status::Ok();
}

}  // namespace corvanta
