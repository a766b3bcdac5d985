#pragma once
// The service logs of one day: the extract the logs page shows.
//
// LogFileName: LogDir + prefix + "yyyymmdd" + ".log", the prefix by
// LogCode (0 "s", 1 "p", 3 "c", 4 "e", 5 "antivirus\", 6 "f", 9 "i",
// 10 "g", 12 "im\").

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shell/day_text.h"

namespace corvanta {

// The ServiceLogs items in their order.
struct LogService {
  const char* caption;
  int code;  // LogCode
  const char* prefix;
};
inline constexpr std::array<LogService, 9> kLogServices{{
    {"SMTP", 0, "s"},
    {"POP3 / IMAP", 1, "p"},
    {"Instant Messaging", 9, "i"},
    {"GroupWare", 10, "g"},
    {"Anti-Virus", 5, "antivirus\\"},
    {"Web / Control", 3, "c"},
    {"FTP", 6, "f"},
    {"Error", 4, "e"},
    {"Instant Messaging Archive", 12, "im\\"},
}};
const LogService* FindLogService(int code);

// The log file of `code` for day number `day`; nothing for an unknown code
// or a day that is no date.
std::optional<std::string> LogFileName(std::string_view log_dir, int code, int day);

// Minutes of the day of "h:mm" (each part the value of its leading
// digits, 0 when none).
int MinutesOfText(std::string_view text);

// ReadLogExtract on the file at the native path `path`: the lines whose
// time word lies in [from, to] (both inclusive; no window for 0:00-23:59),
// after the first `skip` such lines, each but the last followed by CR LF;
// with `strip_date` (any code but 12) each line is rebuilt as first word
// padded or cut to 16, second word, seventh word and the rest from the
// ninth. "" when the file cannot be opened. An unterminated last line (a
// service still writing it) is neither shown nor counted, so a later
// call with the lines shown as `skip` brings it whole.
std::string ReadLogExtract(const std::string& path, int code, std::string_view from,
                           std::string_view to, bool strip_date, std::int64_t skip);

// One line as the extract shows it with strip date (exposed for tests).
std::string StripDateLine(std::string_view line);

}  // namespace corvanta
