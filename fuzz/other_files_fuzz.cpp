// Feeds arbitrary bytes to the readers of "proxy.cfg", "path.cfg",
// "sharedimap.dat" and "acl.dat", and writes back what they read.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "other/folder_acl.h"
#include "other/local_paths.h"
#include "other/proxy_config.h"
#include "other/shared_folders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)corvanta::WriteProxyConfig(corvanta::ReadProxyConfig(text));
  (void)corvanta::WriteLocalPaths(corvanta::ReadLocalPaths(text));
  corvanta::TSharedFolders folders(text);
  for (const std::string& line : folders.Items())
    (void)corvanta::BuildSharedFolderLine(corvanta::ParseSharedFolderLine(line));
  if (folders.Count() > 0) folders.Remove(0);
  (void)folders.Text();
  const std::string_view folder = text.substr(0, 8);
  (void)corvanta::ReadFolderRights(text, folder);
  (void)corvanta::ChangeFolderRights(text, folder, text.substr(0, 4), false, "+lr");
  (void)corvanta::ChangeFolderRights(text, folder, text.substr(0, 4), true, "");
  return 0;
}
