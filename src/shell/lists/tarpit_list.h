#pragma once
// "tarpit.dat": the addresses the server tarpitted, 64-byte records:
//
//   offset  width  field
//        0     56  address, string[55] (length byte, then the text)
//       56      8  when, double, days since 1899-12-30 (local time)
//
// The console only removes records. A trailing part shorter than a record
// is not one and is not written back. Records are written back as read.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace corvanta {

inline constexpr std::size_t kTarpitRecordSize = 64;

class TarpitList {
 public:
  void Parse(std::string_view bytes);
  std::string Serialise() const;

  std::size_t Count() const { return records_.size(); }
  // The address (a length byte beyond 55 reads as 55).
  std::string Address(std::size_t row) const;
  // "yyyy/mm/dd hh:nn:ss"; empty for a stamp that is no date.
  std::string Stamp(std::size_t row) const;
  void Remove(std::size_t row) {
    records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(row));
  }

 private:
  std::vector<std::string> records_;  // each kTarpitRecordSize bytes
};

}  // namespace corvanta
