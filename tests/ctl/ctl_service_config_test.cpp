// corvanta-ctl web and ftp: the sites of "webserver.cfg" and
// "ftpserver.cfg", locally and through admind (the same output).

#include <gtest/gtest.h>

#include "ctl/ctl_test_support.h"
#include "ctl/served_demo.h"
#include "other/ftp_config.h"
#include "other/web_config.h"
#include "platform/file_io.h"
#include "platform/win_path.h"

namespace corvanta::testing {
namespace {

// Writes the text to a file beside the installation's home folder (home/../name), then copies it
// into the installation with "file put" under the same name. An ASSERT inside this void helper
// ends only the helper, so a failed write or put still lets the calling test go on.
void Put(const DemoInstallation& demo, const std::string& name, const std::string& text) {
  const std::string local = demo.Home() + "/../" + name;
  ASSERT_TRUE(WriteFileAtomic(FromNativePath(local), text).ok());
  const CtlRun put = demo.Run({"file", "put", local, name});
  ASSERT_EQ(put.status, 0) << put.err;
}

TEST(CtlServiceConfigTest, WebAndFtpSitesLocallyAndRemotely) {
  const DemoInstallation demo;
  // No files yet: the fresh default site, and no FTP sites.
  EXPECT_EQ(demo.Run({"web", "list"}).out, "[Default]\t\t\tN\n");
  EXPECT_EQ(demo.Run({"ftp", "list"}).out, "");

  // The web config holds the fresh default site first and the shop site second; the listing below
  // expects them in that order.
  TWebConfig web;
  web.Add(TWebHost::Fresh());
  TWebHost shop = TWebHost::Fresh();
  shop.Name = "shop.example.com";
  // The tab inside the description is listed as a backslash and a "t", so it cannot split the
  // tab-separated columns of "web list".
  shop.Description = "Shop\tfront";
  shop.DefaultPath = "c:\\shop\\";
  shop.UseGlobal = true;
  // The user's password is written to the file, but "web get" prints only the user name; the
  // checks below expect "secret" to be absent from its output.
  shop.AuthUsers = {{"ann", "secret"}};
  web.Add(shop);
  Put(demo, "webserver.cfg", WriteWebConfig(web));
  TFTPService site;
  site.Name = "main";
  site.Path = "c:\\ftp\\";
  // One user with one default permission: "ftp list" reports the user count (1) as its last
  // column, and "ftp get" prints the permission as joe:/=000000000.
  site.Users = {TFTPAccess{"joe", "Joe", "pw", 0, "", {TFTPPermission{}}, {}}};
  Put(demo, "ftpserver.cfg", WriteFtpConfig(TFTPConfig{{site}, {}}));

  const CtlRun list = demo.Run({"web", "list"});
  EXPECT_EQ(list.out, "[Default]\t\t\tN\nshop.example.com\tShop\\tfront\tc:\\shop\\\tY\n");
  // The site is asked for with a ":8080" suffix and is still found, since its AuthUsers line is
  // printed.
  const CtlRun get = demo.Run({"web", "get", "shop.example.com:8080"});
  EXPECT_EQ(get.status, 0) << get.err;
  EXPECT_NE(get.out.find("AuthUsers\tann\n"), std::string::npos) << get.out;
  EXPECT_EQ(get.out.find("secret"), std::string::npos);
  EXPECT_EQ(demo.Run({"ftp", "list"}).out, "main\t\tc:\\ftp\\\t1\n");
  EXPECT_NE(demo.Run({"ftp", "get", "main"}).out.find("Permission\tjoe:/=000000000\n"),
            std::string::npos);
  // An unknown site fails with 1; a missing site name is a usage error, 2.
  EXPECT_EQ(demo.Run({"web", "get", "nosuch"}).status, 1);
  EXPECT_EQ(demo.Run({"ftp", "get"}).status, 2);
  // In JSON every value is a string, the user count included, and each backslash of the path is
  // escaped.
  EXPECT_EQ(
      demo.Run({"--json", "ftp", "list"}).out,
      "[{\"Name\":\"main\",\"Description\":\"\",\"Path\":\"c:\\\\ftp\\\\\",\"Users\":\"1\"}]\n");

  // The config files are already in place, so the served installation sees the same sites; "web
  // get" without a name must still succeed remotely.
  const ServedDemo served(demo.Home());
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"web", "list"}, std::vector<std::string>{"web", "get"},
        std::vector<std::string>{"ftp", "get", "main"}}) {
    std::vector<std::string> args = {"--remote",          served.Address(), "--user",
                                     "admin@example.com", "--password",     "admin"};
    args.insert(args.end(), command.begin(), command.end());
    const CtlRun far = demo.RunBare(args);
    EXPECT_EQ(far.status, 0) << far.err;
    // Each remote output must equal a local run of the same command.
    EXPECT_EQ(far.out, demo.Run(command).out);
  }
}

}  // namespace
}  // namespace corvanta::testing
