// Feeds arbitrary bytes to the black and white list reader: the whole text,
// each line's grammar and the forward parameters, and checks that an
// unedited list writes back the bytes it read (plus the last line end).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_seeds.h"
#include "policies/bwlist/bw_list_text.h"
#include "policies/bwlist/bw_rule.h"

namespace {

// A "filter.dat" of some thousand rules.
constexpr std::size_t kInputSize = 64 * 1024;

void MakeSeeds(corvanta::fuzz::SeedWriter& seeds) {
  using namespace corvanta::bwlist;
  // Every form of line the grammar knows, as the list writes it back.
  const char* const lines[] = {"0",
                               "4",
                               "10.0.0.1",
                               "1:spam.example",
                               "0:*~",
                               "1:I=10.0.0.1",
                               "B$!~x",
                               "2:B#^lot+ery",
                               "~X-Tag",
                               "Y{Subject: win",
                               "A}.exe",
                               "G=100000",
                               "L=10",
                               "3:M~",
                               "S!&senders.txt",
                               "R~a@b;c@d",
                               "T~",
                               "P}.dyn.example",
                               "4(C,M=Hello%2C%20world,F=boss@example.com):B~x",
                               "4(B,R=1):x@y",
                               "B~a##b",
                               "; a comment"};
  std::string list;
  for (const char* line : lines) {
    const std::string written = WriteLine(ParseLine(line));
    seeds.Add(written);
    list += written + "\r\n";
  }
  seeds.Add(list);
  seeds.Add("\r\n\r\n1:I=10.0.0.1\n\n0\n");
  for (const char* word : {"0:", "1:", "2:", "3:", "4:", "4(",  "):", "*~", "I=", "~",   "=",   "}",
                           "{",  "#^", "$",  "!",  "&",  "%2C", "C,", "M=", "F=", "R=1", "\r\n"})
    seeds.Keyword(word);
}

}  // namespace

CORVANTA_FUZZ_SEEDS(kInputSize, MakeSeeds)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  corvanta::bwlist::BWListText list(text);
  const std::string written = list.Text();
  if (written.compare(0, text.size(), text) != 0) std::abort();
  for (std::size_t k = 0; k < list.Count(); ++k) {
    const corvanta::bwlist::Entry& entry = list.At(k);
    (void)corvanta::bwlist::Describe(entry, list.Line(k));
    (void)corvanta::bwlist::WriteLine(entry);
    if (entry.parameters) (void)corvanta::bwlist::ParseForward(*entry.parameters);
    (void)list.EffectiveAction(k);
  }
  if (list.Count() > 1) {
    list.SwapWithNext(0);
    list.Remove(list.Count() - 1);
  }
  (void)corvanta::bwlist::PercentDecode(text);
  (void)corvanta::bwlist::PercentEncode(text);
  return 0;
}
