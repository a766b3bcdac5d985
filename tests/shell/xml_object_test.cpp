// The XML element tree: writing, reading crafted and malformed documents,
// and files.
#include <gtest/gtest.h>

#include <string>

#include "shell/xml/xml_object.h"
#include "support/temp_dir.h"

namespace corvanta {
namespace {

// Serialises with line breaks, parses the result again and serialises that.
std::string Reserialised(const TXMLObject& tree) {
  // A fresh object is used so that the result depends only on what AsText(true) wrote. The callers
  // compare it with the tree's own AsText(true), so equality means one write-and-read cycle
  // already reaches a fixed point.
  TXMLObject again;
  again.Parse(tree.AsText(true));
  return again.AsText(true);
}

// Follows only the first child at each level and counts the steps, so it measures a single chain.
// For a root holding "<a><a>" it gives 2, and a node with no children gives 0.
std::size_t Depth(const TXMLObject& node) {
  std::size_t depth = 0;
  for (const TXMLObject* at = &node; at->ChildCount() > 0; at = &at->Child(0)) ++depth;
  return depth;
}

TEST(XmlObjectWrite, ElementForms) {
  TXMLObject root;
  TXMLObject& app = root.AddChild("APPLICATION");
  TXMLObject& form = app.AddChild("FORM");
  form.AddAttribute("ID", "TConfigForm");
  form.AddAttribute("CAPTION", "Mail Server's \"Administration\"");
  form.AddAttribute("HINT", "");  // empty values are not written
  form.AddChild("ITEM").AddAttribute("ID", "ApplyButton");
  app.AddChild("STRINGS", "a < b & c");
  app.AddChild("EMPTY", "");

  // Without breaks, attribute values are written in single quotes, so the apostrophe becomes
  // &apos; and each double quote &quot;. An element with empty text takes the self-closing form,
  // just like one with no content.
  EXPECT_EQ(root.AsText(),
            "<APPLICATION><FORM ID='TConfigForm' CAPTION='Mail Server&apos;s "
            "&quot;Administration&quot;'><ITEM ID='ApplyButton'/></FORM>"
            "<STRINGS>a &lt; b &amp; c</STRINGS><EMPTY/></APPLICATION>");
  // With breaks, CRLF follows every finished element, self-closing or closed, but never a start
  // tag, so the first child sits on its parent's start line.
  EXPECT_EQ(root.AsText(true),
            "<APPLICATION><FORM ID='TConfigForm' CAPTION='Mail Server&apos;s "
            "&quot;Administration&quot;'><ITEM ID='ApplyButton'/>\r\n</FORM>\r\n"
            "<STRINGS>a &lt; b &amp; c</STRINGS>\r\n<EMPTY/>\r\n</APPLICATION>\r\n");
}

TEST(XmlObjectWrite, RootWritesItsTextAndChildrenOnly) {
  TXMLObject root;
  // With false the declaration is stored as given, so its quotes and '?' brackets reach the output
  // unescaped.
  root.SetText("<?xml version=\"1.0\"?>", false);
  root.AddChild("A", "x");
  EXPECT_EQ(root.AsText(true), "<?xml version=\"1.0\"?><A>x</A>\r\n");

  TXMLObject& nameless = root.AddChild("");  // contributes its content without tags
  nameless.SetText("t", false);
  nameless.AddChild("B");
  // Without the line-break flag no CRLF appears, and the nameless child writes its text "t" and
  // <B/> with no enclosing tags of its own.
  EXPECT_EQ(root.AsText(), "<?xml version=\"1.0\"?><A>x</A>t<B/>");
}

// Each text goes through escaping on the way in, the file form and a parse; both the text and the
// attribute must come back byte for byte, including E9 and 80.
TEST(XmlObjectWrite, TextRoundTripsThroughTheFileForm) {
  const std::string texts[] = {"x & y", "caf\xE9 \x80", "quote \" and ' apostrophe", "1 < 2 > 0"};
  for (const std::string& text : texts) {
    TXMLObject root;
    TXMLObject& a = root.AddChild("A", text);
    a.AddAttribute("V", text);
    TXMLObject parsed;
    parsed.Parse(root.AsText(true));
    ASSERT_EQ(parsed.ChildCount(), 1u) << text;
    EXPECT_EQ(parsed.Child(0).GetText(), text);
    EXPECT_EQ(parsed.Child(0).GetAttribute("V"), text);
  }
  TXMLObject root;
  // The stored text is already escaped, so AsText writes &amp; once and does not escape it a
  // second time.
  EXPECT_EQ(root.AddChild("A", "x & y").AsText(), "<A>x &amp; y</A>");
  EXPECT_EQ(root.AddChild("A", "caf\xE9").text(), "caf\xC3\xA9");  // stored as UTF-8
  // With false on both sides, the entity is stored and returned as literal text.
  EXPECT_EQ(root.AddChild("A", "x &amp; y", false).GetText(false), "x &amp; y");
}

// The value splits at ";;" into " one ", "", " two;three ", "  " and "". The pieces are trimmed
// and the empty ones dropped, leaving two children. A single ';' does not split.
TEST(XmlObject, AddChildrenSplitsAtDoubleSemicolons) {
  TXMLObject node("LIST");
  node.AddChildren("ITEM", " one ;;;; two;three ;;  ;;");
  ASSERT_EQ(node.ChildCount(), 2u);
  EXPECT_EQ(node.Child(0).GetText(), "one");
  EXPECT_EQ(node.Child(1).GetText(), "two;three");
  EXPECT_EQ(node.Child(1).name(), "ITEM");
}

// Attribute and child lookups compare names with exact letter case and return the first match, so
// the second ID and the later CHILD are never reached.
TEST(XmlObject, LookupsAreExactAndTakeTheFirst) {
  TXMLObject node("ITEM");
  node.AddAttribute("ID", "first");
  node.AddAttribute("id", "lower");
  node.AddAttribute("ID", "second");
  // The trailing '&' lies beyond the 255-character cut, so the value read back is all 'x'.
  node.AddAttribute("LONG", std::string(300, 'x') + "&");
  node.AddChild("Child", "a");
  node.AddChild("CHILD", "b");
  node.AddChild("CHILD", "c");

  EXPECT_EQ(node.GetAttribute("ID"), "first");
  EXPECT_EQ(node.GetAttribute("id"), "lower");
  EXPECT_EQ(node.GetAttribute("Id"), "");
  EXPECT_EQ(node.GetAttribute("LONG"), std::string(255, 'x'));  // read back cut to 255
  ASSERT_NE(node.FindChild("CHILD"), nullptr);
  EXPECT_EQ(node.FindChild("CHILD")->GetText(), "b");
  EXPECT_EQ(node.FindChild("child"), nullptr);

  // After Clear, AsText gives an empty string, so nothing of the node is written, not even a
  // self-closing tag.
  node.Clear();
  EXPECT_EQ(node.AsText(), "");
  EXPECT_EQ(node.ChildCount(), 0u);
  EXPECT_TRUE(node.attributes().empty());
}

// The declaration, the comment and the CRLF runs between them add no children and no text to the
// root.
TEST(XmlObjectParse, DeclarationAndCommentsProduceNoNodes) {
  TXMLObject root;
  root.Parse("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- menu -->\r\n<ITEM ID=\"x\"/>\r\n");
  ASSERT_EQ(root.ChildCount(), 1u);
  EXPECT_EQ(root.Child(0).name(), "ITEM");
  ASSERT_EQ(root.Child(0).attributes().size(), 1u);
  EXPECT_EQ(root.Child(0).GetAttribute("ID"), "x");
  EXPECT_EQ(root.text(), "");
  EXPECT_EQ(root.Child(0).ChildCount(), 0u);
}

// One start tag holds many attribute spellings: either kind of quote, unquoted values, a value
// glued to the next name, a name-less "=orphan", an '=' inside a value and an apostrophe that ends
// RAW early.
TEST(XmlObjectParse, AttributeForms) {
  TXMLObject root;
  root.Parse(
      "<NODE ID=\"Accounts\" TITLE='Domains &amp; Accounts'\r\n\tTYPE=panel EMPTY='' "
      "SPACED=\"a b  c\" QUOTE='say \"hi\"' LT='1<2' UTF='caf\xC3\xA9' ANSI='caf\xE9' "
      "NEXT='1'AFTER='2' =orphan NAMED=x=y RAW='it's'/>");
  ASSERT_EQ(root.ChildCount(), 1u);
  const TXMLObject& node = root.Child(0);
  EXPECT_EQ(node.ChildCount(), 0u);
  EXPECT_EQ(node.GetAttribute("ID"), "Accounts");
  EXPECT_EQ(node.GetAttribute("TITLE"), "Domains & Accounts");
  EXPECT_EQ(node.GetAttribute("TITLE", false), "Domains &amp; Accounts");
  EXPECT_EQ(node.GetAttribute("TYPE"), "panel");  // unquoted, after a line break and a tab
  // An attribute never becomes a child node, even when its value is empty.
  EXPECT_EQ(node.FindChild("EMPTY"), nullptr);
  EXPECT_EQ(node.GetAttribute("SPACED"), "a b  c");
  EXPECT_EQ(node.GetAttribute("QUOTE"), "say \"hi\"");
  EXPECT_EQ(node.GetAttribute("QUOTE", false), "say &quot;hi&quot;");  // stored re-escaped
  // The second apostrophe in 'it's' closes the value, so only "it" remains.
  EXPECT_EQ(node.GetAttribute("RAW"), "it");
  // A '<' inside a quoted value does not end the tag.
  EXPECT_EQ(node.GetAttribute("LT"), "1<2");
  EXPECT_EQ(node.GetAttribute("UTF"), "caf\xE9");
  EXPECT_EQ(node.GetAttribute("ANSI"), "caf\xE9");
  EXPECT_EQ(node.GetAttribute("ANSI", false), "caf\xC3\xA9");  // stored as UTF-8 from now on
  EXPECT_EQ(node.GetAttribute("NEXT"), "1");
  EXPECT_EQ(node.GetAttribute("AFTER"), "2");
  // Only the first '=' separates the name from the value; the rest belongs to the unquoted value.
  EXPECT_EQ(node.GetAttribute("NAMED"), "x=y");
  // Leftovers such as "=orphan" or the "s'" after RAW must never yield an attribute with an empty
  // name.
  for (const TXMLAttribute& attribute : node.attributes()) EXPECT_FALSE(attribute.name.empty());
}

TEST(XmlObjectParse, ContentStructure) {
  TXMLObject root;
  root.Parse(
      "<MENU>\r\n  <NODE ID='a'>  first \r\n<NODE ID='b'/>  tail\t</NODE>\r\n"
      "<a-b.c_d:e/><1x/></MENU>");
  ASSERT_EQ(root.ChildCount(), 1u);
  const TXMLObject& menu = root.Child(0);
  // MENU gets three children: NODE a, the punctuated name and 1x. The nested NODE b stays under a.
  ASSERT_EQ(menu.ChildCount(), 3u);
  const TXMLObject& a = menu.Child(0);
  EXPECT_EQ(a.GetText(), "first \r\n  tail");  // both runs, trimmed at the ends only
  ASSERT_EQ(a.ChildCount(), 1u);
  EXPECT_EQ(a.Child(0).GetAttribute("ID"), "b");
  // Element names may contain '-', '.', '_' and ':', and may start with a digit.
  EXPECT_EQ(menu.Child(1).name(), "a-b.c_d:e");
  EXPECT_EQ(menu.Child(2).name(), "1x");
  // The CRLF and spaces directly inside MENU leave no text on it.
  EXPECT_EQ(menu.text(), "");
}

// </A> closes B, the innermost open element, not A. C then goes under A, </X> closes A, and D
// becomes a second top-level element.
TEST(XmlObjectParse, ClosingTagClosesTheOpenElementWhateverItsName) {
  TXMLObject root;
  root.Parse("<A><B></A><C/></X><D/>");
  ASSERT_EQ(root.ChildCount(), 2u);
  const TXMLObject& a = root.Child(0);
  ASSERT_EQ(a.ChildCount(), 2u);
  EXPECT_EQ(a.Child(0).name(), "B");
  EXPECT_EQ(a.Child(1).name(), "C");
  EXPECT_EQ(root.Child(1).name(), "D");
}

// Each document is parsed into a fresh root and written back without breaks, showing what survives
// an abrupt end or stray markup.
TEST(XmlObjectParse, MalformedDocumentsKeepWhatWasBuilt) {
  struct Case {
    const char* document;
    const char* reserialised;
  };
  const Case cases[] = {
      {"<A><B/><C ID='x'", "<A><B/></A>"},   // start tag without ">"
      {"<A><B>text", "<A><B>text</B></A>"},  // never closed
      {"<A/></A><B/>", "<A/>"},              // closing tag with nothing open
      {"<A>x</A", "<A>x</A>"},               // closing tag without ">" ends it
      {"text only", "text only"},
      {"<>< >< /><//><!><?>", ""},
      {"<A B='unterminated/>", "<A B='unterminated'/>"},  // the quote runs to the tag's end
      {"<A =1 B= C='2'>", "<A C='2'/>"},
      {"", ""},
      {"<", ""},
      {">", ">"},
  };
  for (const Case& c : cases) {
    TXMLObject root;
    root.Parse(c.document);
    EXPECT_EQ(root.AsText(), c.reserialised) << c.document;
  }
}

// A 400-character name is cut to kMaxNameLength, and the attribute after it is still read.
TEST(XmlObjectParse, LongNamesAreCut) {
  TXMLObject root;
  root.Parse("<" + std::string(400, 'N') + " A='1'/>");
  ASSERT_EQ(root.ChildCount(), 1u);
  EXPECT_EQ(root.Child(0).name(), std::string(TXMLObject::kMaxNameLength, 'N'));
  EXPECT_EQ(root.Child(0).GetAttribute("A"), "1");
}

// Parse adds to the existing children rather than replacing them, which is why the depth test
// calls Clear before parsing again.
TEST(XmlObjectParse, AppendsToWhatIsThere) {
  TXMLObject root;
  root.AddChild("FIRST");
  root.Parse("<SECOND/>");
  root.Parse("<THIRD/>");
  EXPECT_EQ(root.AsText(), "<FIRST/><SECOND/><THIRD/>");
}

// 100000 unclosed start tags stop at kMaxDepth levels below the root, so the depth stays bounded
// whatever the input.
TEST(XmlObjectParse, NestingIsBounded) {
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  TXMLObject root;
  root.Parse(deep);
  EXPECT_EQ(Depth(root), TXMLObject::kMaxDepth);

  TXMLObject exact;
  std::string limit;
  for (std::size_t i = 0; i < TXMLObject::kMaxDepth; ++i) limit += "<a>";
  exact.Parse(limit + "<b/>");  // one level too deep: parsing ends there
  EXPECT_EQ(Depth(exact), TXMLObject::kMaxDepth);
  exact.Clear();
  // Exactly kMaxDepth levels are still accepted in full.
  exact.Parse(limit);
  EXPECT_EQ(Depth(exact), TXMLObject::kMaxDepth);
}

// The tree is built by hand, so no depth limit applies. 200000 levels check that AsText and
// destruction both cope with it.
TEST(XmlObject, DeepTreesBuiltByCodeSerialiseAndFreeWithoutRecursion) {
  constexpr int kLevels = 200000;
  std::string expected;
  {
    TXMLObject root;
    TXMLObject* at = &root;
    for (int i = 0; i < kLevels; ++i) at = &at->AddChild("a");
    at->SetText("x");
    const std::string text = root.AsText();
    // Each level adds "<a>" and "</a>", 7 characters, plus the single "x": 200000 * 7 + 1 =
    // 1400001.
    EXPECT_EQ(text.size(), kLevels * 7u + 1);
    // The innermost start tag follows 199999 others, so it begins at offset 3 * 200000 - 3 =
    // 599997, where the eight characters are "<a>x</a>".
    EXPECT_EQ(text.substr(kLevels * 3 - 3, 8), "<a>x</a>");
  }  // destroying it must not exhaust the stack
}

// Odd input, such as text outside elements or stray quotes and '<' in a tag, must still give
// output that a further parse and write leave unchanged.
TEST(XmlObject, SerialisationIsStableAfterOneParse) {
  const char* documents[] = {
      "<?xml version='1.0'?><R a='1' b=\"x&amp;y\"><S>t &amp; u<T/>v</S><U w=z/></R>",
      "junk<A>x</A>more<B/>",
      "<A 'q'b=1 c<d='2'>x>y</A>",
  };
  for (const char* document : documents) {
    TXMLObject root;
    root.Parse(document);
    EXPECT_EQ(Reserialised(root), root.AsText(true)) << document;
  }
}

// Loading fails for a missing file, an empty file and a folder, and none of these failures leaves
// children behind.
TEST(XmlObjectFile, LoadAndSave) {
  testing::TempDir dir;
  dir.Write("empty.xml", "");
  dir.Write("menu.xml", "<?xml version=\"1.0\"?>\r\n<MENU><NODE ID='Status'/></MENU>\r\n");
  // Writing a file inside "folder.xml" makes that name a folder.
  dir.Write("folder.xml/inner", "x");

  TXMLObject root;
  EXPECT_FALSE(root.LoadFromFile(dir.Folder() + "missing.xml"));
  EXPECT_FALSE(root.LoadFromFile(dir.Folder() + "empty.xml"));
  EXPECT_FALSE(root.LoadFromFile(dir.Folder() + "folder.xml"));
  EXPECT_EQ(root.ChildCount(), 0u);
  ASSERT_TRUE(root.LoadFromFile(dir.Folder() + "menu.xml"));
  ASSERT_NE(root.FindChild("MENU"), nullptr);
  EXPECT_EQ(root.FindChild("MENU")->Child(0).GetAttribute("ID"), "Status");

  root.FindChild("MENU")->AddChild("NODE").AddAttribute("ID", "Caf\xE9");
  // Saving uses the line-break form and writes no declaration, because the loaded declaration was
  // not kept in the tree.
  ASSERT_TRUE(root.SaveToFile(dir.Folder() + "saved.xml").ok());
  EXPECT_EQ(dir.Read("saved.xml"),
            "<MENU><NODE ID='Status'/>\r\n<NODE ID='Caf\xC3\xA9'/>\r\n</MENU>\r\n");
  TXMLObject again;
  ASSERT_TRUE(again.LoadFromFile(dir.Folder() + "saved.xml"));
  // The E9 that was written as UTF-8 reads back as the single byte.
  EXPECT_EQ(again.FindChild("MENU")->Child(1).GetAttribute("ID"), "Caf\xE9");
  // This path cannot be written, so the status returned is not ok.
  EXPECT_FALSE(root.SaveToFile(dir.Folder() + "no\\such\\folder\\x.xml").ok());
}

}  // namespace
}  // namespace corvanta
