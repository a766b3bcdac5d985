/*
 * Reads the three small text files of the configuration folder into a shared ServerTextValues.
 * Each Read function only loads and splits its file, then hands the lines to its Parse twin, so
 * the parsing works on lines alone. The parsers merge into the values they are given rather than
 * starting fresh: bind.dat sets only the keys it names, servertitle.dat replaces its name-value
 * list, and strings.dat adds or overwrites messages but never removes one.
 */
#include "store/server_text_files.h"

#include "platform/ansi_text.h"
#include "platform/file_io.h"
#include "platform/win_path.h"
#include "store/text_conventions.h"

namespace corvanta {

namespace {

// Capacity of the text[255] fields these files fill.
constexpr std::size_t kValueCapacity = 255;

// substr clamps the count, so text shorter than n comes back whole.
std::string Cut(std::string_view s, std::size_t n) {
  return std::string(s.substr(0, n));
}

// Lines of a file in the configuration folder; nullopt when it cannot be read.
std::optional<std::vector<std::string>> ReadConfigLines(std::string_view config_dir,
                                                        std::string_view name) {
  // Any outcome but Read, such as a missing file, gives nullopt, and the caller then changes
  // nothing.
  FileContent file = ReadFileBytes(JoinPath(config_dir, name));
  if (file.outcome != ReadOutcome::Read) return std::nullopt;
  return SplitTextLines(file.data);
}

}  // namespace

void ReadBindFile(std::string_view config_dir, ServerTextValues& values) {
  if (const auto lines = ReadConfigLines(config_dir, "bind.dat")) ParseBindLines(*lines, values);
}

void ParseBindLines(const std::vector<std::string>& lines, ServerTextValues& values) {
  for (const std::string& raw : lines) {
    std::string line = Trim(StripComments(raw));
    if (line.empty()) continue;
    // Every space goes, inside the value too, so "Outgoing_Bind = x" matches its key as
    // "Outgoing_Bind=x".
    line = ReplaceAll(line, " ", "");
    if (line.find('=') == std::string::npos) continue;
    const std::string value = SplitItem(line, 1, '=', false, true);
    // Prefixes match without regard to case; when a key appears twice the later line wins, since
    // each match overwrites.
    if (StartsWithNoCase(line, "Outgoing_Bind=")) {
      values.OutgoingBindAddress = Cut(Trim(SplitItem(value, 0, ';')), kValueCapacity);
    } else if (StartsWithNoCase(line, "IPv6_Bind=")) {
      // Kept whole, unlike the outgoing address, which is cut to 255.
      values.IPv6BindList = value;
    }
  }
}

void ReadServerTitle(std::string_view config_dir, ServerTextValues& values) {
  if (const auto lines = ReadConfigLines(config_dir, "servertitle.dat"))
    ParseServerTitleLines(*lines, values);
}

void ParseServerTitleLines(const std::vector<std::string>& lines, ServerTextValues& values) {
  // The first line is taken raw, without comment removal or trimming; an empty or absent first
  // line keeps the earlier title.
  if (!lines.empty() && !lines.front().empty())
    values.ServerTitle = Cut(lines.front(), kValueCapacity);
  // Cleared on every parse, so the list holds only this file's pairs, even when there are none.
  values.ServerTitleValues.clear();
  for (std::size_t i = 1; i < lines.size(); ++i) {
    // Later lines have comments stripped but are not trimmed; a line without "=" is skipped, and
    // the name and value are each cut to 255.
    const std::string line = StripComments(lines[i]);
    if (line.find('=') == std::string::npos) continue;
    values.ServerTitleValues.emplace_back(Cut(SplitItem(line, 0, '='), kValueCapacity),
                                          Cut(SplitItem(line, 1, '=', true, true), kValueCapacity));
  }
}

// Decodes a value such as "'Hello'#13#10'World'" to Hello, carriage return, line feed, World:
// quoted text is copied, and #n adds the character n.
std::string DecodeServerStringValue(std::string_view value) {
  std::string out;
  std::size_t i = 0;
  while (i < value.size()) {
    const char c = value[i];
    if (c == '\'') {
      // The search starts after the opening quote, so "''" yields an empty piece.
      const std::size_t close = value.find('\'', i + 1);
      if (close == std::string_view::npos) break;  // an unclosed quote drops the rest
      // Two quotes in a row close one piece and open the next, so "'a''b'" gives "ab" with no
      // quote kept.
      out.append(value.substr(i + 1, close - i - 1));
      i = close + 1;
    } else if (c == '#') {
      ++i;
      unsigned code = 0;  // kept modulo 256, so any run of digits is safe
      bool digits = false;
      for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
        // Example: "#300" gives 300 mod 256 = 44, the comma.
        code = (code * 10 + static_cast<unsigned>(value[i] - '0')) % 256;
        digits = true;
      }
      // A # without digits, or with a code of 0 such as "#256", adds nothing, so the result never
      // holds a NUL.
      if (digits && code != 0) out += static_cast<char>(code);
    } else {
      ++i;  // anything else outside quotes is ignored
    }
  }
  return out;
}

const std::vector<std::string_view>& ServerStringNames() {
  // Built once on first call; a function-local static is initialised thread-safely and lives until
  // the program ends.
  static const std::vector<std::string_view> kNames = {"stApprovalRequest",
                                                       "stDeliveryID",
                                                       "stDeliveryNotification",
                                                       "stDeliveryTo",
                                                       "stRelayed",
                                                       "stRelayedTo",
                                                       "stRelayedText",
                                                       "stSystemWarning",
                                                       "stDiskSpace",
                                                       "stCPUUsage",
                                                       "stMemoryUsage",
                                                       "stRemoteServerMonitorSubject",
                                                       "stRemoteServerMonitorSubjectBack",
                                                       "stRemoteServerDown",
                                                       "stRemoteServerDownBack",
                                                       "stRemoteServerDownSince",
                                                       "stRemoteServerDownSinceBack",
                                                       "stReportURL",
                                                       "stReportURLLastUpdate",
                                                       "stReportURLSize",
                                                       "stCatalogMessage",
                                                       "stCatalogFile",
                                                       "stCatalogDir",
                                                       "stCatalogDirItem",
                                                       "stCatalogNoPass",
                                                       "stCatalogNoItem",
                                                       "stCatalogNoFile",
                                                       "stCatalogNoRights",
                                                       "stDeliveryProblems",
                                                       "stUnknownUser",
                                                       "stMaxList",
                                                       "stWarningSpace",
                                                       "stWarningSpaceText",
                                                       "stReturnedMail",
                                                       "stResponseError",
                                                       "stServerDisconnected",
                                                       "stCouldNotSend",
                                                       "stInfoMess",
                                                       "stMailRejected",
                                                       "stFollowingAddress",
                                                       "stFollowingAddressTransient",
                                                       "stOriginalMessage",
                                                       "stTranscript",
                                                       "stWhileTalking",
                                                       "stConnectionError",
                                                       "stWhileMX",
                                                       "stCouldNotConnect",
                                                       "stCouldNotConnectToDNS",
                                                       "stTooManyHops",
                                                       "stWarningOnlyA",
                                                       "stWarningOnlyB",
                                                       "stWarnLine",
                                                       "stWarnLineA",
                                                       "stWarnLineB",
                                                       "stVirusAlert",
                                                       "stVirusError",
                                                       "stVirusSystem",
                                                       "stVirusResponse",
                                                       "stVirusName",
                                                       "stSenderVirus",
                                                       "stRecipientVirus",
                                                       "stVirusRemoved",
                                                       "stVirusUpdateProblem",
                                                       "stVirusUpdateProblemBody",
                                                       "stMailBoxSize",
                                                       "stMailListSize",
                                                       "stRRA",
                                                       "stRRB",
                                                       "stRRC",
                                                       "cLSError",
                                                       "cLSListError",
                                                       "cLSChangedMode",
                                                       "cLSNoSuchMailingList",
                                                       "cLSJoin",
                                                       "cLSConfirm",
                                                       "cLSConfirmA",
                                                       "cLSLeave",
                                                       "cLSNoLeave",
                                                       "cLSAlready",
                                                       "cLSRights",
                                                       "cLSPassword",
                                                       "cLSNotAllowed",
                                                       "cLSListServer",
                                                       "lsAddress",
                                                       "lsAllRecipients",
                                                       "lsAllRecipientsTotal",
                                                       "lsAllLists",
                                                       "lsAllWhich",
                                                       "clsMessageList",
                                                       "clsMessages",
                                                       "clsMessageDelimiter",
                                                       "stDigestList"};
  return kNames;
}

void ReadServerStrings(std::string_view config_dir, ServerTextValues& values) {
  if (const auto lines = ReadConfigLines(config_dir, "strings.dat"))
    ParseServerStringLines(*lines, values);
}

void ParseServerStringLines(const std::vector<std::string>& lines, ServerTextValues& values) {
  // Lower-cased name -> canonical name, for this reading only.
  std::map<std::string, std::string_view> table;
  // Keys are lower-cased, so a line's name matches in any case and is stored under its canonical
  // spelling.
  for (std::string_view name : ServerStringNames()) table.emplace(LowerAnsi(name), name);
  for (const std::string& raw : lines) {
    // Only trimmed: unlike bind.dat and servertitle.dat, comments are not stripped here.
    const std::string line = Trim(raw);
    if (line.empty()) continue;
    const std::string name = SplitItem(line, 0, '=');
    if (name.empty()) continue;
    const std::string value = SplitItem(line, 1, '=');
    // An empty value is skipped, so "name=" cannot clear a message set earlier.
    if (value.empty()) continue;
    const auto entry = table.find(LowerAnsi(name));
    // Names outside ServerStringNames are ignored.
    if (entry == table.end()) continue;
    // A name given twice keeps the value of its later line.
    values.ServerStrings[std::string(entry->second)] = DecodeServerStringValue(value);
  }
}

}  // namespace corvanta
