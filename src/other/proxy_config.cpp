/*
 * Converts proxy.cfg text to a TProxyConfig and back. The reader strips comments from each line
 * and compares the upper-cased key, including its "=", with the fifteen known names. For a key
 * that repeats, the last line wins. The writer emits fixed mixed-case keys and doubles "#" in text
 * values.
 */
#include "other/proxy_config.h"

#include <algorithm>
#include <climits>

#include "platform/ansi_text.h"
#include "platform/file_io.h"
#include "store/text_conventions.h"

namespace corvanta {

namespace {

std::string CutText(std::string_view value) {
  std::string text = Trim(value);
  // The value is trimmed first and then cut to 255 characters.
  if (text.size() > kProxyTextLimit) text.resize(kProxyTextLimit);
  return text;
}

int Number(std::string_view value) {
  // The clamp keeps out-of-range values within int: "99999999999" reads as INT_MAX instead of
  // wrapping in the cast.
  return static_cast<int>(std::clamp<long long>(LeadingInteger(value), INT_MIN, INT_MAX));
}

// "#" would start a comment for every reader of the file.
std::string Escaped(std::string_view text) {
  // Example: "pa#ss" is written as "pa##ss".
  return ReplaceAll(text, "#", "##");
}

const char* Flag(bool value) {
  return value ? "1" : "0";
}

}  // namespace

TProxyConfig ReadProxyConfig(std::string_view text) {
  TProxyConfig config;
  for (const std::string& raw : SplitTextLines(text)) {
    const std::string line = StripComments(raw);
    const std::size_t equals = line.find('=');
    // The key keeps its "=", so "active=1" matches "ACTIVE=". A line without "=" gives an empty
    // key, which matches nothing.
    const std::string key = UpperAnsi(line.substr(0, equals == std::string::npos ? 0 : equals + 1));
    const std::string value = equals == std::string::npos ? std::string() : line.substr(equals + 1);
    const auto is = [&key](std::string_view name) { return key == name; };
    if (is("ACTIVE="))
      config.Active = Trim(value) == "1";
    else if (is("LOGGING="))
      config.Logging = Trim(value) == "1";
    else if (is("LOGGING_PATH="))
      config.LoggingPath = CutText(value);
    else if (is("PARENT_PROXY="))
      config.ParentProxy = CutText(value);
    else if (is("FILTER_FILE="))
      config.FilterFile = CutText(value);
    else if (is("TUNNEL_FILTER_FILE="))
      config.TunnelFilterFile = CutText(value);
    else if (is("AUTHENTICATE="))
      config.Authenticate = Trim(value) == "1";
    else if (is("USERS="))
      config.Users = Trim(value);
    else if (is("DAYLOGGING="))
      config.DayLogging = Number(value);
    else if (is("DELETELOGS="))
      config.DeleteLogs = Number(value);
    else if (is("COMMONLOG="))
      config.CommonLog = Number(value);
    else if (is("ANTIVIRUS="))
      config.Antivirus = Trim(value) == "1";
    else if (is("ANTIVIRUSSIZE="))
      config.AntivirusSize = Number(value);
    else if (is("ANTIVIRUSPERCENTAGE="))
      config.AntivirusPercentage = Number(value);
    else if (is("ANTIVIRUSBYPASS="))
      config.AntivirusBypass = CutText(value);
  }
  return config;
}

std::string WriteProxyConfig(const TProxyConfig& c) {
  std::string out;
  const auto line = [&out](std::string_view key, std::string_view value) {
    out.append(key).append(value).append("\r\n");
  };
  line("Active=", Flag(c.Active));
  line("Logging=", Flag(c.Logging));
  line("Logging_Path=", Escaped(c.LoggingPath));
  line("Parent_Proxy=", Escaped(c.ParentProxy));
  line("Filter_File=", Escaped(c.FilterFile));
  line("Tunnel_Filter_File=", Escaped(c.TunnelFilterFile));
  line("Authenticate=", Flag(c.Authenticate));
  // Users is escaped like every other text value, even though the reader only trims it.
  line("Users=", Escaped(c.Users));
  line("DayLogging=", std::to_string(c.DayLogging));
  line("DeleteLogs=", std::to_string(c.DeleteLogs));
  line("CommonLog=", std::to_string(c.CommonLog));
  line("Antivirus=", Flag(c.Antivirus));
  line("AntivirusSize=", std::to_string(c.AntivirusSize));
  line("AntivirusPercentage=", std::to_string(c.AntivirusPercentage));
  line("AntivirusBypass=", Escaped(c.AntivirusBypass));
  return out;
}

std::string ProxyBypassShown(std::string_view bypass) {
  std::string shown(bypass);
  // Example ";.gif;" becomes ".gif". The length is checked again after the first cut, so ";ab;"
  // becomes "ab", while ";a" is left as it is.
  if (shown.size() > 2 && shown.front() == ';') shown.erase(0, 1);
  if (shown.size() > 2 && shown.back() == ';') shown.pop_back();
  return shown;
}

std::string ProxyUsersShown(std::string_view users) {
  // Example "a:1;b:2" becomes "a:1\r\nb:2".
  return ReplaceAll(users, ";", "\r\n");
}

std::string ProxyUsersStored(std::string_view memo) {
  // CR LF is replaced first so that each pair becomes a single ";"; lone LF and then lone CR
  // follow.
  std::string text = ReplaceAll(ReplaceAll(Trim(memo), "\r\n", ";"), "\n", ";");
  return ReplaceAll(text, "\r", ";");
}

}  // namespace corvanta
