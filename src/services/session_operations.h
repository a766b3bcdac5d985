#pragma once
// The session monitor's operations, local or remote as
// Operations::RemoteMode says.
//
// Locally the session lists come from the SMTP and POP3 channels (request
// 4101, "<ProgramDir>run/Corvanta<suffix>"), the transcripts from the
// service logs. Remotely both are pseudo paths of CmdDownloadFile that
// admind answers with MonitorServer:
//   "0\x10!"                     the session lists of SMTP and POP3, joined
//   "0\x10\"" + 144-byte block   the transcript of one session
// The user statistics report is CmdExtractLog remotely.
// Kills are service message 1441 (wParam the session ID) in both modes.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/operations.h"
#include "platform/service_channel.h"
#include "services/sessions.h"
#include "store/server_layout.h"

namespace corvanta {

inline constexpr std::int32_t kKillSessionMessage = 1441;
inline constexpr std::int32_t kFlushLogMessage = 1280;

std::string SessionListPath();
std::string TranscriptPath(const SessionRecord& record, std::string_view start_time);

// The session list of one service on this machine; nothing when it does
// not answer.
using SessionListFetch = std::function<std::optional<Bytes>(ServiceKind)>;
// The channel exchange under `program_dir` (Windows form), with the
// session-list deadline; `process_events` runs while it waits.
SessionListFetch ChannelSessionListFetch(std::string program_dir,
                                         std::function<void()> process_events = {});

// The transcript of a session from the local logs (see ExtractTranscript):
// the log of its start day; when that yields nothing and `flush` is given
// (LogCache is not 0), flush() runs and the log is read once more.
std::string LocalTranscript(const ServerLayout& layout, const SessionRecord& record,
                            std::string_view start_time, const std::function<void()>& flush);

class SessionOperations {
 public:
  // `operations` must outlive the object; `local_fetch` serves local mode
  // (by default the channels under the installation's ProgramDir).
  explicit SessionOperations(Operations& operations, SessionListFetch local_fetch = {});

  bool RemoteMode() const { return operations_.RemoteMode(); }
  // The records of SMTP, then POP3; nothing when no list could be fetched.
  std::optional<std::vector<SessionRecord>> FetchSessions();
  // The transcript; "" when there is none. `log_cache` tells whether the
  // settings field LogCache is not 0 (locally the services are then told
  // to flush their logs when the first read finds nothing).
  std::string ViewSession(const SessionRecord& record, bool log_cache);
  // Service message 1441 to SMTP (protocol 0) or POP3 (1, 2).
  bool KillSession(const SessionRecord& record);
  // The user statistics report (BuildUserStatistics locally, the server's
  // otherwise); nothing when it could not be built.
  std::optional<std::string> UserStatistics(std::string_view from, std::string_view to,
                                            std::string_view filter, bool per_day);

 private:
  Operations& operations_;
  SessionListFetch local_fetch_;
};

}  // namespace corvanta
