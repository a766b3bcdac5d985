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
  // The list form is made before any account is selected, with the frame as its parent; only
  // showing the Black & White page moves it into the account's area, as the check before and after
  // the page switch shows.
  auto* bw = new TBWForm(env, frame.get());
  Select(*frame, {"amy"});
  QWidget* e = frame->editor();
  EXPECT_NE(bw->parentWidget(), Find<QWidget>(e, "BWUserArea"));  // not before the page shows
  Find<QTabWidget>(e, "UserPageControl")->setCurrentWidget(Find<QWidget>(e, "BWUserSheet"));
  EXPECT_EQ(bw->parentWidget(), Find<QWidget>(e, "BWUserArea"));
  // The path is the layout's mailbox folder for the account's MailBoxPath, "example.com\amy\",
  // followed by "filter.dat", so the form edits the account's own list and not a window-wide one.
  EXPECT_EQ(bw->Path(),
            ops().Layout().MailboxFolder("example.com\\amy\\", false, {}) + "filter.dat");
  // The page's Active box governs the buttons.
  SetCheck(e, "UserBW", false);
  EXPECT_FALSE(Enabled(bw, "AddButton"));
  SetCheck(e, "UserBW", true);
  EXPECT_TRUE(Enabled(bw, "AddButton"));
}

TEST_P(UserBWSheetTest, TheOtherKindsPagesOpenTheListInTheAccountsMailFolder) {
  AddDomain("example.com");
  // Each row gives an account kind, the category passed to Select, the page control of that kind's
  // editor, its Black & White page, its Active box and the area that receives the list form.
  struct Case {
    AccountVariant variant;
    int category;
    const char* control;
    const char* sheet;
    const char* active;
    const char* area;
  };
  const Case cases[] = {
      {AccountVariant::MailingList, 1, "MailingListControl", "BWListSheet", "ListBW", "BWListArea"},
      {AccountVariant::ListServer, 2, "ListServerControl", "BWListServSheet", "ListServBW",
       "BWListServArea"},
      {AccountVariant::Executable, 3, "ExecutableControl", "BWExecSheet", "ExecBW", "BWExecArea"},
      {AccountVariant::StaticRoute, 5, "StaticRouteControl", "BWStaticSheet", "StaticBW",
       "BWStaticArea"},
      {AccountVariant::Notification, 6, "SMSControl", "BWNotifySheet", "NotifyBW", "BWNotifyArea"},
      {AccountVariant::Catalog, 7, "CatalogControl", "BWCatalogSheet", "CatalogBW",
       "BWCatalogArea"},
  };
  // Every kind is stored before the loop below; the first alias "k" plus the category, such as
  // "k3" for Executable, is also the folder name the expected path is built from.
  for (const Case& c : cases) {
    AccountRecord record = NewAccountRecord(c.variant);
    record.Set(account::common::Alias, "k" + std::to_string(c.category) + ";second");
    Store(record);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sheet);
    const std::string first = "k" + std::to_string(c.category);
    auto frame = Frame();
    auto* bw = new TBWForm(env, frame.get());
    // Select gets the category as well as the alias, and the assertion that follows confirms the
    // editor shown is of the case's kind before its pages are looked up.
    Select(*frame, {first}, c.category);
    QWidget* e = frame->editor();
    ASSERT_EQ(frame->editor()->Variant(), c.variant);
    auto* pages = Find<QTabWidget>(e, c.control);
    ASSERT_NE(pages, nullptr);
    EXPECT_NE(bw->parentWidget(), Find<QWidget>(e, c.area));
    pages->setCurrentWidget(Find<QWidget>(e, c.sheet));
    EXPECT_EQ(bw->parentWidget(), Find<QWidget>(e, c.area));
    EXPECT_EQ(bw->Path(), ops().Layout().MailboxFolder("example.com\\" + first + "\\", false, {}) +
                              "filter.dat");
    SetCheck(e, c.active, false);
    EXPECT_FALSE(Enabled(bw, "AddButton"));
    SetCheck(e, c.active, true);
    EXPECT_TRUE(Enabled(bw, "AddButton"));
    // The editor is marked saved so the Active box toggles are not left as pending edits when this
    // frame is replaced in the next iteration.
    frame->editor()->MarkSaved();
  }
}

// Every test in the suite runs twice, once with the parameter false and once with true, and
// EditorModeName names the two runs.
INSTANTIATE_TEST_SUITE_P(Modes, UserBWSheetTest, ::testing::Bool(), EditorModeName);

}  // namespace
}  // namespace corvanta::testing
