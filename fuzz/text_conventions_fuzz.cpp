// Feeds arbitrary bytes to the comment remover, the item splitter, the
// path.cfg parser and the strings.dat value decoder.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "store/server_layout.h"
#include "store/server_text_files.h"
#include "store/text_conventions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)corvanta::StripComments(text);
  const int index = size > 0 ? data[0] % 8 : 0;
  const char separator = size > 1 ? static_cast<char>(data[1]) : ';';
  (void)corvanta::SplitItem(text, index, separator, size % 2 == 0, size % 3 == 0);
  (void)corvanta::ParsePathConfig(text);
  (void)corvanta::DecodeServerStringValue(text);
  return 0;
}
