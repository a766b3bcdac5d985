// Feeds arbitrary bytes to the reader of a mailing list's member file: a
// file read and written without a change must come back byte for byte, and
// members written anew must read back with the same addresses and rights.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "accounts/member_file.h"
#include "fuzz_seeds.h"

namespace {

using namespace corvanta;

// A list of a few thousand members.
constexpr std::size_t kInputSize = 256 * 1024;

void MakeSeeds(fuzz::SeedWriter& seeds) {
  std::string file = "# list members\r\n\r\n";
  file += "john@example.com\r\n";
  file += "jane@example.com;1;\r\n";
  file += "digest@example.com;4;name=Jane%20Doe&lang=en\r\n";
  file += "odd@example.com;x;kept as it is\r\n";
  file += ";2;no address\r\n";
  file += "last@example.com;7;a=b%26c+d";
  seeds.Add(file);
  seeds.Add("a@b;;\nc@d;6;\n");
  for (const char* word : {";", "&", "=", "%", "+", "#", "//", "\r\n"}) seeds.Keyword(word);
}

}  // namespace

CORVANTA_FUZZ_SEEDS(kInputSize, MakeSeeds)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  TMemberFile file;
  file.Load(text);
  if (file.Text() != text) std::abort();

  TMemberFile fresh;
  for (const TMemberObject& read : file.Members()) {
    TMemberObject member;
    member.Address = read.Address;
    member.Rights = read.Rights;
    member.Parameters = read.Parameters;
    fresh.Members().push_back(member);
    (void)RightsWords(member.Rights);
    (void)ParametersSummary(member.Parameters);
    (void)MemberFault(member.Address, member.Parameters);
  }
  TMemberFile again;
  again.Load(fresh.Text());
  if (again.Members().size() != file.Members().size()) std::abort();
  for (std::size_t i = 0; i < again.Members().size(); ++i) {
    const TMemberObject& a = again.Members()[i];
    const TMemberObject& b = file.Members()[i];
    if (a.Address != b.Address || RightsOfText(a.Rights) != RightsOfText(b.Rights)) std::abort();
  }
  return 0;
}
