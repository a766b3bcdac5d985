/*
 * Reads list files, capped in size, into raw lines, and cleans single lines by trimming, stripping
 * comments and trimming again.
 */
#include "store/addressing/list_text.h"

#include "platform/ansi_text.h"
#include "platform/file_io.h"
#include "store/text_conventions.h"

namespace corvanta {

std::optional<std::vector<std::string>> ReadListLines(std::string_view path) {
  const FileContent content = ReadFileBytes(path, kMaxListFileBytes);
  if (content.outcome != ReadOutcome::Read) return std::nullopt;
  return SplitTextLines(content.data);
}

std::string CleanListLine(std::string_view line) {
  return Trim(StripComments(Trim(line)));
}

}  // namespace corvanta
