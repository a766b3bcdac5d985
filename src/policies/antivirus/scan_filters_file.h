#pragma once
// "scan.cfg" (ConfigDir): the external virus scanners, a plain sequence of
// 512-byte records, the first record first.
//
//   offset width  field
//   0      256    text[255] Application   scanner program path
//   256    159    text[158] Parameters    "%s" stands for the file to scan
//   415    64     text[63]  ReturnValues  return values that mean "virus found"
//   479    32     raw       Reserved479   kept (bytes 508, 509 of the first
//                                         record are read by the settings load)
//   511    1      bool      FileDeleted   1 "Check for file deletion",
//                                         0 "Use return values:"
//
// A record is edited whole: the bytes a field does not use are carried
// through, so a file read and written back is unchanged.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/record_field.h"

namespace corvanta {

inline constexpr std::string_view kScanFiltersFile = "scan.cfg";
inline constexpr std::size_t kScanFilterRecordSize = 512;

// clang-format off
#define CORVANTA_SCAN_FILTER_LAYOUT(X) \
  X(Text, Application, 0, 256) \
  X(Text, Parameters, 256, 159) \
  X(Text, ReturnValues, 415, 64) \
  X(Raw, Reserved479, 479, 32) \
  X(Bool, FileDeleted, 511, 1)
// clang-format on

namespace scan_filter_fields {
CORVANTA_DECLARE_FIELDS(CORVANTA_SCAN_FILTER_LAYOUT)
CORVANTA_FIELD_TABLE(kScanFilterLayout, CORVANTA_SCAN_FILTER_LAYOUT)
}  // namespace scan_filter_fields

using ScanFilterRecord = FixedRecord<kScanFilterRecordSize>;

// The records of a file. A trailing piece shorter than a record is not a
// record: nothing is returned for such a file, so a save never drops it
// silently (the caller reports the file as unreadable).
std::optional<std::vector<ScanFilterRecord>> ParseScanFilters(std::string_view data);
std::string FormatScanFilters(const std::vector<ScanFilterRecord>& records);

// The dialog's view of a record. Setting cuts each text to its field.
struct ScanFilter {
  std::string application;
  std::string parameters;
  std::string return_values;
  bool file_deleted = false;
};
ScanFilter ReadScanFilter(const ScanFilterRecord& record);
void WriteScanFilter(const ScanFilter& filter, ScanFilterRecord& record);

}  // namespace corvanta
