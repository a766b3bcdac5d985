// The web and FTP pages join the main window as its panels of those names
// and load their files when the panel is shown.

#include <gtest/gtest.h>

#include <QTreeWidget>

#include "accounts_ui/editor_fixture.h"
#include "other/ui/ftp_service_view.h"
#include "other/ui/web_service_view.h"
#include "other_ui/dialog_steps.h"

namespace corvanta::testing {
namespace {

using ServicePanelsTest = EditorFixture;

TEST_F(ServicePanelsTest, PanelsJoinTheWindowAndLoadWhenShown) {
  ASSERT_TRUE(EnsureFolder(ConsoleConfig()));
  ASSERT_TRUE(WriteFileAtomic(ConsoleConfig() + "ftpserver.cfg",
                              "<FTP><HOST><NAME>a</NAME></HOST><HOST><NAME>b</NAME></HOST></FTP>")
                  .ok());
  auto form = std::make_unique<TConfigForm>(env);
  AddWebServiceView(*form);
  AddFTPServiceView(*form);
  form->ShowAsPlaced();
  QCoreApplication::processEvents();
  auto* web = Child<QTreeWidget>(form.get(), "HostsList");
  auto* ftp = Child<QTreeWidget>(form.get(), "SitesList");
  EXPECT_EQ(web->topLevelItemCount(), 0);  // nothing read before the panel is shown
  ASSERT_TRUE(form->ShowPanel("WebServicePanel"));
  EXPECT_EQ(web->topLevelItemCount(), 1);
  ASSERT_TRUE(form->ShowPanel("FTPServicePanel"));
  EXPECT_EQ(ftp->topLevelItemCount(), 2);
}

}  // namespace
}  // namespace corvanta::testing
