// Feeds arbitrary bytes to the address rules: wildcard patterns, address
// patterns and lists, address splitting, the sub-domain map and IDN
// decoding. The input is split at its first NUL into a subject and a
// pattern, so both sides vary.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_seeds.h"
#include "store/addressing/address_list.h"
#include "store/addressing/address_syntax.h"
#include "store/addressing/wildcard.h"
#include "store/resolution/idn.h"
#include "store/resolution/punycode.h"
#include "store/resolution/subdomain_map.h"

namespace {

// An address list of a few hundred entries.
constexpr std::size_t kInputSize = 8192;

void MakeSeeds(corvanta::fuzz::SeedWriter& seeds) {
  seeds.AddJoined("john@example.com", "*@example.com");
  seeds.AddJoined("Jane.Doe@Mail.Example.ORG", "jane.*@*.example.org");
  seeds.AddJoined("xn--bcher-kva.example",
                  "b\xFC"
                  "cher.example");
  seeds.AddJoined("\"Sales Team\" <sales@example.com>", "sales@example.com;info@example.com");
  seeds.AddJoined("user@[192.0.2.1]", "?ser@[*]");
  seeds.AddJoined("sub.mail.example.com", "*.example.com=example.com");
  for (const char* word : {"@", "xn--", "*", "?", ";", ",", "<", ">", "\"", "[", "]", "=", "."})
    seeds.Keyword(word);
}

}  // namespace

CORVANTA_FUZZ_SEEDS(kInputSize, MakeSeeds)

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
