#pragma once
// The Anti-Spam page without widgets: the controls' values from "spam.dat",
// "local.cf" and the settings record, the way back, and the enabling rules.
//
// Saving writes a "spam.dat" key, a "local.cf" name or a settings field only
// when its control shows something else than at the load, so the values
// of a file survive a save that did not touch them, in their own spelling.

#include <string>
#include <string_view>

#include "policies/antivirus/page_values.h"
#include "policies/antivirus/spam_settings.h"
#include "store/settings/settings_record.h"

namespace corvanta {

// "3.0 (1.3)": what SAVersion shows.
inline constexpr std::string_view kSpamAssassinVersionText = "3.0 (1.3)";

// `local_cf` is the text of "local.cf" ("" when there is none); the
// challenge URL shown when "SpamChallengeURL=" is empty is
// `default_challenge_url`.
PageValues LoadSpamValues(const SpamSettings& settings, std::string_view local_cf,
                          const SettingsRecord& record, std::string_view default_challenge_url);

// Writes what changed between `loaded` and `shown` into `settings`, the
// returned "local.cf" text and `record`.
std::string StoreSpamValues(const PageValues& shown, const PageValues& loaded,
                            SpamSettings& settings, std::string_view local_cf,
                            SettingsRecord& record);

Enabling SpamEnabling(const PageValues& shown);

// "http://" + HostName (+ ":" + ControlPort when it is not 80) + "/challenge/".
std::string DefaultChallengeUrl(const SettingsRecord& record);

}  // namespace corvanta
