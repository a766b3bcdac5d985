/*
 * Maps the antivirus fields of the settings record to the page's control values and back, through
 * the kBindings table plus hand-written rules for the plugin and external-engine checks and the
 * update time. LoadAntivirusValues fills PageValues from a record; StoreAntivirusValues writes the
 * shown values into the record, comparing with the values loaded earlier so untouched engine flags
 * keep their stored combination. AntivirusEnabling decides which controls are enabled, and the
 * last helpers format the update time and the engine labels.
 */
#include "policies/antivirus/antivirus_page.h"

#include <cstdio>

#include "platform/ansi_text.h"
#include "shell/settings_binding/settings_binding.h"

namespace corvanta {
namespace {

using namespace settings_fields;

// Check shows a nonzero field; Bit shows its mask bit set and InvertedBit shows it clear; Radio
// shows the field equal to its value; RadioOther is its group's fallback radio; Text and Number
// fill an edit.
enum class Row { Check, Bit, InvertedBit, Radio, RadioOther, Text, Number };

struct Binding {
  std::string_view control;
  Row row;
  std::string_view field;
  int value = 0;     // Bit, InvertedBit: the mask; Radio: the value
  int capacity = 0;  // Text: characters kept
};

// The record-bound controls of the page. UseAVPluginBox, ExternalAV and
// AtEdit have rules of their own (below).
constexpr Binding kBindings[] = {
    {"AllPartsBox", Row::Check, "AVScanAllParts"},
    {"RejectButton", Row::RadioOther, "AVAction", 1},
    {"RemoveButton", Row::Radio, "AVAction", 2},
    {"DeleteButton", Row::Radio, "AVAction", 3},
    {"CleanPossible", Row::Check, "AVCleanPossible"},
    {"QuarantineBox", Row::Check, "AVQuarantine"},
    {"QuarantineEdit", Row::Text, "AVQuarantineTo", 0, 127},
    {"QuarantineMessages", Row::RadioOther, "AVQuarantineAttachments", 0},
    {"QuarantineAttachments", Row::Radio, "AVQuarantineAttachments", 1},
    {"VirusInfoAdmin", Row::Check, "VirusInfoAdmin"},
    {"InfoToRecipient", Row::Check, "VirusInfoRecipient"},
    {"InfoToSenderBox", Row::Check, "VirusInfoSender"},
    {"LastAV", Row::Check, "AVLastFilter"},
    {"RejectPassword", Row::Check, "AVRejectPassword"},
    {"DebugLogging", Row::Bit, "AVLogging", kLogDebug},
    {"SummaryLogging", Row::Bit, "AVLogging", kLogSummary},
    {"BlockFiles", Row::Check, "AVBlockFiles"},
    {"Su", Row::InvertedBit, "AVUpdateDays", 0x01},
    {"Mo", Row::InvertedBit, "AVUpdateDays", 0x02},
    {"Tu", Row::InvertedBit, "AVUpdateDays", 0x04},
    {"We", Row::InvertedBit, "AVUpdateDays", 0x08},
    {"Th", Row::InvertedBit, "AVUpdateDays", 0x10},
    {"Fri", Row::InvertedBit, "AVUpdateDays", 0x20},
    {"Sa", Row::InvertedBit, "AVUpdateDays", 0x40},
    {"DisabledUpdate", Row::RadioOther, "AVUpdateMode", 0},
    {"OnceAt", Row::Radio, "AVUpdateMode", 1},
    {"EveryHour", Row::Radio, "AVUpdateMode", 2},
    {"EveryEdit", Row::Number, "AVUpdateEveryHours"},
    {"ActiveEnable", Row::Check, "AVUpdateTrigger"},
    {"TriggerEdit", Row::Text, "AVUpdateTriggerText", 0, 50},
};

// The rows name fields of the settings layout; an unknown name reads as 0
// and writes nothing.
const FieldInfo& Field(std::string_view name) {
  // Offset 0 and width 0, so a text read or write through it sees an empty slot.
  static const FieldInfo none{"", 0, 0, FieldKind::Raw};
  const FieldInfo* info = FindSettingsField(name);
  return info ? *info : none;
}

std::int64_t Read(const SettingsRecord& record, std::string_view name) {
  return ReadNumber(record, Field(name));
}

void Write(SettingsRecord& record, std::string_view name, std::int64_t value) {
  WriteNumber(record, Field(name), value);
}

std::string ReadText(const SettingsRecord& record, std::string_view name) {
  const FieldInfo& f = Field(name);
  return ReadTextSlot(record.Span().subspan(f.offset, f.width));
}

void WriteText(SettingsRecord& record, std::string_view name, std::string_view text) {
  const FieldInfo& f = Field(name);
  WriteTextSlot(record.Span().subspan(f.offset, f.width), text);
}

}  // namespace

PageValues LoadAntivirusValues(const SettingsRecord& record) {
  PageValues v;
  const bool plugin = record.Get(UseAVPlugin);
  const bool external = record.Get(ExternalAV);
  const bool legacy = record.Get(AVExternalLegacy);
  // Example: UseAVPlugin 1, ExternalAV 0 and AVExternalLegacy 1 check the plugin box; with
  // AVInternal 0 the ExternalAV box is checked too.
  v.checks["UseAVPluginBox"] = plugin && (external || legacy);
  v.checks["ExternalAV"] = !(record.Get(AVInternal) || (!external && !legacy));
  for (const Binding& b : kBindings) {
    const std::int64_t n = Read(record, b.field);
    switch (b.row) {
      case Row::Check:
        v.checks[std::string(b.control)] = n != 0;
        break;
      case Row::Bit:
        v.checks[std::string(b.control)] = (n & b.value) != 0;
        break;
      case Row::InvertedBit:
        v.checks[std::string(b.control)] = (n & b.value) == 0;
        break;
      case Row::Radio:
        v.checks[std::string(b.control)] = n == b.value;
        break;
      case Row::RadioOther:
        // Its state depends on the Radio rows of the same field, which this loop may not have
        // reached yet.
        break;  // after its group's radios
      case Row::Text:
        v.texts[std::string(b.control)] = ReadText(record, b.field);
        break;
      case Row::Number:
        v.texts[std::string(b.control)] = std::to_string(n);
        break;
    }
  }
  // A "other" radio is checked when no radio of its field is.
  for (const Binding& other : kBindings) {
    if (other.row != Row::RadioOther) continue;
    bool any = false;
    // Reads the checks the first loop stored, so it must run after that loop; AVAction 0 leaves
    // Remove and Delete unchecked, so Reject is checked.
    for (const Binding& b : kBindings)
      if (b.row == Row::Radio && b.field == other.field) any = any || v.Check(b.control);
    v.checks[std::string(other.control)] = !any;
  }
  v.texts["AtEdit"] = FormatUpdateTime(record.Get(AVUpdateTime));
  return v;
}

void StoreAntivirusValues(const PageValues& shown, const PageValues& loaded,
                          SettingsRecord& record) {
  const bool plugin = shown.Check("UseAVPluginBox");
  const bool external = shown.Check("ExternalAV");
  // The four flags are rewritten only when a box changed, so a record whose flags came from the
  // legacy field keeps them while the user leaves both boxes alone.
  if (plugin != loaded.Check("UseAVPluginBox") || external != loaded.Check("ExternalAV")) {
    record.Set(UseAVPlugin, plugin);
    // Example: plugin checked and external unchecked write UseAVPlugin 1, ExternalAV 1, AVInternal
    // 1 and legacy 0, which load back as the same two checks.
    record.Set(ExternalAV, plugin || external);
    record.Set(AVInternal, !external);
    record.Set(AVExternalLegacy, false);
  }
  for (const Binding& b : kBindings) {
    switch (b.row) {
      case Row::Check:
        Write(record, b.field, shown.Check(b.control) ? 1 : 0);
        break;
      case Row::Bit:
      case Row::InvertedBit: {
        // A Bit row sets its mask when checked, an InvertedBit row when unchecked; unchecking Su
        // and Mo on AVUpdateDays 0 stores 0x03.
        const bool set = shown.Check(b.control) == (b.row == Row::Bit);
        // Reading the current value each time keeps the other bits, including those set by earlier
        // rows of the same field.
        const std::int64_t n = Read(record, b.field);
        Write(record, b.field, set ? (n | b.value) : (n & ~static_cast<std::int64_t>(b.value)));
        break;
      }
      case Row::Radio:
      case Row::RadioOther:
        // Only the checked radio writes, so with none checked the field keeps its value; a value
        // outside the group, loaded as the other radio, is stored as that radio's value, so
        // AVAction 0 becomes 1.
        if (shown.Check(b.control)) Write(record, b.field, b.value);
        break;
      case Row::Text: {
        std::string text = shown.Text(b.control);
        // Cut to the row's capacity before the slot write, which may cut further to the slot's own
        // width.
        if (text.size() > static_cast<std::size_t>(b.capacity)) text.resize(b.capacity);
        WriteText(record, b.field, text);
        break;
      }
      case Row::Number:
        Write(record, b.field, LeadingInteger(shown.Text(b.control)));
        break;
    }
  }
  // The time edit is parsed and written on every store, whatever the update mode.
  record.Set(AVUpdateTime, ParseUpdateTime(shown.Text("AtEdit")));
}

const std::vector<std::string_view>& AntivirusSheetControls() {
  static const std::vector<std::string_view> controls = {
      // Action
      "RejectButton", "RemoveButton", "DeleteButton", "CleanPossible", "QuarantineBox",
      "VirusInfoAdmin", "InfoToRecipient", "InfoToSenderBox", "NotifyButton1", "NotifyButton2",
      "NotifyButton3", "NotifyBypass1", "NotifyBypass2", "NotifyBypass3",
      // Filters
      "BlockFiles", "FileList", "AddFileButton", "EditFileButton", "DeleteFileButton",
      // Miscellaneous
      "AllPartsBox", "LastAV", "RejectPassword", "DebugLogging", "SummaryLogging", "AVBypassFile"};
  return controls;
}

Enabling AntivirusEnabling(const PageValues& shown, bool engine_present) {
  Enabling e;
  const bool plugin = shown.Check("UseAVPluginBox");
  // `a` is true when either engine check is on; each control of AntivirusSheetControls follows it.
  const bool a = plugin || shown.Check("ExternalAV");
  e["UseAVPluginBox"] = engine_present;
  e["UpdateButton"] = engine_present;
  e["ModeButton"] = a && plugin;
  e["VirusFiltersButton"] = a && shown.Check("ExternalAV");
  const bool quarantine = a && shown.Check("QuarantineBox");
  e["QuarantineEdit"] = quarantine;
  e["QuarantineMessages"] = quarantine;
  e["QuarantineAttachments"] = quarantine;
  for (std::string_view control : AntivirusSheetControls()) e[std::string(control)] = a;
  for (std::string_view control :
       {"DisabledUpdate", "OnceAt", "EveryHour", "ActiveEnable", "AVSetupButton"})
    e[std::string(control)] = engine_present;
  e["AtEdit"] = engine_present && shown.Check("OnceAt");
  e["EveryEdit"] = engine_present && shown.Check("EveryHour");
  // The weekday boxes follow only the DisabledUpdate radio, not engine_present.
  const bool days = !shown.Check("DisabledUpdate");
  for (std::string_view day : {"Su", "Mo", "Tu", "We", "Th", "Fri", "Sa"})
    e[std::string(day)] = days;
  e["TriggerEdit"] = engine_present && shown.Check("ActiveEnable");
  return e;
}

std::string FormatUpdateTime(std::uint16_t value) {
  char text[16];
  // High byte hours, low byte minutes: 0x0A05 (2565) shows as "10:05".
  std::snprintf(text, sizeof text, "%d:%02d", value / 256, value % 256);
  return text;
}

std::uint16_t ParseUpdateTime(std::string_view text) {
  const std::size_t colon = text.find(':');
  long long hours = LeadingInteger(text.substr(0, colon));
  long long minutes = colon == std::string_view::npos ? 0 : LeadingInteger(text.substr(colon + 1));
  // Hours 25 and minutes 70 clamp to 23 and 59, storing 5947; without a colon minutes are 0, so
  // hours 8 store 2048.
  hours = hours < 0 ? 0 : hours > 23 ? 23 : hours;
  minutes = minutes < 0 ? 0 : minutes > 59 ? 59 : minutes;
  return static_cast<std::uint16_t>(hours * 256 + minutes);
}

EngineLabels AntivirusEngineLabels(const AntivirusEngineInfo& info) {
  EngineLabels labels;
  // No version leaves all three labels empty.
  if (info.version.empty()) return labels;
  labels.version = info.version;
  char text[32];
  const double bytes = static_cast<double>(static_cast<std::uint32_t>(info.size));
  // Up to and including 1 MiB shows kB: 524288 bytes is "512.00kB" and 1048576 is "1024.00kB".
  if (bytes <= 1048576.0)
    std::snprintf(text, sizeof text, "%.2fkB", bytes / 1024.0);
  else
    std::snprintf(text, sizeof text, "%.2fMB", bytes / 1048576.0);
  labels.size = text;
  std::snprintf(text, sizeof text, "%06X", static_cast<std::uint32_t>(info.date));
  std::string hex = text;
  // %06X pads to at least six digits; keeping the last six drops higher ones, so 0x1234567 gives
  // "234567" and then "23.45.67".
  hex = hex.substr(hex.size() - 6);
  labels.date = hex.substr(0, 2) + "." + hex.substr(2, 2) + "." + hex.substr(4, 2);
  return labels;
}

}  // namespace corvanta
