// The user editor's Black & White page hosts the window's black and white
// list editor on the account's own list; locally and against an admind.

#include <QTabWidget>

#include "accounts_ui/account_editor_fixture.h"
#include "policies/ui/bw_list_form.h"

namespace corvanta::testing {
namespace {

using UserBWSheetTest = AccountEditorFixture;

TEST_P(UserBWSheetTest, ThePageOpensTheAccountsList) {
  AddDomain("example.com");
  AccountRecord amy = User("amy");
  amy.Set(account::user::MailBoxPath, "example.com\\amy\\");
  Store(amy);
  auto frame = Frame();
  auto* bw = new TBWForm(env, frame.get());
  Select(*frame, {"amy"});
  QWidget* e = frame->editor();
  EXPECT_NE(bw->parentWidget(), Find<QWidget>(e, "BWUserArea"));  // not before the page shows
  Find<QTabWidget>(e, "UserPageControl")->setCurrentWidget(Find<QWidget>(e, "BWUserSheet"));
  EXPECT_EQ(bw->parentWidget(), Find<QWidget>(e, "BWUserArea"));
  EXPECT_EQ(bw->Path(),
            ops().Layout().MailboxFolder("example.com\\amy\\", false, {}) + "filter.dat");
  // The page's Active box governs the buttons.
  SetCheck(e, "UserBW", false);
  EXPECT_FALSE(Enabled(bw, "AddButton"));
  SetCheck(e, "UserBW", true);
  EXPECT_TRUE(Enabled(bw, "AddButton"));
}

INSTANTIATE_TEST_SUITE_P(Modes, UserBWSheetTest, ::testing::Bool(), EditorModeName);

}  // namespace
}  // namespace corvanta::testing
