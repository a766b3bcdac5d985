/*
 * Expands each message list from message_texts.h into one RegisterString call per entry, in list
 * order, passing the identifier as a string (for example "cExportDone") and the address of the
 * matching TMessageTexts member.
 */
#include "shell/strings/message_texts.h"

namespace corvanta {

#define CORVANTA_REGISTER_MESSAGE(id, text) table.RegisterString(#id, &texts.id);

void RegisterAccountDefaultStrings(TLocalizationStrings& table, TMessageTexts& texts) {
  CORVANTA_ACCOUNT_DEFAULT_STRINGS(CORVANTA_REGISTER_MESSAGE)
}

void RegisterConsoleStrings(TLocalizationStrings& table, TMessageTexts& texts) {
  CORVANTA_CONSOLE_STRINGS(CORVANTA_REGISTER_MESSAGE)
}

#undef CORVANTA_REGISTER_MESSAGE

}  // namespace corvanta
