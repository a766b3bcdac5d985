// The external filters page: what it lists from "staticfilters.dat" and the
// exact bytes every change writes, locally and through an admind.

#include <gtest/gtest.h>

#include <QTreeWidget>

#include "policies/bwlist/static_filters.h"
#include "policies/ui/external_filters_form.h"
#include "policies_ui/filter_ui_fixture.h"

namespace corvanta {
namespace {

using testing::Click;
using testing::Find;
using testing::OnNextDialog;

// One complete section: a bracketed name, then key lines ending in CRLF, then a blank line that
// ends the section.
constexpr std::string_view kOne =
    "[A]\r\nTitle=A\r\nFilter=a.so\r\nMessage=m\r\nEnabled=1\r\nSMTPMessage=550\r\n\r\n";

class ExternalFiltersTest : public testing::FilterUiFixture,
                            public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    if (GetParam()) Remote();
    // Picked in SetUp after Remote(), so the form is built on the operations of the current mode.
    env.operations = remote_ ? remote_.get() : &local_;
    // Counts each time the form reports a change; the last test step checks the total.
    form = std::make_unique<TExternalFiltersForm>(env, &window, [this] { ++changes; });
  }
  QTreeWidget* List() { return Find<QTreeWidget>(form.get(), "FilterList"); }

  std::unique_ptr<TExternalFiltersForm> form;
  int changes = 0;
};

TEST_P(ExternalFiltersTest, AddMoveEditDelete) {
  PutFile("staticfilters.dat", kOne);
  form->Enter();
  ASSERT_EQ(List()->topLevelItemCount(), 1);
  // Column 1 of the list shows the filter's module file.
  EXPECT_EQ(List()->topLevelItem(0)->text(1), "a.so");

  OnNextDialog([](QWidget* d) {
    // A new filter starts with Enabled checked.
    EXPECT_TRUE(Find<QCheckBox>(d, "Enabled")->isChecked());
    Find<QLineEdit>(d, "Titleedit")->setText("B #2");
    Find<QLineEdit>(d, "ModuleEdit")->setText("b.so");
    Click(d, "OKButton");
  });
  Click(form.get(), "AddButton");
  // The new section is appended after the existing one. Each '#' in the title is written doubled,
  // both in the section name and in Title.
  const std::string two = std::string(kOne) +
                          "[B ##2]\r\nTitle=B ##2\r\nFilter=b.so\r\nMessage=\r\nEnabled=1\r\n"
                          "SMTPMessage=\r\n\r\n";
  // Every change rewrites the whole file, and existing sections keep their exact bytes.
  EXPECT_EQ(FileBytes("staticfilters.dat"), two);
  EXPECT_EQ(changes, 1);

  Click(form.get(), "UpAccess");
  // The doubled '#' reads back as one.
  EXPECT_EQ(form->Filters()[0].title, "B #2");
  OnNextDialog([](QWidget* d) {
    Find<QCheckBox>(d, "Enabled")->setChecked(false);
    Click(d, "OKButton");
  });
  Click(form.get(), "ChangeButton");
  // The moved filter is now the first section, and the edit changed only its Enabled line, to 0.
  EXPECT_EQ(FileBytes("staticfilters.dat").substr(0, 56),
            "[B ##2]\r\nTitle=B ##2\r\nFilter=b.so\r\nMessage=\r\nEnabled=0\r\n");

  for (int i = 0; i < 2; ++i) {
    prompt.QueueAnswer(PromptAnswer::Yes);
    Click(form.get(), "DeleteButton");
  }
  // Deleting the last filter deletes the file rather than writing an empty one.
  EXPECT_FALSE(Exists("staticfilters.dat"));
  EXPECT_FALSE(Find<QPushButton>(form.get(), "DeleteButton")->isEnabled());
  // Five changes: the add, the move, the edit and two deletes, each reported once.
  EXPECT_EQ(changes, 5);
}

INSTANTIATE_TEST_SUITE_P(Modes, ExternalFiltersTest, ::testing::Bool(), testing::ModeName);

}  // namespace
}  // namespace corvanta
