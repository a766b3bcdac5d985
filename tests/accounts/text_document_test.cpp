// List-file text: Windows-1252 bytes to the editor's text and back, line
// breaks CR LF on writing, LF-only lines read alike.

#include <gtest/gtest.h>

#include <string>

#include "accounts/text_document.h"

namespace corvanta::testing {
namespace {

TEST(TextDocumentTest, LinesAndLineBreaks) {
  struct Case {
    std::string file;
    std::string text;
    std::string written;
  };
  const Case cases[] = {
      {"", "", ""},
      {"a\r\nb\r\n", "a\nb", "a\r\nb\r\n"},
      {"a\nb\n", "a\nb", "a\r\nb\r\n"},
      {"a\r\nb", "a\nb", "a\r\nb\r\n"},
      {"a\r\n\r\n", "a\n", "a\r\n\r\n"},
      {"\r\n", "", ""},
      {"a\rb\r\n", "a\rb", "a\rb\r\n"},  // a bare CR is text
      {"x\r\n\r\ny\r\n", "x\n\ny", "x\r\n\r\ny\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeTextFile(c.file), c.text) << c.file;
    EXPECT_EQ(EncodeTextFile(c.text), c.written) << c.file;
  }
}

TEST(TextDocumentTest, EveryByteValueRoundTrips) {
  // One line holding every byte but the line breaks, then an edit of
  // another line: the first line's bytes come back unchanged.
  std::string line;
  for (int b = 0; b < 256; ++b)
    if (b != '\n' && b != '\r') line += static_cast<char>(b);
  const std::string file = line + "\r\nold\r\n";
  std::string text = DecodeTextFile(file);
  text.replace(text.rfind("old"), 3, "new");
  EXPECT_EQ(EncodeTextFile(text), line + "\r\nnew\r\n");
  // The undefined bytes and the 0x80-0x9F range in particular.
  const std::string high = "\x80\x81\x8d\x8f\x90\x9d\x9f\xff";
  EXPECT_EQ(EncodeTextFile(DecodeTextFile(high)), high + "\r\n");
}

TEST(TextDocumentTest, LargeTextsAreWrittenInPieces) {
  // Several pieces of output, each ending with a whole line break.
  std::string text;
  std::string file;
  for (int i = 0; i < 200000; ++i) {
    const std::string line = "line " + std::to_string(i);
    text += line + "\n";
    file += line + "\r\n";
  }
  text.pop_back();
  std::string written;
  int pieces = 0;
  EXPECT_TRUE(EncodeTextFile(text, [&](std::string_view piece) {
    EXPECT_TRUE(piece.ends_with("\r\n"));
    written += piece;
    return ++pieces < 100;
  }));
  EXPECT_GT(pieces, 1);
  EXPECT_EQ(written, file);
  EXPECT_EQ(DecodeTextFile(file), text);
  // A failing write stops the encoding.
  EXPECT_FALSE(EncodeTextFile(text, [](std::string_view) { return false; }));
}

}  // namespace
}  // namespace corvanta::testing
