// Feeds arbitrary bytes to the readers of "webserver.cfg" and
// "ftpserver.cfg", and writes back what they read.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "other/ftp_config.h"
#include "other/web_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const corvanta::TWebConfig web = corvanta::ReadWebConfig(text);
  (void)corvanta::WriteWebConfig(web);
  (void)web.FindHost(text.substr(0, 16));
  (void)corvanta::WriteFtpConfig(corvanta::ReadFtpConfig(text));
  return 0;
}
