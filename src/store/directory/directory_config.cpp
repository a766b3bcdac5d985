/*
 * Turns the text of "slapd.conf" into a DirectoryConfig, and reads that file from disk.
 * ReadDirectoryConfig picks the folder, loads at most 1 MiB, records the file's stamp and hands
 * the bytes to ParseSlapdConf. ParseSlapdConf walks the text one line at a time, and for each key
 * a later line overwrites an earlier one. ValueOf cleans a single value. The recorded stamp is
 * what a caller compares against to notice later edits.
 */
#include "store/directory/directory_config.h"

#include "platform/ansi_text.h"
#include "store/file_catalogue.h"

namespace corvanta {

namespace {

// The value is cut to kDirectoryValueMax characters before its quotes go, and only one quote is
// stripped at each end. Blanks inside the quotes are trimmed too: ` "dc=x " ` becomes `"dc=x "`,
// then `dc=x `, then `dc=x`.
std::string ValueOf(std::string_view rest) {
  std::string value = Trim(rest).substr(0, kDirectoryValueMax);
  if (!value.empty() && value.front() == '"') value.erase(0, 1);
  if (!value.empty() && value.back() == '"') value.pop_back();
  return Trim(value);
}

}  // namespace

void ParseSlapdConf(std::string_view text, DirectoryConfig& config) {
  std::string suffix;
  std::string user_suffix;
  std::size_t start = 0;
  // `<=` also visits a last line that has no newline. When the text ends in "\n", the extra pass
  // meets an empty line, skips it, and moves start past the end.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line = Trim(text.substr(start, end - start));
    start = end + 1;
    if (line.empty()) continue;
    // Tabs become blanks, so "key<tab>value" splits at the same place as "key value".
    for (char& c : line)
      if (c == '\t') c = ' ';
    const std::size_t blank = line.find(' ');
    const std::string key = LowerAnsi(line.substr(0, blank));
    // A line with no blank gives an empty value, so a bare "rootpw" line clears RootPassword.
    const std::string value =
        blank == std::string::npos ? std::string() : ValueOf(std::string_view(line).substr(blank));
    if (key == "suffix") {
      suffix = value;
    } else if (key == "usersuffix") {
      user_suffix = value;
    } else if (key == "rootdn") {
      config.RootDN = value;
    } else if (key == "rootpw") {
      config.RootPassword = value;
    } else if (key == "tls") {
      const std::string mode = LowerAnsi(value);
      // Any other value, an empty one included, selects a plain connection.
      config.Security = mode == "starttls" ? LdapSecurity::StartTls
                        : mode == "ldaps"  ? LdapSecurity::Ldaps
                                           : LdapSecurity::Plain;
    } else if (key == "tlscacertificatefile") {
      config.CaFile = value;
    }
  }
  // "usersuffix" wins whichever line comes first. With neither key present, UserSuffix becomes
  // empty.
  config.UserSuffix = user_suffix.empty() ? suffix : user_suffix;
}

bool ReadDirectoryConfig(std::string_view program_dir, DirectoryConfig& config) {
  // Cleared first, so every outcome below ends the pending reload, a missing file included.
  config.ReloadNeeded = false;
  const std::string folder =
      config.DirectoryBaseFolder.empty() ? std::string(program_dir) : config.DirectoryBaseFolder;
  const std::string path = folder + std::string(files::kSlapdConf);
  const FileContent content = ReadFileBytes(path, 1 << 20);
  if (content.outcome == ReadOutcome::Absent) return false;
  // The folder is remembered only when the file exists, so later reads keep to the same folder.
  config.DirectoryBaseFolder = folder;
  // Taken even when the read fails below, so an unreadable file carries the stamp it had at this
  // attempt.
  config.stamp = StatFile(path);
  if (content.outcome == ReadOutcome::Error) {
    config.UserSuffix.clear();
    return false;
  }
  ParseSlapdConf(content.data, config);
  return true;
}

}  // namespace corvanta
