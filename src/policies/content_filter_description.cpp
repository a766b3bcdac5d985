/*
 * Builds the filter editor's description lines from a filter record and its content. Each
 * condition becomes a line: a join link for all but the first, opening brackets and "! ", its
 * kind's template split around the value link, then closing brackets. Unless `conditions_only` is
 * set, each action that ActionOn reports as on then gets a line, joined by "and". Templates come
 * from kConditionKinds and kFilterActions. AddTemplate turns the "<a>…</a>" mark into one link
 * part, whose target and index tell the editor what clicking it edits.
 */
#include "policies/content_filter_description.h"

#include <cstdio>

#include "policies/content_filter_vocabulary.h"

namespace corvanta {
namespace {

namespace f = content_filter;
namespace c = content_condition;
namespace a = content_action;

// A value of exactly kDescriptionValueLength (32) characters is kept whole. A 40-character one
// becomes its first 32 characters plus " ...", 36 in all.
std::string Cut(std::string text) {
  if (text.size() <= kDescriptionValueLength) return text;
  return text.substr(0, kDescriptionValueLength) + " ...";
}

// Only an empty string takes the fallback; a string of spaces is kept as it is.
std::string OrDefault(std::string text, std::string_view fallback) {
  return text.empty() ? std::string(fallback) : text;
}

// Splits `text` at "<a>%s</a>" (or the link marks around a fixed word) into
// plain parts and one link part.
void AddTemplate(DescriptionLine& line, std::string_view text, const std::string& value,
                 DescriptionTarget target, std::size_t index) {
  const std::size_t open = text.find("<a>");
  const std::size_t close = text.find("</a>");
  // Without both marks, or with "</a>" before "<a>", the whole text becomes one plain part and no
  // link is made, as for "Strip all attachments".
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
    line.parts.push_back({std::string(text)});
    return;
  }
  // 3 is the length of "<a>". For "Forward to <a>%s</a>" the inner text is "%s", and the three
  // parts become "Forward to ", the cut value and "".
  std::string_view inner = text.substr(open + 3, close - open - 3);
  line.parts.push_back({std::string(text.substr(0, open))});
  // A fixed word between the marks, as in "Mark as <a>Spam/Genuine</a>", becomes the link text
  // itself, and `value` is not used.
  line.parts.push_back({inner == "%s" ? Cut(value) : std::string(inner), target, index});
  // 4 skips "</a>". The trailing plain part is pushed even when empty, so every templated line
  // ends with three parts.
  line.parts.push_back({std::string(text.substr(close + 4))});
}

// The Size, Probability and SpamScore values all take their direction from the MessageSizeSmaller
// flag.
std::string Comparison(const ContentConditionRecord& condition) {
  return condition.Get(c::MessageSizeSmaller) ? "<" : ">";
}

}  // namespace

// The value type comes from the kind the condition shows as. A record whose EXPRESSION/HEADERTYPE
// pair matches no kind is described as kind 0.
std::string ConditionValueText(const ContentConditionRecord& condition) {
  const ConditionKind& kind = kConditionKinds[ConditionKindOf(condition)];
  // MessageSize carries the number for three value types: bytes for Size, percent for Probability
  // and score times 100 for SpamScore.
  const std::int32_t size = condition.Get(c::MessageSize);
  switch (kind.value) {
    case ConditionValue::None:
      return {};
    case ConditionValue::String:
    case ConditionValue::StringXml: {
      const std::string contain = condition.Get(c::Contain);
      // An empty or all-space CONTAIN shows "some words", so the link still has visible text.
      return contain.find_first_not_of(' ') == std::string::npos ? "some words" : contain;
    }
    case ConditionValue::Antivirus:
      return "Antivirus";
    case ConditionValue::Size:
      // Integer division: 5000 bytes with MessageSizeSmaller set gives "< 4 kB". Anything under
      // 1024 bytes shows as 0 kB.
      return Comparison(condition) + " " + std::to_string(size / 1024) + " kB";
    case ConditionValue::Executable:
      return OrDefault(condition.Get(c::Contain), "application");
    case ConditionValue::Dnsbl:
      return OrDefault(condition.Get(c::DummyString), "server");
    case ConditionValue::SenderRecipient:
      return "local/remote";
    case ConditionValue::Rfc822:
      return "RFC822";
    case ConditionValue::Probability:
      return Comparison(condition) + " " + std::to_string(size) + " %";
    case ConditionValue::SpamScore: {
      char text[32];
      // A stored 525 prints as "5.25"; with MessageSizeSmaller clear the text is "> 5.25".
      std::snprintf(text, sizeof text, "%.2f", size / 100.0);
      return Comparison(condition) + " " + text;
    }
    case ConditionValue::TimeWindow:
      return "criteria";
  }
  // Reached only when kind.value holds a value outside the enumerators.
  return {};
}

std::vector<DescriptionLine> DescribeFilter(const ContentFilterRecord& record,
                                            const FilterContent& content, bool conditions_only) {
  // Condition lines carry their position as index. Action lines carry their row in kFilterActions,
  // so the indexes skip any actions that are off.
  std::vector<DescriptionLine> lines;
  for (std::size_t i = 0; i < content.conditions.size(); ++i) {
    const ContentConditionRecord& condition = content.conditions[i];
    DescriptionLine line{true, i, {}};
    // The first condition has no join link. Later ones show their own record's And flag as "and"
    // or "or".
    if (i > 0) {
      line.parts.push_back({"    "});
      line.parts.push_back({condition.Get(c::And) ? "and" : "or", DescriptionTarget::Join, i});
      line.parts.push_back({" "});
    }
    // BracketsLeft is a count: 2 gives "((". The prefix part is pushed even when empty.
    std::string prefix(condition.Get(c::BracketsLeft), '(');
    if (condition.Get(c::LogicalNot)) prefix += "! ";
    line.parts.push_back({prefix});
    AddTemplate(line, kConditionKinds[ConditionKindOf(condition)].text,
                ConditionValueText(condition), DescriptionTarget::ConditionValue, i);
    line.parts.push_back({std::string(condition.Get(c::BracketsRight), ')')});
    lines.push_back(std::move(line));
  }
  if (conditions_only) return lines;
  const ContentActionBlock& b = content.action.block;
  // Only actions that are on count, so the "and" join goes before every shown action line except
  // the first.
  bool first = true;
  for (std::size_t action = 0; action < kFilterActionCount; ++action) {
    if (!ActionOn(action, record, b)) continue;
    DescriptionLine line{false, action, {}};
    if (!first) {
      line.parts.push_back({"    "});
      line.parts.push_back({"and", DescriptionTarget::Join, action});
      line.parts.push_back({" "});
    }
    first = false;
    std::string value;
    switch (action) {
      case 0:
        // Reject wins over Accept, and Accept over Delete. "Delete" is also the text when none of
        // the three is set, but ActionOn then leaves action 0 out.
        value = record.Get(f::Reject) ? "Reject" : record.Get(f::Accept) ? "Accept" : "Delete";
        break;
      case 2: {
        const std::string forward = record.Get(f::Forward);
        // SetActionOn turns forwarding on by storing ";", so that exact value is shown with the
        // placeholder text.
        value = forward == ";" ? "email address" : forward;
        break;
      }
      case 3:
        value = OrDefault(b.Get(a::CopyMessageTo), "email address");
        break;
      case 4:
      case 5:
        value = "message";
        break;
      case 6:
        value = OrDefault(record.Get(f::ExecuteFilter), "application");
        break;
      case 7:
        value = "header";
        break;
      case 8:
        value = "header/footer";
        break;
      case 10:
        value = OrDefault(b.Get(a::ExtractTo), "directory");
        break;
      case 11:
        value = OrDefault(b.Get(a::AppendText), "text");
        break;
      case 12:
        value = OrDefault(record.Get(f::SmtpResponse), "text");
        break;
      // Actions whose template has no "%s" get an empty value, which AddTemplate does not use.
      default:
        break;
    }
    AddTemplate(line, kFilterActions[action].text, value, DescriptionTarget::ActionValue, action);
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace corvanta
