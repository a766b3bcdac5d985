#pragma once
// The binding of the main window's settings controls to the settings
// record: one row per control (its panel, group, object name, kind,
// caption, field and conversion), and the conversions between a field and
// what its control shows. The Qt side (shell/ui/settings_binder.h) builds
// the controls from these rows and moves values through the functions
// below; nothing here knows a widget.
//
// Which panel holds which controls is the table in settings_binding_table.cpp.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/record_field.h"
#include "store/settings/settings_record.h"

namespace corvanta {

enum class ControlKind {
  Check,          // a check box
  Radio,          // a radio button; radios of one group box exclude each other
  Edit,           // a text edit (text fields) or a number edit (number fields)
  UnitCombo,      // the minutes/hours choice that goes with a Duration edit
  CheckListItem,  // one row of a check list (the list is `control`)
  MenuCheck,      // a checkable menu item of the main window (made by the window)
  Button,         // a push button; no field (opens a dialog or runs a command)
};

enum class Conversion {
  None,          // buttons
  Bool,          // checked = field != 0; unchecked writes 0, checked writes 1 (check
                 // boxes, and radios that each have a field of their own)
  InvertedBool,  // checked = field == 0
  Number,        // shown = field / factor; stored = entry x factor
  Duration,      // seconds shown in hours (>= 3600) or minutes, unit from `partner`
  DurationUnit,  // the unit combo of a Duration edit: 0 minutes, 1 hours
  RadioValue,    // checked = field == value; checking writes value
  RadioOther,    // checked when no other radio of its group is; writes nothing
  Text,          // text[N]: the edit takes at most N characters
  Bit,           // a check list row: checked = field & mask
};

struct ControlBinding {
  std::string_view panel;    // object name of the panel that shows the control
  std::string_view group;    // caption of its group box
  std::string_view control;  // object name (a check list's name for its rows)
  ControlKind kind = ControlKind::Check;
  std::string_view caption;  // check box, radio, button or label text; a row's text
  std::string_view field;    // settings field name; empty for buttons
  Conversion conversion = Conversion::None;
  std::int64_t value = 1;         // Number: factor; RadioValue: value; Bit: mask
  std::string_view partner;       // Duration: its unit combo; CheckListItem: the list's heading
  bool same_line = false;         // placed right of the previous control
  std::optional<FieldInfo> info;  // the field's layout, filled by SettingsBindings()
};

// Every control of the main window's settings panels, in panel and tab
// order, with `info` resolved. The same object on every call.
const std::vector<ControlBinding>& SettingsBindings();
// The panels that show settings controls, in the order of the table.
std::vector<std::string_view> SettingsPanelNames();
// The row of a control (for check lists, the first row); nullptr if none.
const ControlBinding* FindBinding(std::string_view control);

// ---- Conversions (record -> shown value, shown value -> record) ----

// The field of the settings layout named `name`; nullptr when there is none.
const FieldInfo* FindSettingsField(std::string_view name);
// The numeric value of a Bool, U8, U16, I16, I32 or U32 field.
std::int64_t ReadNumber(const SettingsRecord& record, const FieldInfo& field);
// Writes `value` clamped to the field's range.
void WriteNumber(SettingsRecord& record, const FieldInfo& field, std::int64_t value);

// Check, Radio, MenuCheck, CheckListItem: whether the control shows checked.
// RadioOther rows answer false; the caller checks them when no sibling is.
bool ShownChecked(const SettingsRecord& record, const ControlBinding& row);
// Edits: the text shown (Windows-1252 for text fields).
std::string ShownText(const SettingsRecord& record, const ControlBinding& row);
// UnitCombo: the unit index shown (0 minutes, 1 hours).
int ShownUnit(const SettingsRecord& record, const ControlBinding& row);

// Check, MenuCheck, CheckListItem, Radio: stores the state. A radio stores
// only when checked.
void StoreChecked(SettingsRecord& record, const ControlBinding& row, bool checked);
// Edits: stores the text; `unit` is the partner combo's index for Duration.
void StoreText(SettingsRecord& record, const ControlBinding& row, std::string_view text,
               int unit = 0);

}  // namespace corvanta
