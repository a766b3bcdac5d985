#include "store/secret_files.h"

#include "platform/ansi_text.h"

namespace corvanta {

FileSecrecy SecrecyOfServerFile(std::string_view path) {
  const std::size_t slash = path.find_last_of("\\/");
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return EqualsNoCase(name, "path.cfg") || EqualsNoCase(name, "proxy.cfg") ? FileSecrecy::Secret
                                                                           : FileSecrecy::Normal;
}

}  // namespace corvanta
