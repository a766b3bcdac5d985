// The black and white list files at their levels, locally and through an
// admind: absent files, deleting an emptied list, unusable paths.
#include <gtest/gtest.h>

#include "policies/bwlist/bw_list_file.h"
#include "policies/filter_fixture.h"

namespace corvanta::testing {
namespace {

using namespace bwlist;

class BWListFileTest : public FilterFixture, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    if (GetParam()) Remote();
  }
  FilterFileAccess& Files() { return *files_; }
};

TEST_P(BWListFileTest, LevelsReadWriteAndDelete) {
  const std::string config = Files().ConfigDir();
  const std::string domain = DomainListPath(config, "example.com");
  EXPECT_EQ(domain, config + "example.com\\filter.dat");

  // An absent file is an empty list; the first save creates it with its folder.
  std::optional<BWListText> list = LoadList(Files(), domain);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->Count(), 0u);
  list->Append("B~x");
  ASSERT_TRUE(SaveList(Files(), domain, *list));
  EXPECT_EQ(FileBytes("example.com/filter.dat"), "B~x\r\n");

  PutFile("filter.dat", "1\n\nI=1.2.3.4");
  list = LoadList(Files(), GlobalListPath(config));
  ASSERT_TRUE(list);
  EXPECT_EQ(list->Count(), 2u);
  list->Remove(1);
  ASSERT_TRUE(SaveList(Files(), GlobalListPath(config), *list));
  EXPECT_EQ(FileBytes("filter.dat"), "1\n\n");
  list->Remove(0);
  list->Load("");
  ASSERT_TRUE(SaveList(Files(), GlobalListPath(config), *list));
  EXPECT_FALSE(Exists("filter.dat"));
}

TEST_P(BWListFileTest, PathFromAnEmptyNameIsNoList) {
  const std::string path = DomainListPath(Files().ConfigDir(), "");
  EXPECT_EQ(UsableListPath(path), "");
  EXPECT_EQ(UsableListPath("\\\\server\\share\\filter.dat"), "\\\\server\\share\\filter.dat");
  std::optional<BWListText> list = LoadList(Files(), path);
  ASSERT_TRUE(list);
  list->Append("B~x");
  EXPECT_TRUE(SaveList(Files(), path, *list));
  EXPECT_FALSE(Exists("filter.dat"));
}

INSTANTIATE_TEST_SUITE_P(Modes, BWListFileTest, ::testing::Bool(), ModeName);

}  // namespace
}  // namespace corvanta::testing
