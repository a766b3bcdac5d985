/*
 * Reads and writes the fields of the 120-byte status record in place in its byte array,
 * little-endian, so bytes never parsed here travel unchanged. Take fills a record from a reply,
 * and the sums combine the paired connection fields and the four byte counters.
 */
#include "platform/service_status_record.h"

#include <algorithm>
#include <cstring>

namespace corvanta {

bool ServiceStatusRecord::Take(std::string_view reply, ServiceStatusRecord& into) {
  // A short reply returns before copying, so `into` stays exactly as it was; bytes past kSize are
  // ignored.
  if (reply.size() < kSize) return false;
  std::memcpy(into.bytes_.data(), reply.data(), kSize);
  return true;
}

double ServiceStatusRecord::StartTime() const {
  return LoadDoubleLE(bytes_.data() + kStartTime);
}

void ServiceStatusRecord::SetStartTime(double days) {
  StoreDoubleLE(bytes_.data() + kStartTime, days);
}

std::uint64_t ServiceStatusRecord::ByteCounter(int index) const {
  // Counter i sits at 16 + 8 * i, so index 3 reads bytes 40..47.
  return LoadLE<std::uint64_t>(bytes_.data() + kByteCounters + 8 * static_cast<std::size_t>(index));
}

void ServiceStatusRecord::SetByteCounter(int index, std::uint64_t value) {
  StoreLE<std::uint64_t>(bytes_.data() + kByteCounters + 8 * static_cast<std::size_t>(index),
                         value);
}

std::int32_t ServiceStatusRecord::Int(std::size_t offset) const {
  // The offset must leave four bytes inside the record; each of the k constants does.
  return LoadLE<std::int32_t>(bytes_.data() + offset);
}

void ServiceStatusRecord::SetInt(std::size_t offset, std::int32_t value) {
  StoreLE<std::int32_t>(bytes_.data() + offset, value);
}

std::int64_t ServiceStatusRecord::Connections() const {
  // Widening before adding keeps two large fields from overflowing: 2,000,000,000 plus
  // 2,000,000,000 gives 4,000,000,000.
  return std::int64_t{Int(kConnections1)} + Int(kConnections2);
}

std::int64_t ServiceStatusRecord::Peak() const {
  return std::int64_t{Int(kPeak1)} + Int(kPeak2);
}

std::uint64_t ServiceStatusRecord::Transferred() const {
  std::uint64_t sum = 0;
  for (int i = 0; i < 4; ++i) sum += ByteCounter(i);
  return sum;
}

bool ServiceStatusRecord::IsZero() const {
  return std::ranges::all_of(bytes_, [](std::uint8_t b) { return b == 0; });
}

}  // namespace corvanta
