/*
 * Keeps the tarpit file as whole 64-byte records: Parse splits them, Address and Stamp decode one
 * row's fields on demand, and Serialise joins the rest unchanged.
 */
#include "shell/lists/tarpit_list.h"

#include <algorithm>
#include <cstdio>

#include "platform/bytes.h"
#include "platform/day_date.h"

namespace corvanta {

void TarpitList::Parse(std::string_view bytes) {
  records_.clear();
  // 130 bytes give records at 0 and 64; the trailing 2 bytes are dropped.
  for (std::size_t at = 0; at + kTarpitRecordSize <= bytes.size(); at += kTarpitRecordSize)
    records_.emplace_back(bytes.substr(at, kTarpitRecordSize));
}

std::string TarpitList::Serialise() const {
  std::string out;
  out.reserve(records_.size() * kTarpitRecordSize);
  for (const std::string& record : records_) out += record;
  return out;
}

std::string TarpitList::Address(std::size_t row) const {
  const std::string& record = records_[row];
  // Capping at 55 keeps the text inside the 56-byte address field.
  const std::size_t length = std::min<std::size_t>(static_cast<unsigned char>(record[0]), 55);
  return record.substr(1, length);
}

std::string TarpitList::Stamp(std::size_t row) const {
  const double value =
      LoadDoubleLE(reinterpret_cast<const std::uint8_t*>(records_[row].data()) + 56);
  const auto parts = DecodeDayDate(value);
  // A stamp that DecodeDayDate rejects gives empty text.
  if (!parts) return {};
  char text[40];
  std::snprintf(text, sizeof(text), "%04d/%02d/%02d %02d:%02d:%02d", parts->year, parts->month,
                parts->day, parts->hour, parts->minute, parts->second);
  return text;
}

}  // namespace corvanta
