// A mailing list's member file: rights, parameters, the lines kept as they
// were read, and the faults refused before they reach the file.
#include <gtest/gtest.h>

#include "accounts/member_file.h"

namespace corvanta {
namespace {

// Rights and parameters default to empty, which matches what loading gives for a line that holds
// only an address.
TMemberObject Member(std::string address, std::string rights = {}, std::string parameters = {}) {
  TMemberObject member;
  member.Address = std::move(address);
  member.Rights = std::move(rights);
  member.Parameters = std::move(parameters);
  return member;
}

TEST(MemberRightsTest, TextsReadAndWriteAsTheListServerMeansThem) {
  struct Case {
    const char* text;
    MemberRights rights;
    const char* words;
  };
  // The table shows that 1 means receive only and 2 means post only, while the empty text, "0" and
  // "3" all mean both. 4 adds digest to both, and 5, 6 and 7 add digest to 1, 2 and 3. Each word
  // of the text form is followed by a space.
  const Case cases[] = {
      {"", {true, true, false}, "RECEIVE POST "},
      {"0", {true, true, false}, "RECEIVE POST "},
      {"1", {true, false, false}, "RECEIVE "},
      {"2", {false, true, false}, "POST "},
      {"3", {true, true, false}, "RECEIVE POST "},
      {"4", {true, true, true}, "RECEIVE POST DIGEST "},
      {"5", {true, false, true}, "RECEIVE DIGEST "},
      {"6", {false, true, true}, "POST DIGEST "},
      {"7", {true, true, true}, "RECEIVE POST DIGEST "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(RightsOfText(c.text), c.rights);
    EXPECT_EQ(RightsWords(c.text), c.words);
    // Written back, each set reads as itself.
    const std::optional<std::string> written = RightsText(c.rights);
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(RightsOfText(*written), c.rights);
  }
  // Receive plus post writes as the empty text, not "0" or "3". All three rights write as "7", not
  // "4".
  EXPECT_EQ(RightsText({true, true, false}), "");
  EXPECT_EQ(RightsText({true, false, false}), "1");
  EXPECT_EQ(RightsText({true, true, true}), "7");
  // Neither Receive nor Post: 0 and 4 would read back as Receive and Post.
  EXPECT_EQ(RightsText({false, false, false}), std::nullopt);
  // Digest alone has no text either, since every text includes receive or post.
  EXPECT_EQ(RightsText({false, false, true}), std::nullopt);
}

TEST(MemberParametersTest, ValuesAreEncodedInLowerCaseHex) {
  // Lines separated by CRLF become '&'-joined pairs, and empty trailing lines are dropped. Space
  // and '&' in values are escaped as %XX in lowercase hex.
  EXPECT_EQ(EncodeMemberParameters("name=a b&c\r\nlang=en\r\n\r\n"), "name=a%20b%26c&lang=en");
  EXPECT_EQ(DecodeMemberParameters("name=a%20b%26c&lang=en"), "name=a b&c\r\nlang=en");
  // Decoding takes '+' as a space and accepts hex digits in either case, so "%3D%3d" gives "==".
  // The pairs come back joined by CRLF with no line end after the last.
  EXPECT_EQ(DecodeMemberParameters("x=a+b%3D%3d"), "x=a b==");
  // The high byte 0xe9 becomes "%e9", while '/', '.', '_' and '-' stay as they are.
  EXPECT_EQ(EncodeMemberParameters("x=caf\xe9/1.0_-"), "x=caf%e9/1.0_-");
  EXPECT_EQ(ParametersSummary("a=1\r\nb=2"), "a=1; b=2");
  // The summary joins the lines with "; " and is cut to 127 characters, so a 200-character value
  // yields 127.
  EXPECT_EQ(ParametersSummary(std::string(200, 'v')).size(), 127u);
}

TEST(MemberFaultTest, SeparatorsOfTheFileAreRefused) {
  // An empty string means no fault. A value may hold ';' and '&' because values are encoded.
  EXPECT_EQ(MemberFault("john@example.com", "a=b;c&d"), "");
  // Refused here: an address of only spaces, an address holding the ';' field separator, and a
  // parameter name holding '&' or ';' or left empty.
  EXPECT_NE(MemberFault("  ", ""), "");
  EXPECT_NE(MemberFault("john@example.com;2", ""), "");
  EXPECT_NE(MemberFault("john@example.com", "a&b=1"), "");
  EXPECT_NE(MemberFault("john@example.com", "a;b=1"), "");
  EXPECT_NE(MemberFault("john@example.com", "=1"), "");
}

TEST(MemberFileTest, ReadsMembersAndKeepsEveryOtherLine) {
  // The text has 8 lines but only 4 members. The comment, the blank line, the line with no address
  // and the line with the unreadable rights "x" are kept as text. The file uses CRLF line ends
  // except for one LF line and a last line with no line end.
  const std::string text =
      "# the list\r\n"
      "john@example.com\r\n"
      "\r\n"
      "ann@example.com;1\r\n"
      "bob@example.com;4;name=Bob%20B&lang=en\r\n"
      ";2;no address\r\n"
      "odd@example.com;x;\n"
      "last@example.com;;";
  TMemberFile file;
  file.Load(text);
  ASSERT_EQ(file.Members().size(), 4u);
  EXPECT_EQ(file.Members()[0], Member("john@example.com"));
  EXPECT_EQ(file.Members()[1], Member("ann@example.com", "1"));
  EXPECT_EQ(file.Members()[2], Member("bob@example.com", "4", "name=Bob B\r\nlang=en"));
  EXPECT_EQ(file.Members()[3], Member("last@example.com"));
  // Nothing changed: the same bytes, line ends and all.
  EXPECT_EQ(file.Text(), text);

  // Editing one member rewrites that line only; a new member goes last.
  file.Members()[1].Rights = "";
  // The last line had no line end, so it gains CRLF before the new member is written. The new
  // member's value "a b" is written encoded as "a%20b".
  file.Members().push_back(Member("new@example.com", "5", "x=a b"));
  EXPECT_EQ(file.Text(),
            "# the list\r\n"
            "john@example.com\r\n"
            "\r\n"
            "ann@example.com\r\n"
            "bob@example.com;4;name=Bob%20B&lang=en\r\n"
            ";2;no address\r\n"
            "odd@example.com;x;\n"
            "last@example.com;;\r\n"
            "new@example.com;5;x=a%20b\r\n");

  // Removing a member keeps the lines in front of it.
  file.Remove(0);
  // After the first removal ann is at index 0, so two Remove(0) calls drop john and then ann. The
  // comment and blank line that stood in front of them stay.
  file.Remove(0);
  EXPECT_TRUE(file.Text().starts_with("# the list\r\n\r\nbob@example.com;4;")) << file.Text();
}

TEST(MemberFileTest, NewFileHasOneCrLfLinePerMember) {
  TMemberFile file;
  file.Load("");
  file.Members().push_back(Member("a@x"));
  file.Members().push_back(Member("b@x", "", "k=v"));
  file.Members().push_back(Member("c@x", "2"));
  // With neither rights nor parameters, only the address is written. With parameters, the rights
  // field is written even when empty ("b@x;;k=v"). With rights only, a trailing ';' follows
  // ("c@x;2;").
  EXPECT_EQ(file.Text(), "a@x\r\nb@x;;k=v\r\nc@x;2;\r\n");
}

}  // namespace
}  // namespace corvanta
