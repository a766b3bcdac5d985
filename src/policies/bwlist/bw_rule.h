#pragma once
// The line grammar of a black and white list ("filter.dat") and of the
// conditions of an IMAP rules file ("rules.dat").
//
// A list line is one of:
//   - a default-action line: one digit "0".."4";
//   - a plain rule: [action prefix] IP address, domain or e-mail address;
//   - a structured rule: [action prefix] condition prefix, operator, text.
// The action prefix is a digit and ":", or a digit, "(" parameters ")" and
// ":". A structured rule has one of "!#$&=^{}~" among the first four
// characters after the action prefix; its first five characters are read
// until an operator character (item letter, "$" case sensitive, "#" parse
// XML, "!" negate; other characters skipped).
//
// A line the reader cannot classify (an unclosed parameter list, flags
// without an operator) is a Raw entry: it is shown as it is and written
// back as it is.
//
// Values (the text to compare, a plain rule's text, the forward address)
// are written with the comment markers escaped (EscapeCommentMarkers), and
// read back through StripComments, so a "#" or "// " in them survives.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace corvanta::bwlist {

enum class EntryKind { DefaultAction, Plain, Structured, Raw };

// The items of a structured rule, in the order of the item dialog's list;
// Plain is the dialog's "IP / Sender / Recipient".
enum class Item {
  All,
  AnyHeader,
  SpecifiedHeader,
  Body,
  Attachment,
  SizeGreater,
  SizeLower,
  Spam,
  IpAddress,
  SmtpSender,
  SmtpRecipient,
  SmtpAuth,
  ReverseName,
  Plain,
};
inline constexpr int kItemCount = 14;

// The operators, in the order of the dialog's list.
enum class Operator { Contains, RegEx, StartsWith, EndsWith, Is, FileContains };
inline constexpr int kOperatorCount = 6;

// The dialog's actions; the digit is min(index, 4).
enum class Action { Reject, Accept, Delete, MarkAsSpam, ForwardEmail, ForwardIm };
inline constexpr int kActionCount = 6;

struct ItemInfo {
  char letter;             // 0: none ("Specified Header")
  std::string_view name;   // the item dialog's name
  std::string_view shown;  // the list's name
  int code;                // HEADERTYPE of the content filter conditions (-1: plain rule)
};
const ItemInfo& Info(Item item);

struct OperatorInfo {
  char character;
  std::string_view name;   // the dialog's name
  std::string_view shown;  // the list's name
  int code;                // ContentOperator; code + negated_offset when negated
  int negated_code;
};
const OperatorInfo& Info(Operator op);

std::string_view ActionName(Action action);

// A forward action's parameters as the dialog edits them.
struct Forward {
  bool instant = false;  // "I": as an instant message
  std::string message;   // "M=", decoded
  std::string address;   // "F=", unescaped
};

// One line, read.
struct Entry {
  EntryKind kind = EntryKind::Raw;
  // DefaultAction: the digit. Rules: the prefix's digit, or -1 when the rule
  // takes the default action in force.
  int action = -1;
  // The prefix's "(...)" contents as written; nothing without parentheses.
  std::optional<std::string> parameters;
  Item item = Item::All;
  Operator op = Operator::Contains;
  bool negated = false;
  bool case_sensitive = false;
  bool parse_xml = false;
  std::string text;  // the text to compare or the plain rule's text, unescaped
};

// Reads one line (trimmed first).
Entry ParseLine(std::string_view line);
// The line of an entry read from a canonical line (and of every entry the
// dialog builds). Raw entries are written by their caller from the line.
std::string WriteLine(const Entry& entry);

// A structured condition (no action prefix): the prefix letters and flags,
// the operator, the text. Shared with the IMAP rules. Nothing when the text
// has no operator character among its first five characters.
struct Condition {
  Item item = Item::SpecifiedHeader;
  Operator op = Operator::Contains;
  bool negated = false;
  bool case_sensitive = false;
  bool parse_xml = false;
  std::string text;
};
std::optional<Condition> ParseCondition(std::string_view text);
std::string WriteCondition(const Condition& condition);

// The forward parameters: a Forward when they describe one the dialog can
// edit ("C"/"F" entries at least twice, no "B"/"R"), else nothing.
std::optional<Forward> ParseForward(std::string_view parameters);
// "C,M=...,I,F=..."; nothing when the address holds "," or ")" (it would
// end the entry or the list).
std::optional<std::string> WriteForward(const Forward& forward);

std::string PercentEncode(std::string_view text);
std::string PercentDecode(std::string_view text);

// The three columns of the list.
struct Columns {
  std::string item, function, text;
};
// `line` is the line as stored (used for Raw entries).
Columns Describe(const Entry& entry, std::string_view line);

}  // namespace corvanta::bwlist
