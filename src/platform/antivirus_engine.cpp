/*
 * Reports what the antivirus and spam databases hold. The engine library names and the database
 * folder come from the services configuration. ClamAVEngine opens each named library in turn and
 * keeps the first that exports cl_retver and whose folder has a readable database header; it then
 * gives the versions, the database date and the total database size. Probe, Information and
 * Release share present_ and library_ under one process-wide lock, and ReadAntivirusEngineInfo
 * calls them in that order. The spam database's fields come from its first tab-separated line.
 */
#include "platform/antivirus_engine.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <sstream>

#include "platform/bytes.h"
#include "platform/services_conf.h"

namespace corvanta {
namespace {

// Trims with isspace, unlike the Windows-1252 Trim, and returns a view into the input.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Keeps empty parts, so "a::b" gives "a", "" and "b". A text without the separator gives one part.
std::vector<std::string_view> Split(std::string_view s, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t at = s.find(separator);
    parts.push_back(s.substr(0, at));
    if (at == std::string_view::npos) return parts;
    s.remove_prefix(at + 1);
  }
}

template <typename T>
std::optional<T> Number(std::string_view s) {
  // The whole trimmed text must be a number. from_chars takes no leading "+", and the end check
  // turns down trailing text such as "12x".
  s = Trim(s);
  T value{};
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (s.empty() || error != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

int MonthNumber(std::string_view name) {
  static constexpr std::array<std::string_view, 12> kMonths = {
      "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
  // Only the first three letters count, ignoring case: "September" gives 9. Shorter or unknown
  // names give 0.
  if (name.size() < 3) return 0;
  std::string lower;
  for (char c : name.substr(0, 3))
    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (std::size_t i = 0; i < kMonths.size(); ++i)
    if (kMonths[i] == lower) return static_cast<int>(i) + 1;
  return 0;
}

// Reads at most `limit` bytes from the start of a native file.
std::optional<Bytes> ReadHead(const std::filesystem::path& path, std::size_t limit) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  Bytes head(limit, '\0');
  file.read(head.data(), static_cast<std::streamsize>(limit));
  // A file shorter than limit yields only the bytes it has.
  head.resize(static_cast<std::size_t>(file.gcount()));
  return head;
}

bool IsDatabaseFile(const std::filesystem::path& path) {
  static constexpr std::array<std::string_view, 20> kExtensions = {
      ".cvd", ".cld", ".cud", ".ndb", ".hdb", ".hsb", ".mdb", ".msb", ".ldb", ".ign2",
      ".fp",  ".sfp", ".ftm", ".pdb", ".gdb", ".wdb", ".cdb", ".idb", ".yar", ".yara"};
  // Extensions compare exactly, so upper-case file names are not counted.
  const std::string ext = path.extension().string();
  return std::find(kExtensions.begin(), kExtensions.end(), ext) != kExtensions.end();
}

// One engine library in the process at a time: loading and releasing are
// serialised, as the probe may run in the console and admind's sessions.
std::mutex& EngineLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

std::optional<ClamAVDatabaseHeader> ParseClamAVHeader(std::string_view head) {
  Bytes block;
  ByteReader reader(head);
  // Input that cannot supply a full header block is turned down.
  if (!reader.ReadBytes(kClamAVHeaderSize, block)) return std::nullopt;
  static constexpr std::string_view kMagic = "ClamAV-VDB:";
  if (block.compare(0, kMagic.size(), kMagic) != 0) return std::nullopt;
  // The text ends at the first NUL, if any; the padding is blanks.
  const std::string_view text = Trim(std::string_view(block).substr(0, block.find('\0')));
  // After the magic, field 1 is the build time, field 2 the version and field 3 the signature
  // count. A missing or bad version rejects the header; a bad count reads as 0.
  const std::vector<std::string_view> fields = Split(text, ':');
  if (fields.size() < 4) return std::nullopt;
  const auto version = Number<std::uint32_t>(fields[2]);
  if (!version) return std::nullopt;
  ClamAVDatabaseHeader header;
  header.build_time = std::string(Trim(fields[1]));
  header.version = *version;
  header.signatures = Number<std::uint32_t>(fields[3]).value_or(0);
  std::vector<std::string_view> words;
  for (std::string_view word : Split(header.build_time, ' '))
    if (!word.empty()) words.push_back(word);
  // The build time's first three words are read as day, month name and year, so "14 Mar 2024 ..."
  // gives 14, 3 and 2024. Any part out of range leaves the date unset.
  if (words.size() >= 3) {
    const auto day = Number<int>(words[0]);
    const int month = MonthNumber(words[1]);
    const auto year = Number<int>(words[2]);
    if (day && *day >= 1 && *day <= 31 && month != 0 && year && *year >= 1900 && *year <= 9999) {
      header.day = *day;
      header.month = month;
      header.year = *year;
    }
  }
  return header;
}

std::int32_t ClamAVDateNumber(const ClamAVDatabaseHeader& header) {
  if (header.year == 0) return 0;
  // Each part is packed as two decimal digits, one per nibble. 2024-03-14 gives 0x24, 0x03 and
  // 0x14, and so 0x240314. An unset year gives 0.
  const int yy = header.year % 100;
  auto digits = [](int two) { return ((two / 10) << 4) | (two % 10); };
  return (digits(yy) << 16) | (digits(header.month) << 8) | digits(header.day);
}

AntivirusEngineConfig ParseAntivirusEngineConfig(std::string_view text) {
  AntivirusEngineConfig config;
  bool library_given = false;
  for (const auto& [key, value] : ParseServicesConf(text)) {
    if (value.empty()) continue;
    if (key == "antivirus.library") {
      // The first library key replaces the built-in list and later ones add to it in order. Empty
      // values are skipped, and the last database key wins.
      if (!library_given) config.libraries.clear();
      library_given = true;
      config.libraries.push_back(value);
    } else if (key == "antivirus.database") {
      config.database_dir = value;
    }
  }
  return config;
}

AntivirusEngineConfig ReadAntivirusEngineConfig(const std::string& program_dir) {
  return ParseAntivirusEngineConfig(ReadServicesConf(program_dir));
}

bool ClamAVEngine::Probe() {
  std::lock_guard lock(EngineLock());
  // A library kept from an earlier Probe is used again without searching.
  if (present_) return true;
  for (const std::string& name : config_.libraries) {
    // A library that opens but yields no information is closed before the next one is tried.
    if (!library_.Open(name)) continue;
    if (Read()) {
      present_ = true;
      return true;
    }
    library_.Close();
  }
  return false;
}

std::optional<AntivirusEngineInfo> ClamAVEngine::Information() {
  std::lock_guard lock(EngineLock());
  if (!present_) return std::nullopt;
  // The information is read afresh on each call.
  return Read();
}

void ClamAVEngine::Release() {
  std::lock_guard lock(EngineLock());
  library_.Close();
  present_ = false;
}

std::optional<AntivirusEngineInfo> ClamAVEngine::Read() {
  using RetVer = const char* (*)();
  // The library counts only if cl_retver exists and returns a non-empty text.
  auto retver = reinterpret_cast<RetVer>(library_.Symbol("cl_retver"));
  if (!retver) return std::nullopt;
  const char* library_version = retver();
  if (!library_version || !*library_version) return std::nullopt;

  const std::filesystem::path folder(config_.database_dir);
  std::optional<ClamAVDatabaseHeader> header;
  // The first file whose header parses is used, with the daily files tried before the main ones.
  for (const char* name : {"daily.cld", "daily.cvd", "main.cld", "main.cvd"}) {
    if (auto head = ReadHead(folder / name, kClamAVHeaderSize))
      if ((header = ParseClamAVHeader(*head))) break;
  }
  if (!header) return std::nullopt;

  AntivirusEngineInfo info;
  info.version = std::string(library_version) + "/" + std::to_string(header->version);
  // The version text is cut to 31 characters.
  if (info.version.size() > 31) info.version.resize(31);
  info.date = ClamAVDateNumber(*header);
  std::uint64_t total = 0;
  std::error_code error;
  // With the error_code overload an unreadable folder iterates nothing. Files whose size cannot be
  // read are skipped.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    std::error_code entry_error;
    if (!entry.is_regular_file(entry_error) || !IsDatabaseFile(entry.path())) continue;
    const std::uintmax_t size = entry.file_size(entry_error);
    if (!entry_error) total += size;
  }
  // The total is clamped to the int32 maximum.
  info.size = static_cast<std::int32_t>(
      std::min<std::uint64_t>(total, std::numeric_limits<std::int32_t>::max()));
  return info;
}

std::optional<AntivirusEngineInfo> ReadAntivirusEngineInfo(AntivirusEngine& engine) {
  if (!engine.Probe()) return std::nullopt;
  std::optional<AntivirusEngineInfo> info = engine.Information();
  // The library is released after every successful probe, so each call loads and unloads it.
  engine.Release();
  return info;
}

std::optional<SpamDatabaseInfo> ParseSpamDatabaseHeader(std::string_view text) {
  // Only the first line counts, and CR LF and LF endings read alike.
  std::string_view line = text.substr(0, text.find('\n'));
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const std::vector<std::string_view> fields = Split(line, '\t');
  // A line with fewer than five tab-separated fields is not a header. Fields 3 and 4 are returned
  // trimmed.
  if (fields.size() < 5) return std::nullopt;
  return SpamDatabaseInfo{std::string(Trim(fields[3])), std::string(Trim(fields[4]))};
}

std::optional<SpamDatabaseInfo> ReadSpamDatabaseHeader(const std::string& path) {
  // Only the first 4096 bytes are read, so a longer first line is cut at that point.
  const auto head = ReadHead(path, 4096);
  if (!head) return std::nullopt;
  return ParseSpamDatabaseHeader(*head);
}

}  // namespace corvanta
