/*
 * Splits scan.cfg bytes into fixed 512-byte records and joins them back. It also maps a record's
 * fields to the dialog's ScanFilter and back, writing only the fields that changed.
 */
#include "policies/antivirus/scan_filters_file.h"

#include "platform/bytes.h"

namespace corvanta {

std::optional<std::vector<ScanFilterRecord>> ParseScanFilters(std::string_view data) {
  // A size that is not a multiple of 512 gives no records at all; an empty file gives an empty
  // list.
  if (data.size() % kScanFilterRecordSize != 0) return std::nullopt;
  std::vector<ScanFilterRecord> records;
  records.reserve(data.size() / kScanFilterRecordSize);
  ByteReader reader(data);
  Bytes block;
  // The size check guarantees that every read takes a full block, so the loop stops only at the
  // end of the data.
  while (reader.ReadBytes(kScanFilterRecordSize, block)) {
    records.emplace_back();
    records.back().Assign(block);
  }
  return records;
}

std::string FormatScanFilters(const std::vector<ScanFilterRecord>& records) {
  std::string data;
  data.reserve(records.size() * kScanFilterRecordSize);
  // Records are concatenated with no header or separator, the exact inverse of the parse.
  for (const ScanFilterRecord& record : records) data += record.View();
  return data;
}

ScanFilter ReadScanFilter(const ScanFilterRecord& record) {
  using namespace scan_filter_fields;
  return {record.Get(Application), record.Get(Parameters), record.Get(ReturnValues),
          record.Get(FileDeleted)};
}

void WriteScanFilter(const ScanFilter& filter, ScanFilterRecord& record) {
  using namespace scan_filter_fields;
  // Only fields that change are written, so the bytes behind a text and a
  // boolean stored as another non-zero value survive an unchanged save.
  const ScanFilter old = ReadScanFilter(record);
  if (old.application != filter.application) record.Set(Application, filter.application);
  if (old.parameters != filter.parameters) record.Set(Parameters, filter.parameters);
  if (old.return_values != filter.return_values) record.Set(ReturnValues, filter.return_values);
  if (old.file_deleted != filter.file_deleted) record.Set(FileDeleted, filter.file_deleted);
}

}  // namespace corvanta
