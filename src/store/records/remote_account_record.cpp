/*
 * Builds remote account records and moves the 284-byte schedule stored inside each one.
 * GetSchedule and SetSchedule are plain byte copies at the Schedule field's offset, so a block
 * read out, edited with the schedule_block.h functions and written back leaves every other field
 * untouched.
 */
#include "store/records/remote_account_record.h"

#include <cstring>

namespace corvanta {

// Both memcpy calls copy kScheduleBlockSize bytes, so this check keeps them inside the Schedule
// field.
static_assert(remote_account::Schedule.width == kScheduleBlockSize);

RemoteAccountRecord RemoteAccountRecord::FromBytes(std::string_view data) {
  RemoteAccountRecord record;
  record.Assign(data);
  return record;
}

RemoteAccountRecord NewRemoteAccountRecord() {
  RemoteAccountRecord record;
  // New records start with NoRealNameMatching set; every other field stays zero.
  record.Set(remote_account::NoRealNameMatching, true);
  return record;
}

ScheduleBlock GetSchedule(const RemoteAccountRecord& record) {
  ScheduleBlock block;
  std::memcpy(block.bytes.data(), record.bytes.data() + remote_account::Schedule.offset,
              kScheduleBlockSize);
  return block;
}

void SetSchedule(RemoteAccountRecord& record, const ScheduleBlock& block) {
  std::memcpy(record.bytes.data() + remote_account::Schedule.offset, block.bytes.data(),
              kScheduleBlockSize);
}

}  // namespace corvanta
