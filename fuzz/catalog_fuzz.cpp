// Feeds arbitrary bytes to the catalog file reader and writes back what it
// read; an unedited save must give the bytes back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "accounts/catalog_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  corvanta::TCatalogFile file;
  file.Load(text);
  if (!text.empty() && file.Text() != text) std::abort();
  (void)corvanta::WriteCatalogs(file.Catalogs());
  return 0;
}
