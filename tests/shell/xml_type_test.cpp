// The forward-only tag finder.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "shell/xml/xml_type.h"
#include "support/temp_dir.h"

namespace corvanta {
namespace {

// Opens a finder over the text with its position at 0. Every later FindElement search continues
// from where the previous one stopped.
TXMLType Over(std::string_view text) {
  TXMLType finder;
  finder.OpenText(text);
  return finder;
}

// FindAll puts ";;" after each content. The fourth argument drops the final separator, and the
// second returns whole elements with their tags. A self-closing V counts as an empty content.
TEST(XmlTypeFindAll, JoinsEveryContent) {
  TXMLType finder = Over("<L><V>1</V>\r\n<V>2</V></L>");
  EXPECT_EQ(finder.FindAll("V"), "1;;2;;");
  EXPECT_EQ(finder.FindAll("V", false, false, true), "1;;2");
  EXPECT_EQ(finder.FindAll("V", true), "<V>1</V>;;<V>2</V>;;");
  EXPECT_EQ(finder.FindAll("W", false, false, true), "");
  EXPECT_EQ(Over("<V/><V>x</V>").FindAll("V"), ";;x;;");
}

// Each row uses a new finder. The content is whatever lies between the start tag and the first
// exactly written closing tag, or the whole element when whole is true. nullopt means no complete
// element was found.
TEST(XmlTypeFindElement, Table) {
  struct Case {
    const char* buffer;
    const char* tag;
    bool whole;
    std::optional<std::string> content;
  };
  const Case cases[] = {
      {"<NAMES>no</NAMES><NAME>yes</NAME>", "NAME", false, "yes"},  // the name must end
      {"<name>no</name><NAME>yes</NAME>", "NAME", false, "yes"},    // exact letter case
      {"<NAME\r\nX='1'>v</NAME>", "NAME", false, "v"},
      {"<NAME\tX='1'>v</NAME>", "NAME", true, "<NAME\tX='1'>v</NAME>"},
      {"<NAME/>", "NAME", false, ""},
      {"<NAME X='1' />", "NAME", true, "<NAME X='1' />"},
      {"<A><A>inner</A></A>", "A", false, "<A>inner"},  // nesting is not counted
      {"<NAME>unclosed", "NAME", false, std::nullopt},
      {"<NAME>x</NAME >", "NAME", false, std::nullopt},  // closing tag written exactly
      {"<NAME", "NAME", false, std::nullopt},
      {"<NAME x", "NAME", false, std::nullopt},
      {"text", "NAME", false, std::nullopt},
      {"<>x</>", "", false, std::nullopt},
  };
  for (const Case& c : cases) {
    TXMLType finder = Over(c.buffer);
    EXPECT_EQ(finder.FindElement(c.tag, c.whole), c.content) << c.buffer;
  }
}

// Both elements hold the same bytes. The third argument unescapes entities and turns UTF-8 into
// single bytes, while the default returns the content raw.
TEST(XmlTypeFindElement, UnescapesOnRequest) {
  TXMLType finder = Over("<T>caf\xC3\xA9 &amp; co</T><T>caf\xC3\xA9 &amp; co</T>");
  EXPECT_EQ(finder.FindElement("T", false, true), "caf\xE9 & co");
  EXPECT_EQ(finder.FindElement("T"), "caf\xC3\xA9 &amp; co");
}

// Searches never go back. After B "4" the position lies past every A, so the A search fails and
// leaves the position at buffer size + 1, where every later search fails too.
TEST(XmlTypeFindElement, MovesForwardAndStopsAtTheEnd) {
  TXMLType finder = Over("<A>1</A><B>2</B><A>3</A><B>4</B>");
  EXPECT_EQ(finder.position, 0u);
  EXPECT_EQ(finder.FindElement("A"), "1");
  // "<A>1</A>" is 8 characters long.
  EXPECT_EQ(finder.position, 9u);  // 1-based, just past "</A>"
  EXPECT_EQ(finder.FindElement("B"), "2");
  EXPECT_EQ(finder.FindElement("B"), "4");  // the position is past the third element now
  EXPECT_EQ(finder.name, "B");
  EXPECT_EQ(finder.FindElement("A"), std::nullopt);
  EXPECT_EQ(finder.position, finder.buffer.size() + 1);
  EXPECT_EQ(finder.FindElement("B"), std::nullopt);

  // The second A has no closing tag before the end, so the search fails and stays failed even
  // though a third start tag follows.
  TXMLType broken = Over("<A>1</A><A>2<A>3");
  EXPECT_EQ(broken.FindElement("A"), "1");
  EXPECT_EQ(broken.FindElement("A"), std::nullopt);  // no closing tag: the search ends
  EXPECT_EQ(broken.FindElement("A"), std::nullopt);
}

// Names come back in order, while the declaration, the comment, closing tags and "< x" are skipped
// and the unfinished "<TRAILING" yields nothing. name holds the last name returned, and
// FirstTagName starts over from the beginning.
TEST(XmlTypeTagNames, SkipsClosingTagsAndMarkup) {
  TXMLType finder = Over(
      "<?xml version=\"1.0\"?>\r\n<!-- list -->\r\n<CATALOGS>\r\n<CATALOG id='1'>"
      "<NAME>n</NAME><EMPTY/>< x></CATALOG></CATALOGS><TRAILING");
  EXPECT_EQ(finder.FirstTagName(), "CATALOGS");
  EXPECT_EQ(finder.NextTagName(), "CATALOG");
  EXPECT_EQ(finder.NextTagName(), "NAME");
  EXPECT_EQ(finder.name, "NAME");
  EXPECT_EQ(finder.NextTagName(), "EMPTY");
  EXPECT_EQ(finder.NextTagName(), std::nullopt);
  EXPECT_EQ(finder.NextTagName(), std::nullopt);
  EXPECT_EQ(finder.FirstTagName(), "CATALOGS");
}

// A catalog file as the catalogs dialog writes it, read the way the dialog
// reads it: every CATALOG element, then its fields by name.
TEST(XmlTypeFindElement, ReadsACatalogFile) {
  // The outer finder steps through the CATALOG contents, and a fresh finder reads each one's
  // fields. Its position is reset to 0 so the ITEMS search starts at the catalog's beginning
  // again; a missing ITEMS falls back to "-".
  const std::string file =
      "<?xml version=\"1.0\"?>\r\n\r\n<CATALOGS>\r\n\r\n"
      "<CATALOG>\r\n<NAME>Price &amp; list</NAME>\r\n<PASS>secret</PASS>\r\n"
      "<ITEMS>a|c:\\a.txt\r\nb|c:\\b.txt\r\n</ITEMS>\r\n</CATALOG>\r\n\r\n"
      "<CATALOG>\r\n<NAME>Docs</NAME>\r\n<PATHENABLED>True</PATHENABLED>\r\n</CATALOG>\r\n\r\n"
      "</CATALOGS>\r\n\r\n";
  TXMLType finder = Over(file);
  std::string names;
  while (const auto catalog = finder.FindElement("CATALOG")) {
    TXMLType fields = Over(*catalog);
    names += fields.FindElement("NAME", false, true).value_or("") + "|";
    fields.position = 0;
    names += fields.FindElement("ITEMS", false, true).value_or("-") + "|";
  }
  EXPECT_EQ(names, "Price & list|a|c:\\a.txt\r\nb|c:\\b.txt\r\n|Docs|-|");
}

// A failed OpenFile leaves the buffer empty. An empty file opens with success and an empty buffer,
// and a successful open resets the position and the name left by the earlier search.
TEST(XmlTypeFile, Open) {
  testing::TempDir dir;
  dir.Write("empty.clg", "");
  dir.Write("one.clg", "<A>1</A>");
  TXMLType finder = Over("<A>old</A>");
  finder.FindElement("A");

  EXPECT_FALSE(finder.OpenFile(""));
  EXPECT_FALSE(finder.OpenFile(dir.Folder() + "missing.clg"));
  EXPECT_TRUE(finder.buffer.empty());
  EXPECT_TRUE(finder.OpenFile(dir.Folder() + "empty.clg"));
  EXPECT_TRUE(finder.buffer.empty());
  ASSERT_TRUE(finder.OpenFile(dir.Folder() + "one.clg"));
  EXPECT_EQ(finder.position, 0u);
  EXPECT_EQ(finder.name, "");
  EXPECT_EQ(finder.FindElement("A"), "1");
}

}  // namespace
}  // namespace corvanta
