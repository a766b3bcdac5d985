// The web and FTP pages join the main window as its panels of those names
// and load their files when the panel is shown.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTreeWidget>

#include "accounts_ui/editor_fixture.h"
#include "other/ui/ftp_service_view.h"
#include "other/ui/local_paths_view.h"
#include "other/ui/proxy_view.h"
#include "other/ui/shared_folders_view.h"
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

// The proxy page is a sheet of the web service panel, the local paths page
// part of the storage panel, the shared folders page a panel of its own;
// Apply stores the first two, and the full reload makes them read again.
TEST_F(ServicePanelsTest, ProxyPathsAndSharedFoldersJoinTheWindow) {
  ASSERT_TRUE(EnsureFolder(ConsoleConfig()));
  ASSERT_TRUE(WriteFileAtomic(ConsoleConfig() + "sharedimap.dat", "a@b.c;Team;\r\n").ok());
  auto form = std::make_unique<TConfigForm>(env);
  AddWebServiceView(*form);
  AddProxyView(*form);
  AddLocalPathsView(*form);
  AddSharedFoldersView(*form);
  form->ShowAsPlaced();
  QCoreApplication::processEvents();
  ASSERT_NE(Child(form.get(), "ProxyServerSheet"), nullptr);
  ASSERT_TRUE(form->ShowPanel("SharedFoldersPanel"));
  EXPECT_EQ(Child<QTreeWidget>(Child(form.get(), "FolderPanel"), "List")->topLevelItemCount(), 1);
  ASSERT_TRUE(form->ShowPanel("StoragePanel"));
  auto* host = Child<QLineEdit>(Child(form.get(), "SpecialPathSheet"), "HostNameEdit");
  host->setText(QStringLiteral("mail.example.com"));
  emit host->textEdited(host->text());
  ASSERT_TRUE(form->ShowPanel("WebServicePanel"));
  Child<QTabWidget>(form.get(), "WebServicePages")->setCurrentIndex(1);
  QCoreApplication::processEvents();
  Child<QCheckBox>(form.get(), "ActiveBox")->setChecked(true);
  ASSERT_TRUE(form->Apply());
  EXPECT_EQ(Bytes(ConsoleConfig() + "proxy.cfg").substr(0, 10), "Active=1\r\n");
  EXPECT_EQ(Bytes(env.layout->Paths.ProgramDir + "path.cfg"),
            "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\nmail.example.com\r\n");
  ASSERT_TRUE(WriteFileAtomic(ConsoleConfig() + "proxy.cfg", "Active=0\r\n").ok());
  form->FullReload();
  QCoreApplication::processEvents();
  EXPECT_FALSE(Child<QCheckBox>(form.get(), "ActiveBox")->isChecked());
}

}  // namespace
}  // namespace corvanta::testing
