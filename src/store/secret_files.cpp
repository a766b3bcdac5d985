/*
 * Decides from a path's bare file name whether a server file holds clear-text passwords and must
 * be written as secret.
 */
#include "store/secret_files.h"

#include "platform/ansi_text.h"

namespace corvanta {

FileSecrecy SecrecyOfServerFile(std::string_view path) {
  const std::size_t slash = path.find_last_of("\\/");
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // At least one character must come before ".key", so a file named just ".key" stays normal.
  const bool private_key = name.size() > 4 && EqualsNoCase(name.substr(name.size() - 4), ".key");
  return EqualsNoCase(name, "path.cfg") || EqualsNoCase(name, "proxy.cfg") || private_key
             ? FileSecrecy::Secret
             : FileSecrecy::Normal;
}

}  // namespace corvanta
