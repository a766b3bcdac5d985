/*
 * Holds the tables of condition kinds, string operators and actions, and the functions that map
 * stored record fields to and from those tables. ConditionKindOf and NewConditionOfKind go between
 * a condition's EXPRESSION/HEADERTYPE pair and its row in kConditionKinds. OperatorOf maps a
 * ContainType code to an operator row and a negation flag. ActionOn and SetActionOn read and write
 * the record or action-block fields behind each action. The action index used by BlockFlag,
 * RecordFlag and their switches is the row in kFilterActions, so the table and the switches must
 * keep the same order.
 */
#include "policies/content_filter_vocabulary.h"

#include <string>

namespace corvanta {

using V = ConditionValue;

// clang-format off
const std::array<ConditionKind, kConditionKindCount> kConditionKinds = {{
  {"Where From: message header matches <a>%s</a>", 0, 0, V::String, "some words"},
  {"Where To: message header matches <a>%s</a>", 0, 1, V::String, "some words"},
  {"Where Subject: message header matches <a>%s</a>", 0, 2, V::String, "some words"},
  {"Where Cc: message header matches <a>%s</a>", 0, 3, V::String, "some words"},
  {"Where Reply-To: message header matches <a>%s</a>", 0, 7, V::String, "some words"},
  {"Where Bcc: message header matches <a>%s</a>", 0, 4, V::String, "some words"},
  {"Where Date: message header matches <a>%s</a>", 0, 5, V::String, "some words"},
  {"Where Attachment name matches <a>%s</a>", 0, 8, V::String, "some words"},
  {"Strip Attachment where attachment name matches <a>%s</a>", 0, 17, V::String, "some words"},
  {"Rename Attachment where attachment name matches <a>%s</a>", 0, 18, V::String, "some words"},
  {"Where Message contains attachment", 0, 14, V::None, ""},
  {"Where Message charset matches <a>%s</a>", 0, 22, V::String, "some words"},
  {"Where Sender matches <a>%s</a>", 0, 10, V::String, "some words"},
  {"Where Recipient matches <a>%s</a>", 0, 9, V::String, "some words"},
  {"Where Sender/Recipient is <a>%s</a>", 6, 0, V::SenderRecipient, "local/remote"},
  {"Where Message body matches <a>%s</a>", 0, 6, V::StringXml, "some words"},
  {"Where Whole message matches <a>%s</a>", 0, 13, V::StringXml, "some words"},
  {"Where Custom message header matches <a>%s</a>", 0, 11, V::String, "some words"},
  {"Where Any message header matches <a>%s</a>", 0, 12, V::String, "some words"},
  {"Where Remote Hostname matches <a>%s</a>", 0, 16, V::String, "some words"},
  {"Where Message is <a>%s</a>", 2, 0, V::Size, "size"},
  {"Where Message violates <a>%s</a>", 7, 0, V::Rfc822, "RFC822"},
  {"Where Condition is execution of <a>%s</a>", 4, 0, V::Executable, "application"},
  {"Where Remote IP address matches <a>%s</a>", 0, 15, V::String, "some words"},
  {"Where rDNS (PTR) matches <a>%s</a>", 0, 19, V::String, "some words"},
  {"Where Remote IP address is listed on DNSBL <a>%s</a>", 5, 0, V::Dnsbl, "server"},
  {"Where Remote IP address is local", 0, 28, V::None, ""},
  {"Where Spam engine detects spam", 0, 20, V::None, ""},
  {"Where SpamAssassin score is <a>%s</a>", 9, 0, V::SpamScore, "value"},
  {"Where Bayesian probability is <a>%s</a>", 8, 0, V::Probability, "percentage"},
  {"Where SMTP AUTH", 0, 23, V::None, ""},
  {"Where Scanned by <a>%s</a>", 0, 24, V::Antivirus, "Antivirus"},
  {"Where Local time meets <a>%s</a>", 10, 0, V::TimeWindow, "criteria"},
  {"All messages", 3, 0, V::None, ""},
}};

// Each row holds a plain code and its negated code. OperatorOf returns the first row in which
// either code matches.
const std::array<ContentOperator, kContentOperatorCount> kContentOperators = {{
  {"Contains List Of Strings (Separate with semi-colon)", 8, 9},
  {"Contains String", 4, 5},
  {"RegEx (Regular Expression)", 10, 11},
  {"Starts With String", 2, 6},
  {"Ends With String", 3, 7},
  {"Is String", 0, 1},
  {"Contains List Of Strings From File", 12, 13},
}};

// Row order is the action index used by ActionOn, SetActionOn and DescribeFilter.
const std::array<FilterAction, kFilterActionCount> kFilterActions = {{
  {"<a>%s</a> message", "Reject/Accept/Delete"},
  {"Do not process next content filters", ""},
  {"Forward to <a>%s</a>", "email address"},
  {"Copy to <a>%s</a>", "email address"},
  {"Respond with <a>%s</a>", "message"},
  {"Send <a>%s</a>", "message"},
  {"Execute <a>%s</a>", "application"},
  {"Edit message <a>%s</a>", "header"},
  {"Add <a>%s</a>", "header/footer"},
  {"Strip all attachments", ""},
  {"Extract all attachments to <a>%s</a>", "directory"},
  {"Add <a>%s</a> to a file", "text"},
  {"Respond with SMTP message <a>%s</a>", "text"},
  {"Fix RFC822 message violation", ""},
  {"Mark as <a>Spam/Genuine</a>", ""},
  {"Tarpit sender's IP address", ""},
}};
// clang-format on

std::size_t ConditionKindOf(const ContentConditionRecord& condition) {
  const std::uint8_t expression = condition.Get(content_condition::Expression);
  const std::uint8_t header = condition.Get(content_condition::HeaderType);
  // Family 0 (expression 0) also needs HEADERTYPE to match. Any other expression takes its first
  // row whatever HEADERTYPE holds. For example, expression 2 gives row 20, the size kind;
  // expression 0 with header type 12 gives row 18.
  for (std::size_t i = 0; i < kConditionKinds.size(); ++i) {
    const ConditionKind& kind = kConditionKinds[i];
    if (kind.expression != expression) continue;
    if (expression != 0 || kind.header_type == header) return i;
  }
  // An unmatched pair falls back to row 0, the From header kind.
  return 0;
}

ContentConditionRecord NewConditionOfKind(std::size_t kind, bool and_join) {
  ContentConditionRecord condition = NewContentCondition(and_join);
  // An out-of-range kind returns the plain new condition unchanged.
  if (kind >= kConditionKinds.size()) return condition;
  condition.Set(content_condition::Expression, kConditionKinds[kind].expression);
  condition.Set(content_condition::HeaderType, kConditionKinds[kind].header_type);
  if (kConditionKinds[kind].value == ConditionValue::Rfc822)
    condition.Set(content_condition::Case, std::uint8_t{7});
  return condition;
}

std::optional<OperatorChoice> OperatorOf(std::uint8_t code) {
  for (std::size_t i = 0; i < kContentOperators.size(); ++i) {
    // Within a row the plain code is tested first. Code 9 gives row 0 negated, and code 4 gives
    // row 1 plain.
    if (kContentOperators[i].code == code) return OperatorChoice{i, false};
    if (kContentOperators[i].negated == code) return OperatorChoice{i, true};
  }
  return std::nullopt;
}

namespace {

namespace f = content_filter;
namespace a = content_action;

// The action-block flag of an action-file action, or nothing.
std::optional<BoolField> BlockFlag(std::size_t action) {
  // Actions 3, 4, 5, 7, 8, 10 and 11 are stored as flags in the action block.
  switch (action) {
    case 3:
      return a::CopyMessage;
    case 4:
      return a::Respond;
    case 5:
      return a::SendMessage;
    case 7:
      return a::Header;
    case 8:
      return a::HeaderFooter;
    case 10:
      return a::Extract;
    case 11:
      return a::Append;
    default:
      return std::nullopt;
  }
}

// The record flag of a one-byte action, or nothing.
std::optional<BoolField> RecordFlag(std::size_t action) {
  // Actions 6, 9, 12, 13 and 15 are each stored as one record flag.
  switch (action) {
    case 6:
      return f::Execute;
    case 9:
      return f::StripAll;
    case 12:
      return f::SmtpResponseActive;
    case 13:
      return f::FixRfc822;
    case 15:
      return f::TarpitSender;
    default:
      return std::nullopt;
  }
}

}  // namespace

bool ActionOn(std::size_t action, const ContentFilterRecord& record,
              const ContentActionBlock& block) {
  // A block flag counts only while the record's HasActionFile is set. A block flag left on behind
  // a cleared HasActionFile reads as off.
  if (std::optional<BoolField> flag = BlockFlag(action))
    return record.Get(f::HasActionFile) && block.Get(*flag);
  if (std::optional<BoolField> flag = RecordFlag(action)) return record.Get(*flag);
  switch (action) {
    case 0:
      return record.Get(f::Reject) || record.Get(f::Accept) || record.Get(f::Delete);
    case 1:
      // Action 1 is on exactly when Stop is clear; SetActionOn writes the inverse to match.
      return !record.Get(f::Stop);
    case 2:
      // Any non-empty Forward counts as on, including the ";" that SetActionOn stores.
      return !record.Get(f::Forward).empty();
    case 14:
      return record.Get(f::MarkSpam) || record.Get(f::MarkGenuine);
    default:
      return false;
  }
}

void SetActionOn(std::size_t action, bool on, ContentFilterRecord& record,
                 ContentActionBlock& block) {
  if (std::optional<BoolField> flag = BlockFlag(action)) {
    block.Set(*flag, on);
    // Turning a block action off leaves HasActionFile as it is.
    if (on) record.Set(f::HasActionFile, true);
    return;
  }
  if (std::optional<BoolField> flag = RecordFlag(action)) {
    record.Set(*flag, on);
    return;
  }
  switch (action) {
    case 0:
      // Turning action 0 on sets Reject only. Turning it off clears all three flags, so ActionOn
      // then reports it off.
      record.Set(f::Reject, on);
      if (!on) {
        record.Set(f::Accept, false);
        record.Set(f::Delete, false);
      }
      break;
    case 1:
      record.Set(f::Stop, !on);
      break;
    case 2:
      // ";" means forwarding with no address yet, and DescribeFilter shows it as "email address".
      // "" turns forwarding off.
      record.Set(f::Forward, on ? ";" : "");
      break;
    case 14:
      if (!on) {
        record.Set(f::MarkSpam, false);
        record.Set(f::MarkGenuine, false);
      } else if (!record.Get(f::MarkSpam) && !record.Get(f::MarkGenuine)) {
        record.Set(f::MarkSpam, true);
      }
      break;
    default:
      break;
  }
}

// Scans one position at a time: "Forward to <a>%s</a>" with "email address" gives "Forward to
// email address". Every "%s" is replaced, and a lone "<" or "%" is copied as it is.
std::string CheckListText(std::string_view text, std::string_view placeholder) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    if (text.substr(i, 3) == "<a>") {
      i += 3;
    } else if (text.substr(i, 4) == "</a>") {
      i += 4;
    } else if (text.substr(i, 2) == "%s") {
      out += placeholder;
      i += 2;
    } else {
      out += text[i++];
    }
  }
  return out;
}

}  // namespace corvanta
