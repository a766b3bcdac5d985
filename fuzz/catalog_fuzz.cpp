// Feeds arbitrary bytes to the catalog file reader and writes back what it
// read; an unedited save must give the bytes back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "accounts/catalog_file.h"
#include "fuzz_seeds.h"

namespace {

// A catalog file of a few hundred catalogs.
constexpr std::size_t kInputSize = 64 * 1024;

void MakeSeeds(corvanta::fuzz::SeedWriter& seeds) {
  corvanta::TCatalogItem files;
  files.Name = "Files";
  files.Pass = "secret";
  files.PathEnabled = true;
  files.Recursive = true;
  files.Path = "c:\\files\\";
  files.Items = "Price list|prices.pdf\r\nManual|manual.pdf\r\n";
  corvanta::TCatalogItem package;
  package.Name = "Package";
  package.Package = true;
  package.PackageName = "all.zip";
  seeds.Add(corvanta::WriteCatalogs({files}));
  seeds.Add(corvanta::WriteCatalogs({files, package}));
  for (const char* word : {"NAME", "PASS", "PATHENABLED", "RECURSIVE", "PACKAGE", "PATH",
                           "PACKAGENAME", "ITEMS", "|", "\r\n", "="})
    seeds.Keyword(word);
}

}  // namespace

CORVANTA_FUZZ_SEEDS(kInputSize, MakeSeeds)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  corvanta::TCatalogFile file;
  file.Load(text);
  if (!text.empty() && file.Text() != text) std::abort();
  (void)corvanta::WriteCatalogs(file.Catalogs());
  return 0;
}
