// The accounts' dialogs that read their files when opened (catalogs,
// members, system users) in language files: built for the export without
// their data, carried through a file unchanged and translated by the
// shipped German file, the member list's column captions included.

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QTreeView>

#include "accounts/ui/catalog_forms.h"
#include "accounts/ui/members_form.h"
#include "accounts/ui/system_users_form.h"
#include "shell_ui/language_dialogs_fixture.h"

namespace corvanta::testing {
namespace {

const std::vector<std::string> kForms{"TCatalogForm", "TListMembersForm", "TMemberItemForm",
                                      "TWinNTUsers"};

using AccountsLanguageTest = LanguageDialogsFixture;

TEST_F(AccountsLanguageTest, TheDialogsAreExportedAndReadBack) {
  ExpectRoundTrip(kForms);
}

TEST_F(AccountsLanguageTest, TheGermanFileTranslatesEveryControl) {
  ExpectGermanCovers(kForms);
  auto* members = main.findChild<TListMembersForm*>();
  ASSERT_NE(members, nullptr);
  const QAbstractItemModel* model = members->List()->model();
  EXPECT_EQ(model->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
            QStringLiteral("Mitglied"));
  EXPECT_EQ(model->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(),
            QStringLiteral("Parameter"));
}

// Built without their data, the dialogs have nothing to save.
TEST_F(AccountsLanguageTest, DialogsBuiltForTheExportHoldNothingToSave) {
  auto* catalogs = main.findChild<TCatalogForm*>();
  auto* members = main.findChild<TListMembersForm*>();
  ASSERT_NE(catalogs, nullptr);
  ASSERT_NE(members, nullptr);
  EXPECT_TRUE(catalogs->ReadOnly());
  EXPECT_TRUE(members->ReadOnly());
  EXPECT_TRUE(catalogs->File().Catalogs().empty());
  EXPECT_EQ(members->List()->model()->rowCount(), 0);
  auto* users = main.findChild<TWinNTUsers*>();
  ASSERT_NE(users, nullptr);
  EXPECT_TRUE(users->Chosen().empty());
  EXPECT_TRUE(prompt.shown().empty());
}

}  // namespace
}  // namespace corvanta::testing
