#pragma once
// The anti-virus engine as the console sees it: whether one is installed,
// and its version, database date and database size. Nothing here scans.
//
// AntivirusEngine is the interface; ClamAVEngine is the back end over
// libclamav, loaded at run time (dlopen) so a machine without it simply has
// no engine. The ClamAV back end takes the library's version (cl_retver)
// and reads the headers of the signature databases itself: loading the
// signatures would take seconds and hundreds of megabytes, which a console
// that only shows the database date must not spend.
//
// Where the library and the databases are is configured per installation in
// "services.conf" (see ReadAntivirusEngineConfig).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dynamic_library.h"

namespace corvanta {

// What the console shows of an engine (the reply of CmdGetAntiVirusInfo).
struct AntivirusEngineInfo {
  std::string version;    // at most 31 characters; empty: no engine
  std::int32_t date = 0;  // 0xYYMMDD written as hexadecimal digits (0x261213 = 2026-12-13)
  std::int32_t size = 0;  // bytes of the database files, capped at INT32_MAX
  friend bool operator==(const AntivirusEngineInfo&, const AntivirusEngineInfo&) = default;
};

class AntivirusEngine {
 public:
  virtual ~AntivirusEngine() = default;
  // Loads the engine; true when it is present. A second probe while loaded
  // answers at once.
  virtual bool Probe() = 0;
  // The information of the loaded engine; nothing when it is not loaded or
  // its information cannot be read.
  virtual std::optional<AntivirusEngineInfo> Information() = 0;
  // Unloads the engine (it then counts as absent).
  virtual void Release() = 0;
};

// The header of a ClamAV database file (.cvd, .cld, .cud): the first 512
// bytes, text "ClamAV-VDB:<build time>:<version>:<signatures>:..." padded
// with blanks. The build time reads "13 Dec 2026 09-30 +0000".
inline constexpr std::size_t kClamAVHeaderSize = 512;
struct ClamAVDatabaseHeader {
  std::string build_time;
  std::uint32_t version = 0;
  std::uint32_t signatures = 0;
  int year = 0, month = 0, day = 0;  // from the build time; 0 when it has none
};
// Nothing when `head` is shorter than the header, does not start with
// "ClamAV-VDB:" or lacks a numeric version.
std::optional<ClamAVDatabaseHeader> ParseClamAVHeader(std::string_view head);
// The date number of a header: 0xYYMMDD, each decimal digit one hex digit.
std::int32_t ClamAVDateNumber(const ClamAVDatabaseHeader& header);

struct AntivirusEngineConfig {
  // Native paths or names for dlopen, tried in order.
  std::vector<std::string> libraries = {"libclamav.so.12", "libclamav.so.11", "libclamav.so"};
  std::string database_dir = "/var/lib/clamav";  // native folder
};
// "services.conf" keys (lines "key = value", '#' starts a comment):
//   antivirus.library  = NAME-OR-PATH   (replaces the default names)
//   antivirus.database = FOLDER         (default /var/lib/clamav)
AntivirusEngineConfig ParseAntivirusEngineConfig(std::string_view text);
// Reads "services.conf" in the native `program_dir` (ending in '/'); the
// defaults when it is missing.
AntivirusEngineConfig ReadAntivirusEngineConfig(const std::string& program_dir);

class ClamAVEngine final : public AntivirusEngine {
 public:
  explicit ClamAVEngine(AntivirusEngineConfig config) : config_(std::move(config)) {}
  // Present when the library loaded, gives its version, and the daily
  // database (daily.cld or daily.cvd, else main) has a readable header.
  bool Probe() override;
  // Version "<library>/<daily version>", the daily header's date and the
  // size of every database file of the folder.
  std::optional<AntivirusEngineInfo> Information() override;
  void Release() override;

 private:
  std::optional<AntivirusEngineInfo> Read();

  AntivirusEngineConfig config_;
  DynamicLibrary library_;
  bool present_ = false;
};

// Probes, reads the information and releases again: the console's local
// answer and admind's answer to CmdGetAntiVirusInfo. Nothing when absent.
std::optional<AntivirusEngineInfo> ReadAntivirusEngineInfo(AntivirusEngine& engine);

// The first line of the Bayesian database "Spam.db": TAB-separated fields,
// the fourth the database version and the fifth the date of its last
// update. Nothing when the line has fewer than five fields.
struct SpamDatabaseInfo {
  std::string version;
  std::string update_date;
};
std::optional<SpamDatabaseInfo> ParseSpamDatabaseHeader(std::string_view text);
// Reads only the first line (at most 4096 bytes) of the native `path`.
std::optional<SpamDatabaseInfo> ReadSpamDatabaseHeader(const std::string& path);

}  // namespace corvanta
