// Where a program finds its data, libraries and default installation: beside
// it in the build tree, under the prefix when installed.

#include "shell/installation_seed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace corvanta {
namespace {

const InstalledLayout kInstalled{"../share/corvanta", "../lib/x86_64-linux-gnu/corvanta",
                                 "/var/lib/corvanta"};

struct LayoutCase {
  const char* name;
  std::vector<const char*> files;  // below the temporary folder
  bool installed;                  // expect the installed layout
};

class ProgramLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ProgramLayoutTest, FindsTheDataBesideOrUnderThePrefix) {
  const LayoutCase& c = GetParam();
  testing::TempDir root;
  for (const char* file : c.files) root.Write(file, "<menu/>");
  const std::string bin = root.Native() + "/usr/bin";
  const ProgramLayout layout = LocateProgramLayout(bin, kInstalled);
  if (c.installed) {
    EXPECT_EQ(layout.shipped_xml, root.Native() + "/usr/share/corvanta/xml");
    EXPECT_EQ(layout.library_dir, root.Native() + "/usr/lib/x86_64-linux-gnu/corvanta");
    EXPECT_EQ(layout.default_home, "/var/lib/corvanta");
  } else {
    EXPECT_EQ(layout.shipped_xml, bin + "/xml");
    EXPECT_EQ(layout.library_dir, bin);
    EXPECT_EQ(layout.default_home, bin);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Folders, ProgramLayoutTest,
    ::testing::Values(LayoutCase{"BuildTree", {"usr/bin/xml/menu.xml"}, false},
                      LayoutCase{"Installed", {"usr/share/corvanta/xml/menu.xml"}, true},
                      // Data beside the program wins over an installed copy.
                      LayoutCase{"BesideWins",
                                 {"usr/bin/xml/menu.xml", "usr/share/corvanta/xml/menu.xml"},
                                 false},
                      // Neither: the program's folder, where seeding reports the missing data.
                      LayoutCase{"Neither", {"usr/bin/corvanta-ctl"}, false}),
    [](const ::testing::TestParamInfo<LayoutCase>& param) {
      return std::string(param.param.name);
    });

TEST(SeedInstallationTest, SeedsFromTheInstalledDataFolder) {
  testing::TempDir root;
  root.Write("usr/share/corvanta/xml/menu.xml", "<menu/>");
  root.Write("usr/share/corvanta/xml/interface/basic.xml", "<basic/>");
  root.Write("usr/bin/corvanta-ctl", "");
  const ProgramLayout layout = LocateProgramLayout(root.Native() + "/usr/bin", kInstalled);
  const std::string home = root.Native() + "/home";
  ASSERT_TRUE(SeedInstallation(layout.shipped_xml, home).ok());
  EXPECT_TRUE(root.Exists("home/xml/interface/basic.xml"));
}

}  // namespace
}  // namespace corvanta
