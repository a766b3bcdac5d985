#pragma once
// The filter editor's description: one line per condition, then one per
// action that is on, each made of plain text and links. A link names what
// clicking it edits: the AND/OR join of a condition, the value of a
// condition, or the value of an action.

#include <string>
#include <vector>

#include "policies/content_filters.h"

namespace corvanta {

enum class DescriptionTarget { None, Join, ConditionValue, ActionValue };

struct DescriptionPart {
  std::string text;
  DescriptionTarget target = DescriptionTarget::None;  // None: plain text
  std::size_t index = 0;  // the condition's position, or the action's index
};

struct DescriptionLine {
  bool is_condition = false;
  std::size_t index = 0;  // the condition's position or the action's index
  std::vector<DescriptionPart> parts;
};

// Longer values are cut to this many characters and followed by " ...".
inline constexpr std::size_t kDescriptionValueLength = 32;

// Condition lines always; action lines unless `conditions_only`.
std::vector<DescriptionLine> DescribeFilter(const ContentFilterRecord& record,
                                            const FilterContent& content, bool conditions_only);

// The text of a condition's value link (before cutting).
std::string ConditionValueText(const ContentConditionRecord& condition);

}  // namespace corvanta
