// Feeds arbitrary bytes to the comment remover, the item splitter, the
// path.cfg parser and the readers of "bind.dat", "servertitle.dat" and
// "strings.dat" (with its value decoder).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_seeds.h"
#include "platform/file_io.h"
#include "store/server_layout.h"
#include "store/server_text_files.h"
#include "store/text_conventions.h"

namespace {

// "path.cfg" and "strings.dat" are a few kilobytes.
constexpr std::size_t kInputSize = 16 * 1024;

// Seeds the path list, a quoted server string with '#34' pieces, an item list, bind lines and a
// server title; then writes one "strings.dat" line for each server string name.
void MakeSeeds(corvanta::fuzz::SeedWriter& seeds) {
  seeds.Add("c:\\corvanta\\config\\\r\nc:\\corvanta\\mail\\\r\n; comment\r\n");
  seeds.Add("'Your message to '#34'%s'#34' was not delivered' // comment");
  seeds.Add("one;two;three # note");
  seeds.Add("Outgoing_Bind=192.0.2.1;\r\nIPv6_Bind=2001:db8::1 // comment\r\n");
  seeds.Add("Corvanta Mail\r\nCompany=Example\r\nPhone=+1 555 0100\r\n");
  std::string strings;
  for (const std::string_view name : corvanta::ServerStringNames()) {
    // Each line puts the name between '#34' pieces after quoted text, for example NAME='Text of
    // '#34NAME#34.
    strings += std::string(name) + "='Text of '#34" + std::string(name) + "#34\r\n";
    // Names longer than 64 bytes are left out of the keywords.
    if (name.size() <= 64) seeds.Keyword(name);
  }
  seeds.Add(strings);
  for (const char* word : {"'", "#", "#13", "//", ";", "\r\n", "Outgoing_Bind=", "IPv6_Bind="})
    seeds.Keyword(word);
}

}  // namespace

CORVANTA_FUZZ_SEEDS(kInputSize, MakeSeeds)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)corvanta::StripComments(text);
  // The first byte picks an item index from 0 to 7; empty input uses 0.
  const int index = size > 0 ? data[0] % 8 : 0;
  // The second byte is the separator; shorter input uses ';'.
  const char separator = size > 1 ? static_cast<char>(data[1]) : ';';
  (void)corvanta::SplitItem(text, index, separator, size % 2 == 0, size % 3 == 0);
  (void)corvanta::ParsePathConfig(text);
  (void)corvanta::DecodeServerStringValue(text);
  // The text is split into lines once, and all three readers fill the same values from those
  // lines.
  const std::vector<std::string> lines = corvanta::SplitTextLines(text);
  corvanta::ServerTextValues values;
  corvanta::ParseBindLines(lines, values);
  corvanta::ParseServerTitleLines(lines, values);
  corvanta::ParseServerStringLines(lines, values);
  return 0;
}
