// The editor's text buffer against a plain string doing the same edits: the
// text, the line index and positions stay right wherever the gap moves.
// Find in its text: directions, case, whole words and Windows-1252 letters.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "accounts/text_buffer.h"
#include "accounts/text_find.h"

namespace corvanta::testing {
namespace {

// The lines of `text` as the buffer should index them.
void ExpectSameLines(const TextBuffer& buffer, const std::string& text) {
  ASSERT_EQ(buffer.Size(), text.size());
  ASSERT_EQ(buffer.Text(), text);
  std::size_t line = 0;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    ASSERT_EQ(buffer.LineStart(line), start) << line;
    ASSERT_EQ(buffer.LineEnd(line), end) << line;
    ASSERT_EQ(buffer.LineOf(start), line);
    ASSERT_EQ(buffer.LineOf(end), line);
    if (end == text.size()) break;
    start = end + 1;
    ++line;
  }
  EXPECT_EQ(buffer.LineCount(), line + 1);
}

TEST(TextBufferTest, RandomEditsMatchAPlainString) {
  std::mt19937 random(20);
  std::string model = "first\nsecond\n\nfourth";
  TextBuffer buffer(model);
  ExpectSameLines(buffer, model);
  const std::string pieces[] = {"x", "\n", "ab\ncd", "\n\n", "line\n", std::string(5000, 'z')};
  for (int step = 0; step < 2000; ++step) {
    const std::size_t at = random() % (model.size() + 1);
    if (random() % 3 == 0 && !model.empty()) {
      const std::size_t to = std::min(model.size(), at + random() % 40);
      buffer.Remove(at, to);
      model.erase(at, to - at);
    } else {
      const std::string& piece = pieces[random() % std::size(pieces)];
      buffer.Insert(at, piece);
      model.insert(at, piece);
    }
    if (step % 97 == 0) {
      ASSERT_NO_FATAL_FAILURE(ExpectSameLines(buffer, model)) << step;
    }
    const std::size_t from = random() % (model.size() + 1);
    ASSERT_EQ(buffer.Text(from, from + 30), model.substr(from, 30));
  }
  ExpectSameLines(buffer, model);
  EXPECT_EQ(buffer.View(), model);
  buffer.Remove(0, buffer.Size());
  ExpectSameLines(buffer, "");
}

TEST(TextBufferTest, ALargeTextIsIndexedAsFarAsAsked) {
  std::string text;
  for (int i = 0; text.size() < (9u << 20); ++i) text += "line " + std::to_string(i) + "\n";
  text += "last";
  TextBuffer buffer(text);
  EXPECT_EQ(buffer.LineEnd(2), text.find('\n', text.find('\n', text.find('\n') + 1) + 1));
  EXPECT_FALSE(buffer.Indexed());
  const std::size_t lines =
      static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  const std::size_t estimate = buffer.EstimatedLineCount();
  EXPECT_GT(estimate, lines * 9 / 10);
  EXPECT_LT(estimate, lines * 11 / 10);
  // A position far on, and the text read, need no more than that.
  EXPECT_EQ(buffer.Text(text.size() - 4, text.size()), "last");
  const std::size_t middle = text.size() / 2;
  const std::size_t line = buffer.LineOf(middle);
  EXPECT_LE(buffer.LineStart(line), middle);
  EXPECT_GE(buffer.LineEnd(line), middle);
  // An edit completes the index, which then follows the edits.
  buffer.Insert(middle, "\n");
  text.insert(middle, "\n");
  EXPECT_TRUE(buffer.Indexed());
  EXPECT_EQ(buffer.LineCount(), lines + 1);
  EXPECT_EQ(buffer.LineStart(lines), text.size() - 4);
  EXPECT_EQ(buffer.LineOf(middle + 1), line + 1);
  std::size_t longest = 0;
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    longest = std::max(longest, end - start);
    start = end + 1;
  }
  EXPECT_EQ(buffer.LongestLine(), longest);
}

TEST(TextBufferTest, LongestLineGrowsWithInsertions) {
  TextBuffer buffer(std::string("ab\nabcd\n"));
  EXPECT_EQ(buffer.LongestLine(), 0u);  // nothing indexed yet
  EXPECT_EQ(buffer.LineCount(), 3u);
  EXPECT_EQ(buffer.LongestLine(), 4u);
  buffer.Insert(1, "123");
  EXPECT_EQ(buffer.LongestLine(), 5u);
  buffer.Insert(buffer.Size(), "1234567");
  EXPECT_EQ(buffer.LongestLine(), 7u);
}

TEST(TextFindTest, DirectionsCaseAndWholeWords) {
  const std::string text =
      "word Word sword word\n\xC9t\xE9 \xE9T\xC9 \x8A"
      "a";
  struct Case {
    TextFind find;
    std::size_t selection_start, selection_end, found;
  };
  const std::size_t none = std::string_view::npos;
  const Case cases[] = {
      {{"word", false, true, true}, 0, 0, 0},
      {{"word", false, true, true}, 0, 4, 11},     // from the selection's end: "sword"
      {{"word", true, true, true}, 0, 4, 16},      // whole words only
      {{"word", false, false, true}, 0, 4, 5},     // any case
      {{"word", false, true, false}, 16, 20, 11},  // up: ends before the selection
      {{"word", false, true, false}, 14, 14, 0},   // "sword" would end after the start
      {{"word", true, true, false}, 16, 16, 0},
      {{"WORD", false, true, true}, 0, 0, none},
      {{"\xE9t\xE9", false, false, true}, 0, 0, 21},  // accented letters fold
      {{"\xE9t\xE9", false, true, true}, 0, 0, none},
      {{"\x9A"
        "A",
        false, false, false},
       31,
       31,
       29},                                    // S with caron folds
      {{"t", true, false, true}, 0, 0, none},  // inside words of accented letters
      {{"", false, false, true}, 0, 0, none},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindText(text, c.find, c.selection_start, c.selection_end), c.found)
        << c.find.pattern << " " << c.selection_start;
}

}  // namespace
}  // namespace corvanta::testing
