#pragma once
// The vocabulary of content filter conditions and actions: the 34
// condition kinds in the editor's order with the EXPRESSION and HEADERTYPE
// they are stored as, the seven string operators (ContainType codes, each
// with its negated twin) and the 16 actions. The black and white lists and
// the IMAP rules reuse the conditions.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "store/records/content_filter_record.h"

namespace corvanta {

// What the value of a condition kind is made of.
enum class ConditionValue {
  None,       // no value
  String,     // CONTAIN with ContainType and Case bit 0
  StringXml,  // a string that also has Case bit 1, "Parse XML"
  SenderRecipient,
  Size,         // MessageSizeSmaller, MessageSize in bytes
  Rfc822,       // Case bits 0..2
  Executable,   // CONTAIN path, low byte of MessageSize = type
  Dnsbl,        // DummyString
  SpamScore,    // MessageSizeSmaller, MessageSize = score x 100
  Probability,  // MessageSizeSmaller, MessageSize = percent
  Antivirus,    // Case bits 1..3
  TimeWindow,   // CONTAIN = EncodeTimeWindow
};

struct ConditionKind {
  std::string_view text;  // description line: "<a>%s</a>" marks the value link
  std::uint8_t expression;
  std::uint8_t header_type;
  ConditionValue value;
  std::string_view placeholder;  // the check list's stand-in for %s ("" when none)
};

inline constexpr std::size_t kConditionKindCount = 34;
extern const std::array<ConditionKind, kConditionKindCount> kConditionKinds;

// Index of the kind a stored condition shows as: family 0 by HEADERTYPE,
// the others by EXPRESSION; 0 for combinations the console does not write.
std::size_t ConditionKindOf(const ContentConditionRecord& condition);
// A new condition of kind `kind` (< kConditionKindCount): NewContentCondition
// with the kind's EXPRESSION and HEADERTYPE; the RFC822 kind starts with
// Case 7.
ContentConditionRecord NewConditionOfKind(std::size_t kind, bool and_join);

struct ContentOperator {
  std::string_view text;
  std::uint8_t code;
  std::uint8_t negated;
};
inline constexpr std::size_t kContentOperatorCount = 7;
extern const std::array<ContentOperator, kContentOperatorCount> kContentOperators;
// The operator of a ContainType code and whether it is the negated twin;
// nothing for a code no operator has.
struct OperatorChoice {
  std::size_t index;
  bool negated;
};
std::optional<OperatorChoice> OperatorOf(std::uint8_t code);

inline constexpr std::size_t kFilterActionCount = 16;
struct FilterAction {
  std::string_view text;         // description line with "<a>%s</a>"
  std::string_view placeholder;  // the check list's stand-in for %s ("" when none)
};
extern const std::array<FilterAction, kFilterActionCount> kFilterActions;

// Whether action `action` is on for the record and its action block.
bool ActionOn(std::size_t action, const ContentFilterRecord& record,
              const ContentActionBlock& block);
// Turns action `action` on or off: the fields the action stands for. Turning
// an action-file action on also sets HasActionFile, which stays set when it
// is turned off again.
void SetActionOn(std::size_t action, bool on, ContentFilterRecord& record,
                 ContentActionBlock& block);

// The check list's text: link marks removed, %s replaced by the placeholder.
std::string CheckListText(std::string_view text, std::string_view placeholder);

}  // namespace corvanta
