// The access control list dialog in language files: built for the export
// without reading "acl.dat", carried through a file unchanged, translated
// by the shipped German file, and a translated caption still names the
// folder.

#include <gtest/gtest.h>

#include "other/ui/access_control_list_form.h"
#include "shell_ui/language_dialogs_fixture.h"

namespace corvanta::testing {
namespace {

const std::vector<std::string> kForms{"TAccessControlListForm"};

using OtherLanguageTest = LanguageDialogsFixture;

TEST_F(OtherLanguageTest, TheAccessControlListIsExportedAndTranslated) {
  ExpectRoundTrip(kForms);
  auto* built_form = main.findChild<TAccessControlListForm*>();
  ASSERT_NE(built_form, nullptr);
  EXPECT_TRUE(built_form->ReadOnly());  // nothing read, nothing to write
  EXPECT_EQ(built_form->windowTitle(), QStringLiteral("Access Control List"));
  ExpectGermanCovers(kForms);
  EXPECT_TRUE(prompt.shown().empty());
}

// The caption is the translated one up to its first "-", then the folder.
TEST_F(OtherLanguageTest, ATranslatedCaptionKeepsTheFolder) {
  const std::optional<LanguageFile> german = ShippedGermanFile();
  ASSERT_TRUE(german.has_value());
  for (QWidget* dialog : built) delete dialog;
  built.clear();
  (void)windows->Apply(german->forms);
  TAccessControlListForm form(environment, "joe@a.com", "Team", &main);
  form.Open();  // no installation here: refused, read-only
  EXPECT_TRUE(form.ReadOnly());
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Access Control List - [Team]"));
  form.show();
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Zugriffssteuerungsliste - [Team]"));
  form.hide();
}

}  // namespace
}  // namespace corvanta::testing
