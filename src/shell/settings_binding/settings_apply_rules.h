#pragma once
// The rules the settings view applies when the user applies changes: the
// host name check, the replacements of zero and the host-name-changed
// flag. The load rules are the store's (settings_load_rules.h).

#include <string_view>

#include "store/settings/settings_record.h"

namespace corvanta {

// A host name the settings may be saved with: not empty after trimming,
// and without spaces or semicolons.
bool ValidHostName(std::string_view host);

// Replaces a zero MaxHop (20), MaxBadCommands (8), UndeliverableAfter (4)
// and UndeliverableWarning (8), and sets HostNameChanged when the host name
// differs from `stored_host` (the host name the record held before the
// controls were copied into it). HostNameChanged is never cleared.
void ApplySaveRules(SettingsRecord& record, std::string_view stored_host);

}  // namespace corvanta
