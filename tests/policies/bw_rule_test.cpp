// The black and white list line grammar: every rule form read from its
// line and written back to the same line; lines that only read (other
// spellings) and lines the reader cannot classify.
#include <gtest/gtest.h>

#include "policies/bwlist/bw_rule.h"

namespace corvanta::bwlist {
namespace {

// One canonical line and the entry it reads to; item, text, operator and flags are compared only
// for the kinds that carry them.
struct FormCase {
  std::string line;
  EntryKind kind;
  // The table gives -1 where the line has no "n:" action prefix.
  int action;
  // The text inside "n(...)" before the colon, kept as written, percent escapes included.
  std::optional<std::string> parameters;
  Item item;
  Operator op;
  // In the table's lines "!" sets negated, "$" sets case_sensitive and "#" sets parse_xml.
  bool negated, case_sensitive, parse_xml;
  std::string text;
};

using K = EntryKind;
using I = Item;
using O = Operator;

// Canonical lines: reading gives the entry, writing the entry gives the line.
const FormCase kForms[] = {
    {"0", K::DefaultAction, 0, {}, I::All, O::Contains, false, false, false, ""},
    {"4", K::DefaultAction, 4, {}, I::All, O::Contains, false, false, false, ""},
    {"10.0.0.1", K::Plain, -1, {}, I::Plain, O::Contains, false, false, false, "10.0.0.1"},
    {"1:spam.example", K::Plain, 1, {}, I::Plain, O::Contains, false, false, false, "spam.example"},
    {"BBBBB~x", K::Plain, -1, {}, I::Plain, O::Contains, false, false, false, "BBBBB~x"},
    {"0:*~", K::Structured, 0, {}, I::All, O::Contains, false, false, false, ""},
    {"1:I=10.0.0.1", K::Structured, 1, {}, I::IpAddress, O::Is, false, false, false, "10.0.0.1"},
    {"B$!~x", K::Structured, -1, {}, I::Body, O::Contains, true, true, false, "x"},
    {"2:B#^lot+ery", K::Structured, 2, {}, I::Body, O::RegEx, false, false, true, "lot+ery"},
    {"~X-Tag",
     K::Structured,
     -1,
     {},
     I::SpecifiedHeader,
     O::Contains,
     false,
     false,
     false,
     "X-Tag"},
    {"Y{Subject: win",
     K::Structured,
     -1,
     {},
     I::AnyHeader,
     O::StartsWith,
     false,
     false,
     false,
     "Subject: win"},
    {"A}.exe", K::Structured, -1, {}, I::Attachment, O::EndsWith, false, false, false, ".exe"},
    {"G=100000", K::Structured, -1, {}, I::SizeGreater, O::Is, false, false, false, "100000"},
    {"L=10", K::Structured, -1, {}, I::SizeLower, O::Is, false, false, false, "10"},
    {"3:M~", K::Structured, 3, {}, I::Spam, O::Contains, false, false, false, ""},
    {"S!&senders.txt",
     K::Structured,
     -1,
     {},
     I::SmtpSender,
     O::FileContains,
     true,
     false,
     false,
     "senders.txt"},
    {"R~a@b;c@d",
     K::Structured,
     -1,
     {},
     I::SmtpRecipient,
     O::Contains,
     false,
     false,
     false,
     "a@b;c@d"},
    {"T~", K::Structured, -1, {}, I::SmtpAuth, O::Contains, false, false, false, ""},
    {"P}.dyn.example",
     K::Structured,
     -1,
     {},
     I::ReverseName,
     O::EndsWith,
     false,
     false,
     false,
     ".dyn.example"},
    {"4(C,M=Hello%2C%20world,F=boss@example.com):B~x", K::Structured, 4,
     "C,M=Hello%2C%20world,F=boss@example.com", I::Body, O::Contains, false, false, false, "x"},
    {"4(B,R=1):x@y", K::Plain, 4, "B,R=1", I::Plain, O::Contains, false, false, false, "x@y"},
    // Comment markers in values are escaped and come back as typed.
    {"B~a##b", K::Structured, -1, {}, I::Body, O::Contains, false, false, false, "a#b"},
    {"~x/// / y",
     K::Structured,
     -1,
     {},
     I::SpecifiedHeader,
     O::Contains,
     false,
     false,
     false,
     "x// y"},
};

TEST(BWRuleGrammar, EveryFormReadsAndWritesBack) {
  for (const FormCase& c : kForms) {
    SCOPED_TRACE(c.line);
    const Entry entry = ParseLine(c.line);
    EXPECT_EQ(entry.kind, c.kind);
    EXPECT_EQ(entry.action, c.action);
    EXPECT_EQ(entry.parameters, c.parameters);
    // A default-action line is only a number, so it has no item or text to compare.
    if (c.kind != K::DefaultAction) {
      EXPECT_EQ(entry.item, c.item);
      EXPECT_EQ(entry.text, c.text);
    }
    // Only structured entries have an operator and flags; plain lines such as a bare address keep
    // the defaults.
    if (c.kind == K::Structured) {
      EXPECT_EQ(entry.op, c.op);
      EXPECT_EQ(entry.negated, c.negated);
      EXPECT_EQ(entry.case_sensitive, c.case_sensitive);
      EXPECT_EQ(entry.parse_xml, c.parse_xml);
    }
    // Writing the entry back must reproduce the line exactly, including the "##" and "///" escapes
    // for comment markers.
    EXPECT_EQ(WriteLine(entry), c.line);
  }
}

// These lines parse, but writing them back gives the canonical spelling rather than the input.
TEST(BWRuleGrammar, OtherSpellingsReadToTheCanonicalLine) {
  const std::pair<std::string, std::string> cases[] = {
      {"  1:I=10.0.0.1  ", "1:I=10.0.0.1"},  // surrounding blanks
      {"H~X-Tag", "~X-Tag"},                 // "H" is the specified header too
      {"!$B~x", "B$!~x"},                    // flags in any order
      {"BX~x", "B~x"},                       // other characters are skipped
      {"B~  x  ", "B~x"},                    // the text is trimmed
      {"B~x # note", "B~x"},                 // a comment ends the value
  };
  for (const auto& [line, canonical] : cases) {
    SCOPED_TRACE(line);
    EXPECT_EQ(WriteLine(ParseLine(line)), canonical);
  }
}

TEST(BWRuleGrammar, UnclassifiableLinesAreRaw) {
  // Each line breaks the grammar in a different way, among them an unclosed parameter list and
  // parameters with no ":" after them.
  for (const std::string line : {"$abcdef", "4(C,F=x", "1(C,F=x)B~y", "!!!!!~x"}) {
    SCOPED_TRACE(line);
    const Entry entry = ParseLine(line);
    EXPECT_EQ(entry.kind, K::Raw);
    // Describe is given the line with blanks around it and must show it trimmed, since a raw entry
    // has no parsed text of its own.
    const Columns columns = Describe(entry, "  " + line + " ");
    EXPECT_EQ(columns.text, line);  // shown as the line itself
  }
}

// Describe gives the list view's three columns: the item name, the function and the text. A
// default action shows its number as the text, and a plain line has no function.
TEST(BWRuleGrammar, ListColumns) {
  struct {
    std::string line;
    Columns columns;
  } const cases[] = {
      {"2", {"Default Action For Items Below", "", "2"}},
      {"1:x@y", {"IP / Domain / Email", "", "x@y"}},
      {"B~lottery", {"Body", "Contains String", "lottery"}},
      {"G!=5", {"Size greater", "Is String NOT", "5"}},
  };
  for (const auto& c : cases) {
    const Columns got = Describe(ParseLine(c.line), c.line);
    EXPECT_EQ(got.item, c.columns.item) << c.line;
    EXPECT_EQ(got.function, c.columns.function) << c.line;
    EXPECT_EQ(got.text, c.columns.text) << c.line;
  }
  // Info looks up the operator's table entry; only its code for the negated form is checked here.
  EXPECT_EQ(Info(ParseLine("B$!~x").op).negated_code, 9);
}

TEST(BWRuleForward, ParametersReadAndWrite) {
  // The fields are instant, message and address, in that order.
  Forward forward{false, "  Hello, world ", "boss@example.com"};
  // The message is trimmed and then percent-encoded, so its comma and space cannot split the
  // parameter list. "C" leads, "M=" holds the message and "F=" the address.
  EXPECT_EQ(WriteForward(forward), "C,M=Hello%2C%20world,F=boss@example.com");
  forward.instant = true;
  forward.message.clear();
  // An instant forward writes "I", and an empty message is left out entirely.
  EXPECT_EQ(WriteForward(forward), "C,I,F=boss@example.com");

  // Keys are read without regard to case, and "+" in the message decodes to a space.
  const std::optional<Forward> read = ParseForward("c,m=a+b%0D%0Ac,I,f=x@y");
  ASSERT_TRUE(read);
  EXPECT_TRUE(read->instant);
  EXPECT_EQ(read->message, "a b\r\nc");
  EXPECT_EQ(read->address, "x@y");
  // Not an editable forward: a "B"/"R" entry, or fewer than two forward entries.
  EXPECT_FALSE(ParseForward("C,F=x,R=1"));
  EXPECT_FALSE(ParseForward("F=x"));
}

TEST(BWRuleForward, AddressesThatWouldBreakTheListAreRefused) {
  // A comma would split the parameters and a ")" would end them early, so such addresses make
  // WriteForward return nothing.
  EXPECT_FALSE(WriteForward({false, "", "a@b,c@d"}));
  EXPECT_FALSE(WriteForward({false, "", "a@b)"}));
  // A "#" is escaped and reads back.
  const std::optional<std::string> written = WriteForward({false, "", "a#1@b"});
  ASSERT_TRUE(written);
  // The escaped "#" does not start a comment when read back, so the address comes back as typed.
  EXPECT_EQ(ParseForward(*written)->address, "a#1@b");
}

TEST(BWRulePercent, EncodingKeepsOnlySafeBytes) {
  // Only letters, digits and "-", ".", "/" and "_" are kept; comma, space, CR/LF and high bytes
  // are escaped in upper-case hex.
  EXPECT_EQ(PercentEncode("a-b./_Z9 ,\r\n\xE9"), "a-b./_Z9%20%2C%0D%0A%E9");
  EXPECT_EQ(PercentDecode("a-b./_Z9%20%2C%0D%0A%E9"), "a-b./_Z9 ,\r\n\xE9");
  // A "%" without two hexadecimal digits stays.
  EXPECT_EQ(PercentDecode("100%+%4"), "100% %4");
}

}  // namespace
}  // namespace corvanta::bwlist
