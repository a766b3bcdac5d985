/*
 * Implements corvanta-ctl's output helpers. Usage and Fail put a prefixed message on the error
 * stream and return the matching exit status. Note first flattens a message to one escaped line.
 * PrintableText and JsonString make UTF-8 text fit for a text line or a JSON literal. PrintRows
 * converts each Windows-1252 field to UTF-8 and then uses one of those two encodings, chosen by
 * the Json flag given at construction.
 */
#include "app/ctl/ctl_output.h"

#include <cstdio>

#include "platform/codepage.h"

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
  std::string line;
  for (std::size_t i = 0; i < message.size(); ++i) {
    // substr(i, 2) is cut short at the end of the message, so a lone trailing CR fails the compare
    // and PrintableText later escapes it as "\r". ++i skips the LF of the pair, so "a\r\nb"
    // becomes "a b".
    if (message.substr(i, 2) == "\r\n") {
      line += ' ';
      ++i;
    } else {
      line += message[i];
    }
  }
  err_ << "corvanta-ctl: " << PrintableText(line) << '\n';
}

std::string PrintableText(std::string_view utf8) {
  std::string text;
  text.reserve(utf8.size());
  const auto hex = [&text](unsigned value) {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02x", value);
    text += escaped;
  };
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    // 0 when there is no next byte, so a trailing 0xC2 fails the C1 test below and is copied
    // unchanged.
    const auto next = i + 1 < utf8.size() ? static_cast<unsigned char>(utf8[i + 1]) : 0u;
    if (byte == '\t') {
      text += "\\t";
    } else if (byte == '\n') {
      text += "\\n";
    } else if (byte == '\r') {
      text += "\\r";
    } else if (byte < 0x20 || byte == 0x7F) {
      hex(byte);
    } else if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
      hex(next);  // U+0080 to U+009F, the C1 controls
      ++i;
    } else {
      text += static_cast<char>(byte);
    }
  }
  return text;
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

void PrintRows(CtlOutput& output, const std::vector<std::string>& keys,
               const std::vector<std::vector<std::string>>& rows) {
  if (output.Json()) {
    output.Out() << "[";
    for (std::size_t r = 0; r < rows.size(); ++r) {
      // Each row becomes one object that pairs key k with field k of the row, in the order of
      // `keys`.
      output.Out() << (r ? ",{" : "{");
      for (std::size_t k = 0; k < keys.size(); ++k)
        output.Out() << (k ? "," : "") << JsonString(keys[k]) << ":"
                     << JsonString(AnsiToUtf8(rows[r][k]));
      output.Out() << "}";
    }
    output.Out() << "]\n";
    return;
  }
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t k = 0; k < row.size(); ++k)
      line += (k ? "\t" : "") + PrintableText(AnsiToUtf8(row[k]));
    output.Out() << line << '\n';
  }
}

}  // namespace corvanta::ctl
