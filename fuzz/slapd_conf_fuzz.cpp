// Feeds arbitrary bytes to the "slapd.conf" reader of the directory mirror
// and to the escaping of directory names and search filters.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_seeds.h"
#include "store/directory/directory_config.h"
#include "store/directory/directory_entry.h"

namespace {

// A "slapd.conf" of a few hundred lines.
constexpr std::size_t kInputSize = 32 * 1024;

void MakeSeeds(corvanta::fuzz::SeedWriter& seeds) {
  seeds.Add(
      "include /etc/ldap/schema/core.schema\r\n"
      "database mdb\r\n"
      "suffix \"dc=example,dc=com\"\r\n"
      "usersuffix \"ou=%s,dc=example,dc=com\"\r\n"
      "rootdn \"cn=admin,dc=example,dc=com\"\r\n"
      "rootpw secret word\r\n"
      "tls starttls\r\n"
      "TLSCACertificateFile /etc/ssl/certs/ca.pem\r\n");
  seeds.Add("Anna, \"Smith\" + <co> #1 \\ = ;");
  for (const char* word : {"suffix", "usersuffix", "rootdn", "rootpw", "tls", "starttls", "ldaps",
                           "TLSCACertificateFile", "\"", "%s", "\r\n"})
    seeds.Keyword(word);
}

}  // namespace

CORVANTA_FUZZ_SEEDS(kInputSize, MakeSeeds)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  corvanta::DirectoryConfig config;
  corvanta::ParseSlapdConf(text, config);
  (void)corvanta::DirectorySuffix(config.UserSuffix, text.substr(0, 32));
  (void)corvanta::EscapeDnValue(text);
  (void)corvanta::EscapeFilterValue(text);
  return 0;
}
