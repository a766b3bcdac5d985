// Feeds arbitrary bytes to the readers of the anti-virus and anti-spam
// files: "spam.dat", "local.cf", "avfilters.dat", "scan.cfg", the engine's
// database header and the Bayesian database header. What a reader writes
// back must read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz_seeds.h"
#include "platform/antivirus_engine.h"
#include "policies/antivirus/av_filters_file.h"
#include "policies/antivirus/scan_filters_file.h"
#include "policies/antivirus/spam_assassin_config.h"
#include "policies/antivirus/spam_settings.h"

namespace {

// "spam.dat" and "local.cf" are a few kilobytes; "scan.cfg" holds a few
// 512-byte records.
constexpr std::size_t kInputSize = 16 * 1024;

// Builds one or more seeds for each reader; the spam seed adds a comment and an unknown key after
// the default settings text.
void MakeSeeds(corvanta::fuzz::SeedWriter& seeds) {
  using namespace corvanta;
  SpamSettings spam;
  seeds.Add(spam.Write() + "# kept\r\nFutureKey=1\r\n");
  seeds.Add(
      "required_hits 5.0\r\nuse_bayes 1\r\n# use_spf 0\r\nuse_bayes_rules 1\r\nreport_safe 2\n");
  seeds.Add("exe\r\ncom\r\npif\r\n");
  std::vector<ScanFilterRecord> records(2);
  WriteScanFilter({"c:\\avg\\avgscan.exe", "/SCAN %s", "1,2", false}, records[0]);
  WriteScanFilter({"c:\\fprot\\f-prot.exe", "/ARCHIVE %s", "", true}, records[1]);
  seeds.Add(FormatScanFilters(records));
  std::string header = "ClamAV-VDB:13 Dec 2026 09-30 +0000:27123:2049880:90:md5:sig:builder:1";
  // Pads the header with spaces to the fixed size the header reader expects.
  header.resize(kClamAVHeaderSize, ' ');
  seeds.Add(header);
  seeds.Add("1200\t5\t6\t3.2\t2026/12/13\r\nword\t1\t0\r\n");
  for (const char* word : {"ClamAV-VDB:", "SpamPercentage=", "WordStopList=", "SpamUpdateTime=",
                           "use_bayes", "required_hits", "report_safe", "\r\n", "=", ";", "#"})
    seeds.Keyword(word);
}

}  // namespace

CORVANTA_FUZZ_SEEDS(kInputSize, MakeSeeds)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace corvanta;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  SpamSettings spam;
  spam.Read(text);
  // The input need not survive, but the written text must be a fixed point: reading it and writing
  // again gives the same bytes.
  const std::string written = spam.Write();
  SpamSettings again;
  again.Read(written);
  if (again.Write() != written) std::abort();
  (void)spam.Time("SpamUpdateTime=");
  (void)spam.Words("WordStopList=");

  for (std::string_view name : kSpamAssassinNames) (void)ReadSpamAssassinValue(text, name);
  const std::string rewritten =
      RewriteSpamAssassinConfig(text, {{"use_bayes", "0"}, {"required_hits", "4.5"}});
  // Whatever the input holds, the rewritten text must give "0" for use_bayes.
  if (ReadSpamAssassinValue(rewritten, "use_bayes") != "0") std::abort();

  const auto filters = ParseAvFilters(text);
  // Compares parsed values, not bytes, after one format and parse.
  if (ParseAvFilters(FormatAvFilters(filters)) != filters) std::abort();

  // Only input the scan reader accepts must format back to exactly the same bytes.
  if (const auto records = ParseScanFilters(text)) {
    if (FormatScanFilters(*records) != text) std::abort();
    for (const ScanFilterRecord& record : *records) (void)ReadScanFilter(record);
  }

  // The date number is taken only from a header that parsed.
  if (const auto header = ParseClamAVHeader(text)) (void)ClamAVDateNumber(*header);
  (void)ParseSpamDatabaseHeader(text);
  (void)ParseAntivirusEngineConfig(text);
  return 0;
}
