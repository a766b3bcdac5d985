// Feeds arbitrary bytes to the address rules: wildcard patterns, address
// patterns and lists, address splitting, the sub-domain map and IDN
// decoding. The input is split at its first NUL into a subject and a
// pattern, so both sides vary.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "store/addressing/address_list.h"
#include "store/addressing/address_syntax.h"
#include "store/addressing/wildcard.h"
#include "store/resolution/idn.h"
#include "store/resolution/punycode.h"
#include "store/resolution/subdomain_map.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = input.find('\0');
  const std::string_view subject = input.substr(0, cut);
  const std::string_view pattern =
      cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1);

  (void)corvanta::WildcardMatch(subject, pattern);
  (void)corvanta::CanonicalAddress(input);
  (void)corvanta::SplitAddress(subject, pattern);
  (void)corvanta::IsAddressShaped(pattern);
  (void)corvanta::MatchAddressPattern(subject, pattern);
  (void)corvanta::MatchAddressList(pattern, subject,
                                   [](std::string_view, std::string_view) { return true; });
  (void)corvanta::MapSubdomain(pattern, subject);
  if (const auto decoded = corvanta::PunycodeDecode(subject))
    (void)corvanta::PunycodeEncode(*decoded);
  (void)corvanta::DecodeIdnDomain(input);
  return 0;
}
