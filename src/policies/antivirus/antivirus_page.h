#pragma once
// The Anti-Virus page without widgets: its settings fields as the controls
// show them, the enabling rules and the engine information texts.
//
// The binding is a table (antivirus_page.cpp): one row per control with its
// field and conversion. Two controls follow rules of their own:
//   UseAVPluginBox  checked when UseAVPlugin and (ExternalAV or AVExternalLegacy)
//   ExternalAV      checked unless AVInternal, or ExternalAV and
//                   AVExternalLegacy both clear
// Saving writes UseAVPlugin, ExternalAV, AVInternal and AVExternalLegacy
// only when one of the two boxes changed since the load, so a page that
// was merely opened and applied leaves those bytes as they were.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/antivirus_engine.h"
#include "policies/antivirus/page_values.h"
#include "store/settings/settings_record.h"

namespace corvanta {

PageValues LoadAntivirusValues(const SettingsRecord& record);
// `loaded` is what LoadAntivirusValues gave when the page was loaded.
void StoreAntivirusValues(const PageValues& shown, const PageValues& loaded,
                          SettingsRecord& record);

// A = UseAVPluginBox or ExternalAV. Every control the rules name.
Enabling AntivirusEnabling(const PageValues& shown, bool engine_present);

// "h:mm" of an hour x 256 + minute value, and back (a text without a valid
// time gives 0:00's parts clamped to 23:59).
std::string FormatUpdateTime(std::uint16_t value);
std::uint16_t ParseUpdateTime(std::string_view text);

// The three information labels: UpdateLabelA the version, UpdateLabelB the
// size ("kB" up to 1 048 576 bytes, "MB" above), UpdateLabelC the date
// number's last six hexadecimal digits as "dd.dd.dd". Empty texts when the
// version is empty.
struct EngineLabels {
  std::string version, size, date;
};
EngineLabels AntivirusEngineLabels(const AntivirusEngineInfo& info);

// The controls of each sheet that need A (the Action, Filters and
// Miscellaneous sheets).
const std::vector<std::string_view>& AntivirusSheetControls();

}  // namespace corvanta
