// Feeds arbitrary bytes to the settings record and its domain table as a
// load takes them: the first 21760 bytes become the record (the rest of it
// keeps the built-in values), the load rules run, and the remainder becomes
// the domain table with its post-load step (legacy names, widening).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_seeds.h"
#include "store/domain_table.h"
#include "store/settings/settings_defaults.h"
#include "store/settings/settings_load_rules.h"
#include "store/settings/settings_record.h"

namespace {

// A settings record and the domain table of a large installation.
constexpr std::size_t kInputSize =
    corvanta::SettingsRecord::kSize + 1024 * corvanta::kDomainEntrySize;

void MakeSeeds(corvanta::fuzz::SeedWriter& seeds) {
  const corvanta::SettingsRecord record = corvanta::DefaultSettingsRecord();
  seeds.Add(record.View());
  corvanta::SettingsRecord copy = record;
  corvanta::DomainTable table(copy);
  for (const char* name : {"example.com", "example.org", "mail.example.net"})
    (void)table.AddDomain(name);
  (void)table.SetDomainBindAddress(1, "192.0.2.10");
  const corvanta::Bytes domains = table.Serialize();
  seeds.Add(std::string(record.View()) + std::string(domains));
  seeds.Add(domains);
}

}  // namespace

CORVANTA_FUZZ_SEEDS(kInputSize, MakeSeeds)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  corvanta::SettingsRecord record = corvanta::DefaultSettingsRecord();
  record.Assign(input.substr(0, corvanta::SettingsRecord::kSize));
  corvanta::ApplyLoadRangeChecks(record);
  corvanta::NormaliseListFields(record);
  corvanta::DomainTable table(record);
  table.Load(size > corvanta::SettingsRecord::kSize ? input.substr(corvanta::SettingsRecord::kSize)
                                                    : input);
  table.PostLoad();
  for (int i = 0; i < table.Count(); ++i) {
    (void)table.GetDomainName(i);
    (void)table.GetDomainBindAddress(i);
  }
  (void)table.AddDomain("fuzz.example");
  if (table.Count() > 0) table.RemoveDomain(0);
  return 0;
}
