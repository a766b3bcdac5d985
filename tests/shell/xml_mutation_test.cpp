// Every single-bit change and every truncation of a valid language-file
// sample: the XML reader, the tag finder and the escaping give a clean result
// each time (run under the sanitizer build to catch out-of-bounds access).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "shell/xml/xml_escape.h"
#include "shell/xml/xml_object.h"
#include "shell/xml/xml_type.h"
#include "support/mutation.h"

namespace corvanta {
namespace {

constexpr char kSample[] =
    "<?xml version=\"1.0\"?>\r\n<!-- exported -->\r\n<APPLICATION>"
    "<FORMS><FORM ID='TConfigForm' CAPTION=\"Mail &amp; Server\">"
    "<ITEM ID='ApplyButton' CLASS='tbutton' CAPTION='&#65;pply' HINT='caf\xC3\xA9'/></FORM></FORMS>"
    "<STRINGS><ITEM ID='cdelete' VALUE='Sure?'/><ITEM ID='long'>line 1\r\nline 2 &lt;x&gt;</ITEM>"
    "</STRINGS></APPLICATION>\r\n";

std::size_t MaxDepth(const TXMLObject& node) {
  std::size_t deepest = 0;
  for (const auto& child : node.children()) deepest = std::max(deepest, 1 + MaxDepth(*child));
  return deepest;
}

// What every variant must satisfy.
void CheckVariant(std::string_view document) {
  TXMLObject root;
  root.Parse(document);
  ASSERT_LE(MaxDepth(root), TXMLObject::kMaxDepth);
  // Whatever was read serialises into a document that reads back the same.
  const std::string text = root.AsText(true);
  TXMLObject again;
  again.Parse(text);
  ASSERT_EQ(again.AsText(true), text) << document;

  // The tag finder always moves forward and ends.
  TXMLType finder;
  finder.OpenText(document);
  std::size_t last = 0;
  for (auto name = finder.FirstTagName(); name; name = finder.NextTagName()) {
    ASSERT_GT(finder.position, last);
    last = finder.position;
  }
  for (const char* tag : {"ITEM", "FORM", "STRINGS"}) {
    finder.position = 0;
    last = 0;
    while (finder.FindElement(tag, false, true)) {
      ASSERT_GT(finder.position, last);
      last = finder.position;
    }
    (void)finder.FindAll(tag, true, true, true);
  }

  ASSERT_EQ(UnescapeText(EscapeText(document)), document);
  (void)UnescapeText(document);
  (void)UnescapeText(document, true);
}

TEST(XmlMutation, TheSampleReadsAsExpected) {
  TXMLObject root;
  root.Parse(kSample);
  ASSERT_EQ(root.ChildCount(), 1u);
  const TXMLObject* item = root.Child(0).FindChild("FORMS")->Child(0).FindChild("ITEM");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetAttribute("CAPTION"), "Apply");
  EXPECT_EQ(item->GetAttribute("HINT"), "caf\xE9");
  EXPECT_EQ(root.Child(0).FindChild("STRINGS")->Child(1).GetText(), "line 1\r\nline 2 <x>");
  CheckVariant(kSample);
}

TEST(XmlMutation, EveryFlippedBitGivesACleanResult) {
  testing::ForEachBitFlip(kSample, [](std::string_view variant) { CheckVariant(variant); });
}

TEST(XmlMutation, EveryTruncationGivesACleanResult) {
  testing::ForEachTruncation(kSample, [](std::string_view variant) { CheckVariant(variant); });
}

}  // namespace
}  // namespace corvanta
