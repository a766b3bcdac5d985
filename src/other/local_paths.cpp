/*
 * Maps path.cfg text onto eleven field slots plus the lines that follow them, and writes them back
 * using the line ending the file used.
 */
#include "other/local_paths.h"

#include "platform/ansi_text.h"
#include "platform/file_io.h"

namespace corvanta {

std::string LocalPathShown(int field, std::string_view text) {
  std::string shown = Trim(text);
  // Only an in-range folder field gains a backslash: "C:\Mail" becomes "C:\Mail\" in field 0,
  // field 3 is left as typed, and empty text stays empty.
  if (field >= 0 && field < kLocalPathFields && kLocalPathIsFolder[field] && !shown.empty() &&
      shown.back() != '\\')
    shown += '\\';
  return shown;
}

TLocalPaths ReadLocalPaths(std::string_view text) {
  TLocalPaths paths;
  const std::size_t first_break = text.find_first_of("\r\n");
  // The first break decides the ending: LF means LF only, while CR, CR LF or no break at all gives
  // CR LF on write.
  paths.LineFeedOnly = first_break != std::string_view::npos && text[first_break] == '\n';
  const std::vector<std::string> lines = SplitTextLines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // A file with fewer than eleven lines leaves the later fields empty; they are still written
    // back as empty lines.
    if (i < kLocalPathFields)
      paths.Fields[i] = LocalPathShown(static_cast<int>(i), lines[i]);
    else
      paths.Rest.push_back(lines[i]);
  }
  return paths;
}

std::string WriteLocalPaths(const TLocalPaths& paths) {
  const char* end = paths.LineFeedOnly ? "\n" : "\r\n";
  std::string out;
  for (const std::string& field : paths.Fields) out.append(field).append(end);
  for (const std::string& line : paths.Rest) out.append(line).append(end);
  // Output that is only blank lines returns empty, so the caller deletes the file.
  return Trim(out).empty() ? std::string() : out;
}

}  // namespace corvanta
