// Feeds arbitrary bytes to the readers of what the mail services and the
// server write for the monitor: "servicebind.dat" lines, session records
// with their transcript requests, the statistics files of the mailboxes,
// and the per-day report the chart reads; what they read is written back.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_seeds.h"
#include "services/service_properties.h"
#include "services/session_operations.h"
#include "services/sessions.h"
#include "services/user_statistics.h"

namespace {

// A session list of a few hundred records, or a year of statistics.
constexpr std::size_t kInputSize = 64 * 1024;

void MakeSeeds(corvanta::fuzz::SeedWriter& seeds) {
  using namespace corvanta;
  seeds.Add(
      "# bindings\r\nSMTP;1.2.3.4;25;\r\nSMTPSSL; 5.6.7.8 ;465;c:\\cert.pem\r\n"
      "POP3;1.2.3.4;110; // comment\r\nIMAPSSL;1.1.1.1;993;\r\nGW;x;80;\r\n");
  SessionRecord record;
  record.start = 46000.5;
  record.end = 46000.6;
  record.id = 0x1A;
  record.ip = "10.1.2.3";
  record.value = "ann@example.com";
  record.received = "RCPT TO:<bob@example.com>";
  record.sent = "250 OK";
  seeds.Add(EncodeSessionRecord(record) + EncodeSessionRecord(record));
  seeds.Add(EncodeTranscriptRequest(record, "12:00:00"));
  seeds.Add(EncodeUserStatRecord({38000, {1, 2048, 3, 4096, 5, 6144}}) +
            EncodeUserStatRecord({38001, {7, 0, 0, 0, 0, 0}}));
  seeds.Add(
      std::string(kUserStatHeader) +
      "\r\nexample.com,ann,1;0;,2;0;,3;0;,4;0;,5;0;,6;0;,,,,0,0,\r\n*,*,1,2,3,4,5,6,,,,0,0,\r\n");
  seeds.Add("2004/01/01,2004/12/31,1,*@example.com");
  for (const char* word : {"SMTP", "SMTPSSL", "POP3", "IMAP", "Control", "IM", "GW", "//", "/*"})
    seeds.Keyword(word);
}

}  // namespace

CORVANTA_FUZZ_SEEDS(kInputSize, MakeSeeds)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace corvanta;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (ServiceKind kind :
       {ServiceKind::SMTP, ServiceKind::IMAP, ServiceKind::GroupWare, ServiceKind::LDAP}) {
    const ServiceBindings bindings = ParseServiceBindings(bytes, kind);
    (void)ComposeServiceBindings(bindings, kind);
  }
  SessionHistory history(16);
  const SessionFilter filter(
      {true, true, true, true, true, true, true, true, "^^10\\.", "*a*", ">=5", "<100"});
  bool first = true;
  for (const SessionRecord& record : DecodeSessionRecords(bytes)) {
    (void)EncodeSessionRecord(record);
    (void)filter.Passes(record);
    (void)history.Offer(record);
    (void)DurationText(HistorySeconds(record));
    (void)DateTimeText(record.start);
    if (first) (void)ExtractTranscript(bytes, record, TimeOfDayText(record.start));
    first = false;
  }
  if (const auto request = DecodeTranscriptRequest(bytes))
    (void)EncodeTranscriptRequest(request->record, request->start_time);
  for (const UserStatDay& day : DecodeUserStatRecords(bytes)) (void)EncodeUserStatRecord(day);
  (void)DecodeUserAccess(bytes);
  (void)ReadUserStatChart(bytes, static_cast<int>(size % 14), static_cast<int>(size % 400));
  (void)ParseReportDate(bytes);
  (void)UserStatFilter(bytes).AccountMatches("example.com", "ann;bob");
  return 0;
}
