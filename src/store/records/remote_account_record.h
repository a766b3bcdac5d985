#pragma once
// RemoteAccountRecord: the 1828-byte record of one remote account
// (mail collected from another POP3 or IMAP server), kept in "remote.cfg"
// and carried unchanged by commands 4105..4107. Its ScheduleBlock lies at
// 256..539 (schedule_block.h).
//
//    0 RemoteName (text[63])   64 RemoteForwardTo (text[191])   256 Schedule (284)
//  540 Server   796 Username   924 DomainPOP   925 ForwardExtra   989 IfEmailMatch
// 1050 ServerType  1051 NoReceived  1052 ParseHeaders  1053 NoRealNameMatching
// 1054 RemotePassword  1182 RemoteDomain  1246..1268 reserved  1269 SSLMode
// 1270..1273 flags  1274 DeleteOlderDays  1276 DeleteCountLimit
// 1278..1309 reserved  1310 APOP  1311 LeaveOnServer  1312 FileStem
// 1568 AuxPath  1824 DomainIndex                                  = 1828 bytes

#include <cstdint>
#include <string_view>

#include "platform/record_field.h"
#include "store/records/schedule_block.h"

namespace corvanta {

inline constexpr std::size_t kRemoteAccountRecordSize = 1828;

namespace remote_account {
#define CORVANTA_REMOTE_ACCOUNT_LAYOUT(X) \
  X(Text, RemoteName, 0, 64)              \
  X(Text, RemoteForwardTo, 64, 192)       \
  X(Raw, Schedule, 256, 284)              \
  X(Text, Server, 540, 256)               \
  X(Text, Username, 796, 128)             \
  X(Bool, DomainPOP, 924, 1)              \
  X(Text, ForwardExtra, 925, 64)          \
  X(Text, IfEmailMatch, 989, 61)          \
  X(U8, ServerType, 1050, 1)              \
  X(Bool, NoReceived, 1051, 1)            \
  X(Bool, ParseHeaders, 1052, 1)          \
  X(Bool, NoRealNameMatching, 1053, 1)    \
  X(Text, RemotePassword, 1054, 128)      \
  X(Text, RemoteDomain, 1182, 64)         \
  X(Raw, Reserved1246, 1246, 23)          \
  X(U8, SSLMode, 1269, 1)                 \
  X(Bool, StopParsingReceived, 1270, 1)   \
  X(Bool, ConvertDomainNames, 1271, 1)    \
  X(Bool, AddressRouting, 1272, 1)        \
  X(Bool, Dedupe, 1273, 1)                \
  X(U16, DeleteOlderDays, 1274, 2)        \
  X(U16, DeleteCountLimit, 1276, 2)       \
  X(Raw, Reserved1278, 1278, 32)          \
  X(Bool, APOP, 1310, 1)                  \
  X(Bool, LeaveOnServer, 1311, 1)         \
  X(Text, FileStem, 1312, 256)            \
  X(Text, AuxPath, 1568, 256)             \
  X(I32, DomainIndex, 1824, 4)
CORVANTA_DECLARE_FIELDS(CORVANTA_REMOTE_ACCOUNT_LAYOUT)
}  // namespace remote_account

CORVANTA_FIELD_TABLE(kRemoteAccountFields, CORVANTA_REMOTE_ACCOUNT_LAYOUT)

struct RemoteAccountRecord : FixedRecord<kRemoteAccountRecordSize> {
  // 1828 zero bytes overlaid with `data` (shorter: zero tail; longer: cut).
  static RemoteAccountRecord FromBytes(std::string_view data);
};

// A new remote account record: zeros with NoRealNameMatching = 1.
RemoteAccountRecord NewRemoteAccountRecord();

// The schedule at 256..539, and writing it back there.
ScheduleBlock GetSchedule(const RemoteAccountRecord& record);
void SetSchedule(RemoteAccountRecord& record, const ScheduleBlock& block);

}  // namespace corvanta
