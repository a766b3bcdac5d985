/*
 * Checks host names and applies the save-time replacements and host-name flag to the settings
 * record.
 */
#include "shell/settings_binding/settings_apply_rules.h"

#include "shell/text_case.h"

namespace corvanta {

namespace s = settings_fields;

// Trimming decides only emptiness: a host with a leading or trailing space still fails the space
// check.
bool ValidHostName(std::string_view host) {
  return !TrimAscii(host).empty() && host.find(' ') == std::string_view::npos &&
         host.find(';') == std::string_view::npos;
}

void ApplySaveRules(SettingsRecord& record, std::string_view stored_host) {
  // Only a zero is replaced; any nonzero value, even an odd one, is kept.
  if (record.Get(s::MaxHop) == 0) record.Set(s::MaxHop, std::uint8_t{20});
  if (record.Get(s::MaxBadCommands) == 0) record.Set(s::MaxBadCommands, std::int32_t{8});
  if (record.Get(s::UndeliverableAfter) == 0) record.Set(s::UndeliverableAfter, std::int32_t{4});
  if (record.Get(s::UndeliverableWarning) == 0)
    record.Set(s::UndeliverableWarning, std::int32_t{8});
  if (record.Get(s::HostName) != stored_host) record.Set(s::HostNameChanged, true);
}

}  // namespace corvanta
