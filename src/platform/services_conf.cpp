/*
 * Splits the text of services.conf into key and value pairs in file order, leaving duplicate keys
 * for the caller to resolve, and reads the file from a program folder with a size cap.
 */
#include "platform/services_conf.h"

#include <fstream>

#include "platform/ansi_text.h"

namespace corvanta {
namespace {

// A configuration file of a few lines; anything larger is not one.
constexpr std::size_t kMaxServicesConf = 64 * 1024;

// Every byte up to the space counts as blank, including tab and the carriage return of a CRLF
// line.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> ParseServicesConf(std::string_view text) {
  std::vector<std::pair<std::string, std::string>> entries;
  while (!text.empty()) {
    const std::size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    // The last line needs no newline; when none is found the loop ends after it.
    text = lf == std::string_view::npos ? std::string_view() : text.substr(lf + 1);
    // A '#' anywhere cuts the rest of the line, so a value cannot contain one.
    line = line.substr(0, line.find('#'));
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = TrimBlanks(line.substr(0, equals));
    if (key.empty()) continue;
    entries.emplace_back(LowerAnsi(key), std::string(TrimBlanks(line.substr(equals + 1))));
  }
  return entries;
}

std::string ReadServicesConf(const std::string& program_dir) {
  std::ifstream file(program_dir + "services.conf", std::ios::binary);
  if (!file) return {};
  std::string text(kMaxServicesConf, '\0');
  file.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A larger file is cut at 64 KiB; gcount gives how much of the buffer was filled.
  text.resize(static_cast<std::size_t>(file.gcount()));
  return text;
}

}  // namespace corvanta
