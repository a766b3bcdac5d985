/*
 * Carries out the session monitor's list fetches, transcript reads, kills and statistics either
 * over the link or on this machine, choosing per call by Operations::RemoteMode. Remotely the list
 * and transcripts are downloads of pseudo paths built by SessionListPath and TranscriptPath, and
 * statistics come from ExtractLog. Locally the lists come from a SessionListFetch, by default a
 * channel exchange with each service, the transcript from the session's day log through
 * LocalTranscript, and statistics from BuildUserStatistics over the local store. Kills go out as
 * service messages in both modes.
 */
#include "services/session_operations.h"

#include "platform/channel_protocol.h"
#include "platform/channel_socket.h"
#include "platform/file_io.h"
#include "platform/service_kinds.h"
#include "platform/win_path.h"
#include "services/user_statistics.h"

namespace corvanta {

std::string SessionListPath() {
  // The three bytes are given with an explicit length so the string holds exactly them.
  return std::string("0\x10!", 3);
}

std::string TranscriptPath(const SessionRecord& record, std::string_view start_time) {
  // The encoded transcript request block follows the same three-byte prefix.
  return std::string("0\x10\"", 3) + EncodeTranscriptRequest(record, start_time);
}

SessionListFetch ChannelSessionListFetch(std::string program_dir,
                                         std::function<void()> process_events) {
  return [program_dir = std::move(program_dir),
          process_events = std::move(process_events)](ServiceKind kind) -> std::optional<Bytes> {
    const std::string name = ChannelName(kind);
    // A kind without a channel name yields no list, the same as a service that does not answer.
    if (name.empty()) return std::nullopt;
    std::string folder = NativePath(program_dir);
    // NativePath output gets a trailing slash before "run/" only when it lacks one.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    ChannelLimits limits;
    return ChannelExchange(folder + "run/" + name, BuildSessionListRequest(),
                           ChannelReply::CountedText, limits, process_events);
  };
}

std::string LocalTranscript(const ServerLayout& layout, const SessionRecord& record,
                            std::string_view start_time, const std::function<void()>& flush) {
  // A start that is no date gives no file name, and so an empty transcript.
  const auto file = SessionLogFileName(layout.Paths.LogDir, layout.UniqueNamePrefix, record);
  if (!file) return {};
  const auto read = [&] {
    const FileContent content = ReadFileBytes(NativePath(*file));
    // An unreadable file reads as "", which also triggers the flush-and-retry below.
    if (content.outcome != ReadOutcome::Read) return std::string();
    return ExtractTranscript(content.data, record, start_time);
  };
  std::string transcript = read();
  // The second read happens only when the first found nothing and a flush was given.
  if (transcript.empty() && flush) {
    flush();
    transcript = read();
  }
  return transcript;
}

SessionOperations::SessionOperations(Operations& operations, SessionListFetch local_fetch)
    : operations_(operations), local_fetch_(std::move(local_fetch)) {
  // Without a fetch supplied, the channels under the layout's ProgramDir are used, with no event
  // processing while waiting.
  if (!local_fetch_) local_fetch_ = ChannelSessionListFetch(operations_.Layout().Paths.ProgramDir);
}

std::optional<std::vector<SessionRecord>> SessionOperations::FetchSessions() {
  if (RemoteMode()) {
    const auto reply = operations_.DownloadPseudoPath(SessionListPath());
    // A failed download gives nothing, which differs from an empty list.
    if (!reply) return std::nullopt;
    return DecodeSessionRecords(*reply);
  }
  const auto smtp = local_fetch_(ServiceKind::SMTP);
  const auto pop3 = local_fetch_(ServiceKind::POP3);
  // Only both services failing gives nothing; one that fails counts as an empty list.
  if (!smtp && !pop3) return std::nullopt;
  // SMTP records come first, POP3 records after them.
  std::vector<SessionRecord> records = DecodeSessionRecords(smtp.value_or(Bytes()));
  std::vector<SessionRecord> more = DecodeSessionRecords(pop3.value_or(Bytes()));
  records.insert(records.end(), std::make_move_iterator(more.begin()),
                 std::make_move_iterator(more.end()));
  return records;
}

std::string SessionOperations::ViewSession(const SessionRecord& record, bool log_cache) {
  // The time of day must match the seventh word of the session's first log line, in either mode.
  const std::string start_time = TimeOfDayText(record.start);
  if (RemoteMode()) {
    const auto reply = operations_.DownloadPseudoPath(TranscriptPath(record, start_time));
    // A failed download gives "", the same as no transcript.
    return reply.value_or(std::string());
  }
  std::function<void()> flush;
  if (log_cache) {
    // The flush asks services 0 and 1 to write their logs; the posts' results are ignored because
    // the retried read decides.
    flush = [this] {
      (void)operations_.PostServiceMessage(0, kFlushLogMessage, 0, 0);
      (void)operations_.PostServiceMessage(1, kFlushLogMessage, 0, 0);
    };
  }
  return LocalTranscript(operations_.Layout(), record, start_time, flush);
}

bool SessionOperations::KillSession(const SessionRecord& record) {
  // Protocol 0 (SMTP) goes to service 0, every other protocol to service 1.
  const std::uint8_t service = record.protocol == 0 ? 0 : 1;
  return operations_.PostServiceMessage(service, kKillSessionMessage, record.id, 0);
}

std::optional<std::string> SessionOperations::UserStatistics(std::string_view from,
                                                             std::string_view to,
                                                             std::string_view filter,
                                                             bool per_day) {
  if (RemoteMode())
    return operations_.ExtractLog(from, to, filter, per_day);
  return BuildUserStatistics(operations_.LocalStore(), from, to, filter, per_day);
}

}  // namespace corvanta
