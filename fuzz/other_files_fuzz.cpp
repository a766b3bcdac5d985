// Feeds arbitrary bytes to the readers of "proxy.cfg", "path.cfg",
// "sharedimap.dat" and "acl.dat", and writes back what they read.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_seeds.h"
#include "other/folder_acl.h"
#include "other/local_paths.h"
#include "other/proxy_config.h"
#include "other/shared_folders.h"

namespace {

// Each of these files is a few kilobytes; "acl.dat" of a large mail store
// a few hundred.
constexpr std::size_t kInputSize = 64 * 1024;

// Builds each seed with the writers themselves, so the fuzzer starts from text the readers take as
// valid; the keywords add the proxy section's header, its key names and the separators.
void MakeSeeds(corvanta::fuzz::SeedWriter& seeds) {
  using namespace corvanta;
  TProxyConfig proxy;
  proxy.Active = true;
  proxy.Users = "anna:secret;bob:pw";
  seeds.Add(WriteProxyConfig(proxy));
  TLocalPaths paths;
  // Each path field gets its own value from its index (field 2 becomes "c:\corvanta\folder2\"), so
  // no two fields read alike.
  for (std::size_t i = 0; i < paths.Fields.size(); ++i)
    paths.Fields[i] = "c:\\corvanta\\folder" + std::to_string(i) + "\\";
  paths.Rest = {"kept line"};
  seeds.Add(WriteLocalPaths(paths));
  SharedFolderLine shared{"anna@example.com", "Sales", "Sales folder", "example.com"};
  // Two equal lines joined by CRLF, so the seed is a list of more than one item.
  seeds.Add(BuildSharedFolderLine(shared) + "\r\n" + BuildSharedFolderLine(shared));
  // The first change starts from empty text; the second works on its result for another folder and
  // user, so the seed names two folders.
  const std::string acl = ChangeFolderRights("", "INBOX", "anna@example.com", false, "lrswipcda");
  seeds.Add(ChangeFolderRights(acl, "Sales", "bob@example.com", false, "+lr"));
  for (const char* word : {"[PROXY]", "Active=", "Users=", "FilterFile=", "\r\n", ";", "="})
    seeds.Keyword(word);
}

}  // namespace

CORVANTA_FUZZ_SEEDS(kInputSize, MakeSeeds)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The same bytes go to every reader, and whatever each reader makes of them goes straight to its
  // writer.
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)corvanta::WriteProxyConfig(corvanta::ReadProxyConfig(text));
  (void)corvanta::WriteLocalPaths(corvanta::ReadLocalPaths(text));
  corvanta::TSharedFolders folders(text);
  for (const std::string& line : folders.Items())
    (void)corvanta::BuildSharedFolderLine(corvanta::ParseSharedFolderLine(line));
  // Only a list with an item removes index 0; Text() then writes the list one item shorter.
  if (folders.Count() > 0) folders.Remove(0);
  (void)folders.Text();
  // Names come from the input itself: "INBOX;anna" gives folder "INBOX;an" and user "INBO"; substr
  // stops at the end of shorter input.
  const std::string_view folder = text.substr(0, 8);
  (void)corvanta::ReadFolderRights(text, folder);
  (void)corvanta::ChangeFolderRights(text, folder, text.substr(0, 4), false, "+lr");
  (void)corvanta::ChangeFolderRights(text, folder, text.substr(0, 4), true, "");
  return 0;
}
