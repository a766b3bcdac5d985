// Feeds arbitrary bytes to the monitor's readers of outside input: a daily
// status file for every statistic, the traffic series and queue listings as
// admind sends them, message headers with encoded words, log lines and
// queue file names. A series or a listing read back must encode to the
// bytes it came from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_seeds.h"
#include "services/encoded_words.h"
#include "services/log_extract.h"
#include "services/message_queue.h"
#include "services/traffic_series.h"

namespace {

using namespace corvanta;

// A day's status file of 288 samples is the largest of these.
constexpr std::size_t kInputSize = 128 * 1024;

void MakeSeeds(fuzz::SeedWriter& seeds) {
  std::string day = "<DAY>";
  for (int time = 0; time < 288; time += 37)
    day += "<S TIME='" + std::to_string(time) + "' CONNECTIONS='" + std::to_string(time % 9) +
           "' SERVERVOLUME='5'><MESSAGES RECEIVED='3' SENT='2'/></S>";
  seeds.Add(day + "</DAY>");
  seeds.Add(EncodeTrafficData({{46000.5, 12}, {46000.75, 0}, {46001.0, 4294967295u}}));
  TMessageQueue entry;
  entry.name = "B0000001.tmp";
  entry.from = "anna@example.com";
  entry.to = "bob@example.org";
  entry.subject = "Quarterly report";
  entry.time = 46000.25;
  entry.size = 12345;
  seeds.Add(EncodeQueueEntries({entry, entry}));
  seeds.Add(
      "From: =?UTF-8?B?w4RyZ2Vy?= <anna@example.com>\r\nSubject: =?iso-8859-1?Q?Gr=FC=DFe?=\r\n"
      " continued\r\n\r\nBody");
  seeds.Add("12:30:05 SMTP connection from 192.0.2.1");
  for (const char* word :
       {"<DAY>", "<S ", "TIME='", "CONNECTIONS='", "SERVERVOLUME='", "<MESSAGES ", "RECEIVED='",
        "SENT='", "/>", "</S>", "=?", "?=", "?B?", "?Q?", "UTF-8", "Subject:", "From:", "\r\n "})
    seeds.Keyword(word);
}

}  // namespace

CORVANTA_FUZZ_SEEDS(kInputSize, MakeSeeds)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  for (int stat = 0; stat < kTrafficStatCount; ++stat) (void)ParseDaySlots(input, stat);

  const TTrafficData series = DecodeTrafficData(input);
  const Bytes encoded = EncodeTrafficData(series);
  if (std::string_view(encoded) != input.substr(0, encoded.size())) std::abort();
  (void)ComputeChartTotals(series);

  const std::vector<TMessageQueue> entries = DecodeQueueEntries(input);
  for (const TMessageQueue& entry : entries) {
    const Bytes stored = entry.Encode();  // bytes, not fields: a time may be NaN
    if (TMessageQueue::Decode(stored).Encode() != stored) std::abort();
    (void)FormatQueueTime(entry.time);
    (void)BounceName(entry.name, 0x12345678u);
    (void)SendNowName(entry.name);
    (void)IsQueueFileName(entry.name);
  }

  (void)DecodeEncodedWords(input);
  (void)ReadHeaderValue(input, "Subject");
  (void)ReadHeaderValue(input, "From");
  (void)StripDateLine(input);
  (void)MinutesOfText(input.substr(0, 16));
  return 0;
}
