/*
 * Gives each PromptKind its caption and expands %s and %% in message formats.
 */
#include "shell/prompt.h"

namespace corvanta {

std::string_view PromptCaption(PromptKind kind) {
  switch (kind) {
    case PromptKind::Error:
      return "Error";
    case PromptKind::Warning:
      return "Warning";
    case PromptKind::Information:
      return "Information";
    case PromptKind::Question:
      break;
  }
  return "Question";
}

std::string FormatMessage(std::string_view format, std::initializer_list<std::string_view> args) {
  std::string out;
  auto next = args.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    // A '%' at the end, or before any other character, is copied as it stands: "50%" stays "50%",
    // and "%d" stays "%d".
    if (format[i] == '%' && i + 1 < format.size()) {
      if (format[i + 1] == 's') {
        // Arguments beyond the number of %s are never used.
        if (next != args.end()) out += *next++;
        ++i;
        continue;
      }
      if (format[i + 1] == '%') {
        out += '%';
        ++i;
        continue;
      }
    }
    out += format[i];
  }
  return out;
}

}  // namespace corvanta
