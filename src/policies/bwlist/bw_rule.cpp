/*
 * Reads and writes single list lines: a lone digit is a default action, otherwise an optional
 * action prefix is followed by either a plain value or a condition of item letter, flags, operator
 * and value. The tables give each item, operator and action its characters and display names,
 * indexed by enum value. Forward parameters and percent coding serve the prefix's parameter part,
 * and Describe turns an entry into three display columns.
 */
#include "policies/bwlist/bw_rule.h"

#include <cctype>

#include "platform/ansi_text.h"
#include "store/text_conventions.h"

namespace corvanta::bwlist {
namespace {

// Info indexes this table by the Item value, so row order must follow the enum; a zero letter
// means the item writes no letter of its own.
constexpr std::array<ItemInfo, kItemCount> kItems{{
    {'*', "All", "All", 25},
    {'Y', "Any Header", "Any Header", 12},
    {0, "Specified Header", "Specified Header", 11},
    {'B', "Body", "Body", 6},
    {'A', "Attachment", "Attachment", 8},
    {'G', "Size Greater", "Size greater", 27},
    {'L', "Size Lower", "Size lower", 26},
    {'M', "Spam", "Spam", 20},
    {'I', "IP Address", "IP Address", 15},
    {'S', "SMTP Sender", "SMTP Sender", 10},
    {'R', "SMTP Recipient", "SMTP Recipient", 9},
    {'T', "SMTP AUTH", "SMTP AUTH", 23},
    {'P', "rDNS (PTR)", "rDNS (PTR)", 19},
    {0, "IP / Sender / Recipient", "IP / Domain / Email", -1},
}};

// Info indexes by the Operator value too; the first field is the character that ends a condition's
// flags on a line.
constexpr std::array<OperatorInfo, kOperatorCount> kOperators{{
    {'~', "Contains string (Separate with semi-colon)", "Contains String", 8, 9},
    {'^', "RegEx (Regular Expression)", "RegEx Matches", 10, 11},
    {'{', "Starts with string", "Starts With String", 2, 6},
    {'}', "Ends with string", "Ends With String", 3, 7},
    {'=', "Is string", "Is String", 0, 1},
    {'&', "Contains string from file", "File Contains String", 12, 13},
}};

constexpr std::array<std::string_view, kActionCount> kActions{
    "Reject", "Accept", "Delete", "Mark as spam", "Forward as email", "Forward as IM"};

// The flags "!", "#", "$" and every operator character; one of them in the first four characters
// after the prefix makes a line structured.
constexpr std::string_view kStructuredMarks = "!#$&=^{}~";

std::optional<Item> ItemOfLetter(char c) {
  // "H" is read as Specified Header although that row's letter is zero, and a zero byte never
  // matches the zero letters.
  if (c == 'H') return Item::SpecifiedHeader;
  if (c == 0) return std::nullopt;
  for (int i = 0; i < kItemCount; ++i)
    if (kItems[static_cast<std::size_t>(i)].letter == c) return static_cast<Item>(i);
  return std::nullopt;
}

std::optional<Operator> OperatorOf(char c) {
  for (int i = 0; i < kOperatorCount; ++i)
    if (kOperators[static_cast<std::size_t>(i)].character == c) return static_cast<Operator>(i);
  return std::nullopt;
}

bool IsActionDigit(char c) {
  return c >= '0' && c <= '4';
}

// A value as read: comment markers resolved, trimmed.
std::string ReadValue(std::string_view text) {
  // Trimming both before and after StripComments keeps outer blanks out of the value whatever
  // StripComments leaves.
  return Trim(StripComments(Trim(text)));
}

std::string Prefix(const Entry& entry) {
  // Example: action 4 with parameters "C,I,F=x" gives "4(C,I,F=x):"; action 1 without parameters
  // gives "1:".
  if (entry.action < 0) return {};
  std::string out(1, static_cast<char>('0' + entry.action));
  if (entry.parameters) out += "(" + *entry.parameters + ")";
  return out + ":";
}

}  // namespace

const ItemInfo& Info(Item item) {
  return kItems[static_cast<std::size_t>(item)];
}
const OperatorInfo& Info(Operator op) {
  return kOperators[static_cast<std::size_t>(op)];
}
std::string_view ActionName(Action action) {
  return kActions[static_cast<std::size_t>(action)];
}

std::optional<Condition> ParseCondition(std::string_view text) {
  Condition condition;
  // Only the first five characters are searched for an operator, and characters that are no flag,
  // item letter or operator are skipped. Example: "S$!~abc" gives item SMTP Sender,
  // case-sensitive, negated, Contains string and text "abc".
  const std::size_t limit = std::min<std::size_t>(5, text.size());
  for (std::size_t i = 0; i < limit; ++i) {
    const char c = text[i];
    if (std::optional<Operator> op = OperatorOf(c)) {
      condition.op = *op;
      condition.text = ReadValue(text.substr(i + 1));
      return condition;
    }
    if (c == '$') {
      condition.case_sensitive = true;
    } else if (c == '#') {
      condition.parse_xml = true;
    } else if (c == '!') {
      condition.negated = true;
    } else if (std::optional<Item> item = ItemOfLetter(c)) {
      condition.item = *item;
    }
  }
  return std::nullopt;
}

std::string WriteCondition(const Condition& condition) {
  std::string out;
  // Flags go out in the fixed order letter, "$", "#", "!", operator, so "S!$~x" reads back and is
  // written "S$!~x".
  if (const char letter = Info(condition.item).letter) out += letter;
  if (condition.case_sensitive) out += '$';
  if (condition.parse_xml) out += '#';
  if (condition.negated) out += '!';
  out += Info(condition.op).character;
  return out + EscapeCommentMarkers(condition.text);
}

Entry ParseLine(std::string_view raw) {
  const std::string line = Trim(raw);
  Entry entry;
  if (line.size() == 1 && IsActionDigit(line[0])) {
    entry.kind = EntryKind::DefaultAction;
    entry.action = line[0] - '0';
    return entry;
  }
  std::string_view rest = line;
  // Example: "1:abc" gives action 1 and rest "abc"; "4(C,F=x):S~y" gives action 4, parameters
  // "C,F=x" and rest "S~y", the ")" used being the first one after the "(".
  if (line.size() >= 2 && IsActionDigit(line[0]) && (line[1] == ':' || line[1] == '(')) {
    if (line[1] == ':') {
      rest.remove_prefix(2);
    } else {
      const std::size_t close = line.find(')', 2);
      // A digit and "(" without ")" and ":" looks like a prefix but is none.
      if (close == std::string::npos || close + 1 >= line.size() || line[close + 1] != ':')
        return entry;
      entry.parameters = line.substr(2, close - 2);
      rest.remove_prefix(close + 2);
    }
    entry.action = line[0] - '0';
  }
  // Example: rest "hello" has no mark in "hell" and is plain; "S~x" has "~" within four characters
  // and goes to ParseCondition.
  if (rest.substr(0, 4).find_first_of(kStructuredMarks) == std::string_view::npos) {
    entry.kind = EntryKind::Plain;
    entry.item = Item::Plain;
    entry.text = ReadValue(rest);
    return entry;
  }
  std::optional<Condition> condition = ParseCondition(rest);
  if (!condition) {
    // The prefix's action and parameters are cleared, so the entry carries nothing from it.
    entry.action = -1;
    entry.parameters.reset();
    return entry;  // flags without an operator: kept as raw text
  }
  entry.kind = EntryKind::Structured;
  entry.item = condition->item;
  entry.op = condition->op;
  entry.negated = condition->negated;
  entry.case_sensitive = condition->case_sensitive;
  entry.parse_xml = condition->parse_xml;
  entry.text = std::move(condition->text);
  return entry;
}

std::string WriteLine(const Entry& entry) {
  switch (entry.kind) {
    case EntryKind::DefaultAction:
      return std::string(1, static_cast<char>('0' + entry.action));
    case EntryKind::Plain:
      return Prefix(entry) + EscapeCommentMarkers(entry.text);
    case EntryKind::Structured:
      return Prefix(entry) + WriteCondition({entry.item, entry.op, entry.negated,
                                             entry.case_sensitive, entry.parse_xml, entry.text});
    // A Raw entry has no written form here and yields an empty string.
    case EntryKind::Raw:
      break;
  }
  return {};
}

std::optional<Forward> ParseForward(std::string_view parameters) {
  Forward forward;
  int forwards = 0;
  bool others = false;
  std::string_view rest = parameters;
  while (true) {
    const std::size_t comma = rest.find(',');
    const std::string_view part = rest.substr(0, comma);
    // Only the first character of each comma-separated part decides, in either case: "C" and "F"
    // count toward the two needed, "B" or "R" anywhere rejects the whole text, "I" sets instant.
    const char first =
        part.empty() ? 0 : static_cast<char>(std::toupper(static_cast<unsigned char>(part[0])));
    if (first == 'C' || first == 'F') ++forwards;
    if (first == 'B' || first == 'R') others = true;
    if (first == 'I') forward.instant = true;
    // Example: "C,M=Hi%20there,I,F=x" counts C and F, sets instant, decodes the message to "Hi
    // there" and reads the address "x".
    if (part.size() >= 2 && part[1] == '=') {
      if (first == 'M') forward.message = PercentDecode(part.substr(2));
      if (first == 'F') forward.address = ReadValue(part.substr(2));
    }
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  if (others || forwards < 2) return std::nullopt;
  return forward;
}

std::optional<std::string> WriteForward(const Forward& forward) {
  // A comma would split the address into parts and a ")" would end the parameters early in
  // ParseLine, so such an address has no written form.
  if (forward.address.find_first_of(",)") != std::string::npos) return std::nullopt;
  std::string out = "C";
  const std::string message = Trim(forward.message);
  // An empty trimmed message is left out; the output always holds "C" and "F=", so ParseForward
  // counts two and accepts it.
  if (!message.empty()) out += ",M=" + PercentEncode(message);
  if (forward.instant) out += ",I";
  return out + ",F=" + EscapeCommentMarkers(forward.address);
}

std::string PercentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Any other byte becomes "%" and two upper-case hex digits, so a space gives "%20" and "+"
    // gives "%2B", which keeps "+" from decoding to a space.
    const bool kept = (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
                      (byte >= 'a' && byte <= 'z') || c == '-' || c == '.' || c == '/' || c == '_';
    if (kept) {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

std::string PercentDecode(std::string_view text) {
  const auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A "%" not followed by two hex digits is kept as it stands: "100%" stays "100%".
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 &&
               hex(text[i + 2]) >= 0) {
      out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

Columns Describe(const Entry& entry, std::string_view line) {
  // A negated condition shows " NOT" after its operator's name, and a Raw entry shows its trimmed
  // original line.
  switch (entry.kind) {
    case EntryKind::DefaultAction:
      return {"Default Action For Items Below", "",
              std::string(1, static_cast<char>('0' + entry.action))};
    case EntryKind::Plain:
      return {std::string(Info(Item::Plain).shown), "", entry.text};
    case EntryKind::Structured: {
      std::string function(Info(entry.op).shown);
      if (entry.negated) function += " NOT";
      return {std::string(Info(entry.item).shown), function, entry.text};
    }
    case EntryKind::Raw:
      break;
  }
  return {"Unrecognised Line", "", Trim(line)};
}

}  // namespace corvanta::bwlist
