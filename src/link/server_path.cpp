/*
 * Turns local paths into server paths by replacing a known folder prefix with a one-character
 * root, and turns them back; root 0 keeps the whole path.
 */
#include "link/server_path.h"

#include "platform/ansi_text.h"

namespace corvanta {

std::string EncodeServerPath(std::string_view local_path, const ServerPaths& paths) {
  const struct {
    char root;
    const std::string& folder;
  } roots[] = {{'1', paths.ConfigDir}, {'3', paths.MailDir}, {'2', paths.ProgramDir}};
  for (const auto& r : roots) {
    if (!r.folder.empty() && StartsWithNoCase(local_path, r.folder)) {
      return r.root + std::string(local_path.substr(r.folder.size()));
    }
  }
  return '0' + std::string(local_path);
}

std::string DecodeServerPath(std::string_view encoded, const ServerPaths& paths) {
  if (encoded.empty()) return {};
  const std::string rest(encoded.substr(1));
  switch (encoded.front()) {
    case '1':
      return paths.ConfigDir + rest;
    case '2':
      return paths.ProgramDir + rest;
    case '3':
      return paths.MailDir + rest;
    // Root 0, or any other unknown root, yields the rest of the path unchanged.
    default:
      return rest;
  }
}

}  // namespace corvanta
