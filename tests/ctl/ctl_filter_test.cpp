// corvanta-ctl filter: listing, export and import of the content filters,
// locally and through admind.

#include <gtest/gtest.h>

#include "ctl/ctl_test_support.h"
#include "ctl/served_demo.h"

namespace corvanta::testing {
namespace {

// The first filter has an ID of 2147483648, a size condition and a header line; the second has
// only a title, so every other value it has is a default.
constexpr std::string_view kTwoFilters =
    "<?xml version=\"1.0\"?>\r\n<CONTENTFILTER>\r\n"
    "<FILTER><TITLE>Big &amp; slow</TITLE><ACTIVE>True</ACTIVE><ID>2147483648</ID>"
    "<CONDITION><EXPRESSION>2</EXPRESSION><MESSAGESIZE>1048576</MESSAGESIZE></CONDITION>"
    "<REJECT>True</REJECT><HEADER><VALUE>0X-Big: yes</VALUE></HEADER></FILTER>\r\n"
    "<FILTER><TITLE>Off</TITLE></FILTER>\r\n"
    "</CONTENTFILTER>\r\n";

TEST(CtlFilterTest, ImportListExportLocallyAndRemotely) {
  const DemoInstallation demo;
  demo.dir.Write("in.xml", kTwoFilters);
  const std::string in = demo.dir.Native() + "/in.xml";
  CtlRun run = demo.Run({"filter", "import", in});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "2 added, 0 replaced, 0 skipped\n");
  // The columns are index, state, the ID as eight hex digits, and the title with its entities
  // decoded; 2147483648 is 80000000, and the filter without ACTIVE or ID reads as inactive with
  // 00000000.
  EXPECT_EQ(demo.Run({"filter", "list"}).out,
            "0\tactive\t80000000\tBig & slow\n1\tinactive\t00000000\tOff\n");
  // The header value is saved to a file of its own, with CRLF appended.
  EXPECT_EQ(demo.Read("config/00000.hf"), "0X-Big: yes\r\n");

  const ServedDemo served(demo.Home());
  auto remote = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"--remote", served.Address(), "--user", "admin@example.com",
                               "--password", "admin"});
    return demo.RunBare(args);
  };
  // Remotely: the same list; a second import of the same ID is skipped,
  // or replaces the filter with --overwrite.
  EXPECT_EQ(remote({"filter", "list"}).out, demo.Run({"filter", "list"}).out);
  run = remote({"filter", "import", in});
  // Only the filter with an ID matches a stored one and is skipped; the filter without an ID is
  // added again.
  EXPECT_EQ(run.out, "1 added, 0 replaced, 1 skipped\n");
  run = remote({"--json", "filter", "import", in, "--overwrite"});
  EXPECT_EQ(run.out, "{\"added\":1,\"replaced\":1,\"skipped\":0}\n");
  // The first 30 characters are the whole first line plus the next index, which shows that the
  // replaced filter kept index 0 and its fields.
  EXPECT_EQ(demo.Run({"filter", "list"}).out.substr(0, 30), "0\tactive\t80000000\tBig & slow\n1");

  const std::string local_out = demo.dir.Native() + "/local.xml";
  const std::string remote_out = demo.dir.Native() + "/remote.xml";
  ASSERT_EQ(demo.Run({"filter", "export", local_out, "0", "3"}).status, 0);
  ASSERT_EQ(remote({"filter", "export", remote_out, "0", "3"}).status, 0);
  // Local and remote exports of the same range must be byte for byte the same.
  EXPECT_EQ(demo.dir.Read("local.xml"), demo.dir.Read("remote.xml"));
  // The export puts the header file's content back inside VALUE, its trailing CRLF included.
  EXPECT_NE(demo.dir.Read("local.xml").find("<VALUE>0X-Big: yes\r\n</VALUE>"), std::string::npos);
  // An export given only index 9 exits with 2 rather than the failure status 1.
  EXPECT_EQ(demo.Run({"filter", "export", local_out, "9"}).status, 2);
}

}  // namespace
}  // namespace corvanta::testing
