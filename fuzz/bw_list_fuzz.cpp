// Feeds arbitrary bytes to the black and white list reader: the whole text,
// each line's grammar and the forward parameters, and checks that an
// unedited list writes back the bytes it read (plus the last line end).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "policies/bwlist/bw_list_text.h"
#include "policies/bwlist/bw_rule.h"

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
