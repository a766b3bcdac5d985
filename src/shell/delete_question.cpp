/*
 * Asks the delete question through the prompt; without localized strings it uses a built-in text,
 * and without settings it asks for the buttons with safe set to false.
 */
#include "shell/delete_question.h"

#include "store/settings/settings_record.h"

namespace corvanta {

bool ConfirmDelete(const ConsoleEnvironment& environment) {
  const bool safe =
      environment.settings && environment.settings->Record().Get(settings_fields::SafeConfirm);
  const std::string text = environment.strings ? environment.strings->texts().cDelete
                                               : std::string("Are you sure to remove this item?");
  return environment.prompt->Message(PromptKind::Question, text, DeleteQuestionButtons(safe)) ==
         PromptAnswer::Yes;
}

}  // namespace corvanta
