#pragma once
// ServiceStatusRecord: the 120-byte status record a running service reports
// over its channel (request 4098) and the server sends for each service in
// CmdServiceCounters. Little-endian:
//
//   offset  width  field
//        0      8  not interpreted
//        8      8  StartTime: double, days since 1899-12-30; 0 = no data
//       16      8  BytesA     u64 byte counters
//       24      8  BytesB
//       32      8  BytesC
//       40      8  BytesD
//       48      4  Connections1  i32 current connections, first direction
//       52      4  Peak1         i32 peak connections, first direction
//       56      4  Connections2  i32 current connections, second direction
//       60      4  Peak2         i32 peak connections, second direction
//       64     56  not interpreted here (the traffic view reads them)
//
// The record is kept as its bytes, so every byte survives; the accessors
// read and write the fields in place.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/bytes.h"

namespace corvanta {

class ServiceStatusRecord {
 public:
  static constexpr std::size_t kSize = 120;
  static constexpr std::size_t kStartTime = 8;
  static constexpr std::size_t kByteCounters = 16;  // four u64
  static constexpr std::size_t kConnections1 = 48;
  static constexpr std::size_t kPeak1 = 52;
  static constexpr std::size_t kConnections2 = 56;
  static constexpr std::size_t kPeak2 = 60;

  ServiceStatusRecord() { bytes_.fill(0); }
  // The first kSize bytes of `reply`; nothing when it is shorter (a short
  // reply never mixes with an older record).
  static bool Take(std::string_view reply, ServiceStatusRecord& into);

  double StartTime() const;
  void SetStartTime(double days);
  std::uint64_t ByteCounter(int index) const;  // 0..3
  void SetByteCounter(int index, std::uint64_t value);
  std::int32_t Int(std::size_t offset) const;
  void SetInt(std::size_t offset, std::int32_t value);
  // Connections = both current fields; Peak = both peak fields; Transferred
  // = the four byte counters (wrapping as the u64 sum does).
  std::int64_t Connections() const;
  std::int64_t Peak() const;
  std::uint64_t Transferred() const;

  bool IsZero() const;
  void Clear() { bytes_.fill(0); }
  Bytes ToBytes() const { return Bytes(reinterpret_cast<const char*>(bytes_.data()), kSize); }
  const std::array<std::uint8_t, kSize>& bytes() const { return bytes_; }
  friend bool operator==(const ServiceStatusRecord&, const ServiceStatusRecord&) = default;

 private:
  std::array<std::uint8_t, kSize> bytes_;
};

// The six records the console keeps, in the order of CmdServiceCounters.
enum class StatusSlot { SMTP = 0, POP3, IMAP, Control, InstantMessaging, GroupWare };
inline constexpr std::size_t kStatusSlots = 6;
using ServiceStatusRecords = std::array<ServiceStatusRecord, kStatusSlots>;

}  // namespace corvanta
