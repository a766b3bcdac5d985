// Feeds arbitrary bytes to the readers of "webserver.cfg" and
// "ftpserver.cfg", and writes back what they read.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_seeds.h"
#include "other/ftp_config.h"
#include "other/web_config.h"

namespace {

// A "webserver.cfg" of some dozen sites.
constexpr std::size_t kInputSize = 128 * 1024;

// Builds one seed for each file with its writer: a web config with a site added to the default
// one, and an FTP config with one site and one user.
void MakeSeeds(corvanta::fuzz::SeedWriter& seeds) {
  using namespace corvanta;
  TWebConfig web;
  // The default site comes first, so the seed has two sites.
  web.EnsureDefaultSite();
  TWebHost host = TWebHost::Fresh();
  host.Name = "www.example.com";
  // A description with '&', '<' and '>', so the written seed holds these characters.
  host.Description = "Example & <site>";
  host.DefaultPath = "c:\\www\\";
  host.Documents = {"index.html"};
  host.SetMimeType("svg", "image/svg+xml");
  web.Add(host);
  seeds.Add(WriteWebConfig(web));
  TFTPConfig ftp;
  TFTPService site;
  site.Name = "Files";
  site.Path = "c:\\ftp\\";
  site.BindIPs = {"192.0.2.1"};
  TFTPAccess user;
  user.User = "anna";
  user.Pass = "secret";
  site.Users.push_back(user);
  ftp.Sites.push_back(site);
  seeds.Add(WriteFtpConfig(ftp));
}

}  // namespace

CORVANTA_FUZZ_SEEDS(kInputSize, MakeSeeds)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // The web config is kept so its host lookup can run on what was read.
  const corvanta::TWebConfig web = corvanta::ReadWebConfig(text);
  (void)corvanta::WriteWebConfig(web);
  (void)web.FindHost(text.substr(0, 16));
  (void)corvanta::WriteFtpConfig(corvanta::ReadFtpConfig(text));
  return 0;
}
