#include "app/ctl/ctl_output.h"

#include <cstdio>

namespace corvanta::ctl {

int CtlOutput::Usage(std::string_view message) {
  err_ << "corvanta-ctl: " << message << " (try --help)\n";
  return kExitUsage;
}

int CtlOutput::Fail(std::string_view message) {
  Note(message);
  return kExitFailed;
}

void CtlOutput::Note(std::string_view message) {
  err_ << "corvanta-ctl: " << message << '\n';
}

std::string JsonString(std::string_view utf8) {
  std::string json = "\"";
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        json += "\\\"";
        break;
      case '\\':
        json += "\\\\";
        break;
      case '\n':
        json += "\\n";
        break;
      case '\r':
        json += "\\r";
        break;
      case '\t':
        json += "\\t";
        break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
          json += escaped;
        } else {
          json += c;
        }
    }
  }
  json += '"';
  return json;
}

}  // namespace corvanta::ctl
