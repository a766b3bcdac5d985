// The list views' files: every member's file survives a load and save byte
// for byte (comments, blank lines, lines without a separator, bare LF, a
// last line without an ending); changes touch only their own lines; the
// relay list's TrustedIPs and file share one order; "tarpit.dat" records;
// the check of typed entries; damaged input never breaks a reader.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/bytes.h"
#include "platform/day_date.h"
#include "shell/lists/list_content.h"
#include "shell/lists/list_entry_check.h"
#include "support/mutation.h"

namespace corvanta::testing {
namespace {

const ListMember& Member(std::string_view window_class) {
  const ListMember* member = FindListMember(window_class);
  EXPECT_NE(member, nullptr) << window_class;
  return *member;
}

std::vector<std::string> Rows(const ListContent& content) {
  std::vector<std::string> rows;
  for (std::size_t i = 0; i < content.Count(); ++i) {
    std::string row = content.Cell(i, 0);
    if (!content.Member().columns[1].empty()) row += "|" + content.Cell(i, 1);
    rows.push_back(row);
  }
  return rows;
}

using Strings = std::vector<std::string>;

struct MemberCase {
  std::string_view window_class;
  std::string file;
  Strings rows;
};

// A small file per member with what the view must keep but not show.
const MemberCase kMemberCases[] = {
    {"TIPRelayForm",
     "# relays\r\n10.1.1.1\r\n\r\n 10.2.*.* \n// old\r\n10.3.0.0/16",
     {"10.1.1.1", "10.2.*.*", "10.3.0.0/16"}},
    {"TRedirectForm", "a = b\r\n; not a pair\r\n#c=d\r\nx=y=z\r\n", {"a| b", "x|y=z"}},
    {"TSubDomainsForm",
     "sales.example.com=example.com\r\n\r\n\r\nbad line\r\n",
     {"sales.example.com|example.com"}},
    {"TIMHostForm", "im.example.com=example.com\n", {"im.example.com|example.com"}},
    {"TIPCertificateForm", "10.0.0.1=cert.pem\r\n/* block */\r\n", {"10.0.0.1|cert.pem"}},
    {"TSSLTunnelForm", "host1,host2,host3\r\nno comma\r\n", {"host1|host2,host3"}},
    {"TDayTimeServersForm",
     "time.example.com\r\n  \r\n# pool\r\npool.example.org",
     {"time.example.com", "pool.example.org"}},
};

TEST(ListContentTest, EveryMemberShowsItsEntriesAndSavesItsFileUnchanged) {
  for (const MemberCase& c : kMemberCases) {
    SCOPED_TRACE(c.window_class);
    ListContent content(Member(c.window_class));
    content.Load(c.file);
    EXPECT_EQ(Rows(content), c.rows);
    EXPECT_EQ(content.FileBytes(), c.file);
    EXPECT_FALSE(content.FieldChanged());
  }
}

// Lines are split many bytes at a time: line feeds, separators and comment
// markers must count wherever they fall, at any length of line, ending or
// none.
TEST(ListContentTest, LinesOfEveryLengthAreReadWhereverTheirBytesFall) {
  std::string file;
  Strings rows;
  for (std::size_t pad = 1; pad <= 40; ++pad) {
    const std::string ending = pad % 2 ? "\r\n" : "\n";
    const std::string key(pad, 'k'), other(pad, 'm');
    file += key + "=v" + std::to_string(pad) + ending;  // an entry
    file += "#" + key + "=x" + ending;                   // a whole-line comment
    file += "// " + key + "=x" + ending;                 // another
    file += std::string(pad, 'n') + ending;              // no separator
    file += other + "=w # note" + ending;                // a comment after the values
    rows.push_back(key + "|v" + std::to_string(pad));
    rows.push_back(other + "|w # note");
  }
  for (std::size_t pad = 0; pad <= 40; ++pad) {
    SCOPED_TRACE(pad);
    // The last line without an ending, entry or not.
    for (const std::string& last : {std::string(pad, 'e') + "=z", std::string(pad + 1, 'n')}) {
      ListContent content(Member("TRedirectForm"));
      content.Load(file + last);
      Strings expected = rows;
      if (last.find('=') != std::string::npos) expected.push_back(std::string(pad, 'e') + "|z");
      EXPECT_EQ(Rows(content), expected);
      EXPECT_EQ(content.FileBytes(), file + last);
    }
  }
}

TEST(ListContentTest, ChangesRewriteOnlyTheirOwnLines) {
  ListContent content(Member("TRedirectForm"));
  content.Load("# head\r\na = b\n\r\nc=d\r\n; tail without separator");
  ASSERT_EQ(Rows(content), (Strings{"a| b", "c|d"}));

  // An edited line is written from its values with CR LF; its ending and
  // every other byte stay.
  EXPECT_EQ(content.Set(1, "c2", " d2"), "");
  EXPECT_EQ(content.FileBytes(), "# head\r\na = b\n\r\nc2= d2\r\n; tail without separator");
  // Moving exchanges the entries; the blank line and the endings stay put.
  EXPECT_EQ(content.Move(1, true), "");
  EXPECT_EQ(content.FileBytes(), "# head\r\nc2= d2\n\r\na = b\r\n; tail without separator");
  EXPECT_NE(content.Move(0, true), "");
  // A new entry follows the last line, which gets an ending first.
  EXPECT_EQ(content.Add("e", "f"), "");
  EXPECT_EQ(content.FileBytes(),
            "# head\r\nc2= d2\n\r\na = b\r\n; tail without separator\r\ne=f\r\n");
  content.Remove(0);
  content.Remove(0);
  content.Remove(0);
  EXPECT_EQ(content.Count(), 0u);
  // What the view does not show stays; with nothing left the file goes.
  EXPECT_EQ(content.FileBytes(), "# head\r\n\r\n; tail without separator");
  ListContent empty(Member("TRedirectForm"));
  empty.Load("a=b\r\n");
  empty.Remove(0);
  EXPECT_EQ(empty.FileBytes(), "");
}

TEST(ListContentTest, RelayListShowsTrustedIPsFirstAndKeepsOneOrder) {
  ListContent relay(Member("TIPRelayForm"));
  relay.Load("1.1.1.1\r\n2.2.2.2\r\n", "127.0.0.1;192.168.*.*;10.*.*.*;172.16-31.*.*");
  EXPECT_EQ(Rows(relay), (Strings{"127.0.0.1", "192.168.*.*", "10.*.*.*", "172.16-31.*.*",
                                  "1.1.1.1", "2.2.2.2"}));
  // Six entries: a new one joins the field.
  EXPECT_EQ(relay.Add("3.3.3.3", ""), "");
  EXPECT_TRUE(relay.FieldChanged());
  EXPECT_EQ(relay.FieldText(), "127.0.0.1;192.168.*.*;10.*.*.*;172.16-31.*.*;3.3.3.3;");
  EXPECT_EQ(relay.FileBytes(), "1.1.1.1\r\n2.2.2.2\r\n");
  EXPECT_EQ(Rows(relay)[4], "3.3.3.3");
  // Ten or more: new entries go to the file.
  for (const char* more : {"4.4.4.4", "5.5.5.5", "6.6.6.6"}) EXPECT_EQ(relay.Add(more, ""), "");
  EXPECT_EQ(relay.Count(), 10u);
  EXPECT_EQ(relay.Add("7.7.7.7", ""), "");
  EXPECT_EQ(relay.FileBytes(), "1.1.1.1\r\n2.2.2.2\r\n7.7.7.7\r\n");

  // Across the border, entries change sides so the shown order is stored.
  ListContent moved(Member("TIPRelayForm"));
  moved.Load("1.1.1.1\r\n", "9.9.9.9");
  EXPECT_EQ(moved.Move(1, true), "");
  EXPECT_EQ(Rows(moved), (Strings{"1.1.1.1", "9.9.9.9"}));
  EXPECT_EQ(moved.FieldText(), "1.1.1.1;");
  EXPECT_EQ(moved.FileBytes(), "9.9.9.9\r\n");
  ListContent down(Member("TIPRelayForm"));
  down.Load("1.1.1.1\r\n", "9.9.9.9;8.8.8.8");
  EXPECT_EQ(down.Move(1, false), "");
  EXPECT_EQ(Rows(down), (Strings{"9.9.9.9", "1.1.1.1", "8.8.8.8"}));
  EXPECT_EQ(down.FieldText(), "9.9.9.9;1.1.1.1;");
  EXPECT_EQ(down.FileBytes(), "8.8.8.8\r\n");
}

TEST(ListContentTest, TrustedIPsNeverOverflows) {
  // 15 items of 15 characters and ";" fill 240 of the field's 255.
  std::string field;
  for (int i = 0; i < 15; ++i) field += "100.100.100." + std::to_string(100 + i) + ";";
  ListContent relay(Member("TIPRelayForm"));
  relay.Load("", field);
  // Ten or more listed: to the file, not cut off the field.
  const std::string longer = "2001:db8:1234:5678:9abc:def0:1234:5678";
  EXPECT_EQ(relay.Add(longer, ""), "");
  EXPECT_EQ(relay.FileBytes(), longer + "\r\n");
  EXPECT_FALSE(relay.FieldChanged());
  // Moving it up into the full field is refused and nothing changes.
  EXPECT_NE(relay.Move(15, true), "");
  EXPECT_EQ(relay.FileBytes(), longer + "\r\n");
  EXPECT_FALSE(relay.FieldChanged());
  // So is an edit that would not fit.
  EXPECT_NE(relay.Set(0, std::string(40, '1'), ""), "");
  EXPECT_EQ(relay.Cell(0, 0), "100.100.100.100");
}

std::string TarpitRecord(std::string_view address, double when) {
  std::string record(kTarpitRecordSize, '\0');
  record[0] = static_cast<char>(address.size());
  record.replace(1, address.size(), address);
  StoreDoubleLE(reinterpret_cast<std::uint8_t*>(record.data()) + 56, when);
  return record;
}

TEST(ListContentTest, TarpitRecordsAreListedAndRemoved) {
  const double when = *EncodeDayDate({2024, 3, 5, 7, 8, 9, 0});
  const std::string first = TarpitRecord("10.0.0.1", when);
  const std::string second = TarpitRecord("10.0.0.2", 0);
  ListContent tarpit(Member("TTarpitForm"));
  tarpit.Load(first + second + "\x01\x02");  // 130 bytes: two records and a stub
  ASSERT_EQ(tarpit.Count(), 2u);
  EXPECT_EQ(tarpit.Cell(0, 0), "10.0.0.1");
  EXPECT_EQ(tarpit.Cell(0, 1), "2024/03/05 07:08:09");
  tarpit.Remove(0);
  EXPECT_EQ(tarpit.FileBytes(), second);
  tarpit.Remove(0);
  EXPECT_EQ(tarpit.FileBytes(), "");

  // A length beyond 55 and a stamp that is no date show what can be shown.
  std::string damaged = TarpitRecord("x", std::nan(""));
  damaged[0] = '\xff';
  tarpit.Load(damaged);
  EXPECT_EQ(tarpit.Cell(0, 0).size(), 55u);
  EXPECT_EQ(tarpit.Cell(0, 1), "");
}

TEST(ListContentTest, TypedEntriesAreChecked) {
  struct Case {
    std::string_view member, first, second;
    bool accepted;
  };
  const Case cases[] = {
      {"TIPRelayForm", "192.168.1.10", "", true},
      {"TIPRelayForm", "10.*.*.*", "", true},
      {"TIPRelayForm", "172.16-31.*.*", "", true},
      {"TIPRelayForm", "10.0.0.0/8", "", true},
      {"TIPRelayForm", "2001:db8::1", "", true},
      {"TIPRelayForm", "fe80::/10", "", true},
      {"TIPRelayForm", " 127.0.0.1 ", "", true},
      {"TIPRelayForm", "", "", false},
      {"TIPRelayForm", "256.1.1.1", "", false},
      {"TIPRelayForm", "10.1.1", "", false},
      {"TIPRelayForm", "10.1.1.1.1", "", false},
      {"TIPRelayForm", "10.9-3.*.*", "", false},
      {"TIPRelayForm", "10.0.0.0/33", "", false},
      {"TIPRelayForm", "1.1.1.1;2.2.2.2", "", false},
      {"TIPRelayForm", "example.com", "", false},
      {"TIPRelayForm", "2001:db8::1/129", "", false},
      {"TIPCertificateForm", "10.0.0.1", "server.pem", true},
      {"TIPCertificateForm", "mail.example.com", "server.pem", false},
      {"TRedirectForm", "a", "b=c", false},
      {"TRedirectForm", "a=b", "c", false},
      {"TRedirectForm", "a", "", true},
      {"TSSLTunnelForm", "host1", "host2,host3", false},
      {"TSSLTunnelForm", "host1", "host2=3", true},
      {"TDayTimeServersForm", std::string_view("a\nb"), "", false},
      {"TDayTimeServersForm", "time=1,2", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.member) + " '" + std::string(c.first) + "' '" +
                 std::string(c.second) + "'");
    EXPECT_EQ(CheckListEntry(Member(c.member), c.first, c.second).empty(), c.accepted);
  }
  EXPECT_EQ(CheckListEntry(Member("TRedirectForm"), "a", "b=c"),
            "The Destination may not contain \"=\".");
  EXPECT_EQ(CheckListEntry(Member("TIPRelayForm"), std::string(64, '1'), ""),
            "The IP Address is longer than 63 characters.");
}

TEST(ListContentTest, DamagedFilesLoadAndSaveBackAsTheyWere) {
  for (const ListMember& member : ListMembers()) {
    SCOPED_TRACE(member.window_class);
    const std::string sample = member.format == ListFormat::TarpitRecords
                                   ? TarpitRecord("10.0.0.1", 45000.5) + TarpitRecord("a", 1)
                                   : "a=b\r\n# c\r\nd,e\nf";
    auto check = [&member](std::string_view bytes) {
      ListContent content(member);
      content.Load(std::string(bytes), "1.1.1.1;2.2");
      for (std::size_t i = 0; i < content.Count(); ++i) (void)content.Cell(i, 1);
      if (member.format != ListFormat::TarpitRecords) {
        ASSERT_EQ(content.FileBytes(), bytes);
      } else {
        ASSERT_EQ(content.FileBytes(), bytes.substr(0, bytes.size() / 64 * 64));
      }
    };
    ForEachBitFlip(sample, check);
    ForEachTruncation(sample, check);
  }
}

}  // namespace
}  // namespace corvanta::testing
