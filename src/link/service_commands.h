#pragma once
// The service and monitoring commands: service states (CmdServiceStates), counters
// (CmdServiceCounters), service messages (CmdPostServiceMessage), anti-virus engine
// (CmdGetAntiVirusInfo), storage statistics (CmdGetStorageStatistics) and anti-spam database
// (CmdGetAntiSpamInfo). The counter blocks and the statistics record are carried as bytes; the
// views that show them define their fields.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "link/command_buffer.h"
#include "platform/service_channel.h"

namespace corvanta {

// clang-format off
// CmdServiceStates: 12 bytes. Set 1 = set the states, 0 = query; the reply holds the
// states in force and the status flags.
#define CORVANTA_CMD_SERVICE_STATES_LAYOUT(X) \
  X(I32, Code, 0, 4) \
  X(U8, SetStates, 4, 1) \
  X(U8, SMTPState, 5, 1) \
  X(U8, POP3State, 6, 1) \
  X(U8, StatusFlags, 7, 1) \
  X(U8, IMState, 8, 1) \
  X(U8, GroupWareState, 9, 1) \
  X(Raw, Reserved10, 10, 2)
// CmdServiceCounters: 728 bytes, only the code sent; six 120-byte counter blocks.
#define CORVANTA_CMD_SERVICE_COUNTERS_LAYOUT(X) \
  X(I32, Code, 0, 4) \
  X(Raw, Reserved4, 4, 4) \
  X(Raw, SMTPCounters, 8, 120) \
  X(Raw, POP3Counters, 128, 120) \
  X(Raw, IMAPCounters, 248, 120) \
  X(Raw, ControlCounters, 368, 120) \
  X(Raw, IMCounters, 488, 120) \
  X(Raw, GroupWareCounters, 608, 120)
// CmdPostServiceMessage: 20 bytes. Service: 0 SMTP, 1 POP3, 2 Control, 3 Instant Messaging,
// 4 GroupWare.
#define CORVANTA_CMD_POST_SERVICE_MESSAGE_LAYOUT(X) \
  X(I32, Code, 0, 4) \
  X(U8, Service, 4, 1) \
  X(Raw, Reserved5, 5, 3) \
  X(I32, Message, 8, 4) \
  X(I32, FirstParameter, 12, 4) \
  X(I32, SecondParameter, 16, 4)
// CmdGetAntiVirusInfo: 44 bytes, only the code sent; the reply holds the engine record.
#define CORVANTA_CMD_GET_ANTI_VIRUS_INFO_LAYOUT(X) \
  X(I32, Code, 0, 4) \
  X(Text, EngineVersion, 4, 32) \
  X(I32, EngineDate, 36, 4) \
  X(I32, EngineSize, 40, 4)
// CmdGetStorageStatistics: 344 bytes. Reply: the 84-byte statistics record.
#define CORVANTA_CMD_GET_STORAGE_STATISTICS_LAYOUT(X) \
  X(I32, Code, 0, 4) \
  X(Text, DomainName, 4, 128) \
  X(Text, AccountAddress, 132, 128) \
  X(Raw, Statistics, 260, 84)
// CmdGetAntiSpamInfo: 516 bytes, only the code sent.
#define CORVANTA_CMD_GET_ANTI_SPAM_INFO_LAYOUT(X) \
  X(I32, Code, 0, 4) \
  X(Text, UpdateDate, 4, 256) \
  X(Text, Version, 260, 256)
// clang-format on

namespace cmd_service_states {
CORVANTA_DECLARE_FIELDS(CORVANTA_CMD_SERVICE_STATES_LAYOUT)
inline constexpr std::size_t kLength = 12;
inline constexpr std::uint8_t kStatesRecordedFlag = 2;  // StatusFlags bit
}  // namespace cmd_service_states
namespace cmd_service_counters {
CORVANTA_DECLARE_FIELDS(CORVANTA_CMD_SERVICE_COUNTERS_LAYOUT)
inline constexpr std::size_t kLength = 728;
inline constexpr std::size_t kBlockSize = 120;
}  // namespace cmd_service_counters
namespace cmd_post_service_message {
CORVANTA_DECLARE_FIELDS(CORVANTA_CMD_POST_SERVICE_MESSAGE_LAYOUT)
inline constexpr std::size_t kLength = 20;
}  // namespace cmd_post_service_message
namespace cmd_get_anti_virus_info {
CORVANTA_DECLARE_FIELDS(CORVANTA_CMD_GET_ANTI_VIRUS_INFO_LAYOUT)
inline constexpr std::size_t kLength = 44;
}  // namespace cmd_get_anti_virus_info
namespace cmd_get_storage_statistics {
CORVANTA_DECLARE_FIELDS(CORVANTA_CMD_GET_STORAGE_STATISTICS_LAYOUT)
inline constexpr std::size_t kLength = 344;
}  // namespace cmd_get_storage_statistics
namespace cmd_get_anti_spam_info {
CORVANTA_DECLARE_FIELDS(CORVANTA_CMD_GET_ANTI_SPAM_INFO_LAYOUT)
inline constexpr std::size_t kLength = 516;
}  // namespace cmd_get_anti_spam_info

CORVANTA_FIELD_TABLE(kServiceStatesFields, CORVANTA_CMD_SERVICE_STATES_LAYOUT)
CORVANTA_FIELD_TABLE(kServiceCountersFields, CORVANTA_CMD_SERVICE_COUNTERS_LAYOUT)
CORVANTA_FIELD_TABLE(kPostServiceMessageFields, CORVANTA_CMD_POST_SERVICE_MESSAGE_LAYOUT)
CORVANTA_FIELD_TABLE(kGetAntiVirusInfoFields, CORVANTA_CMD_GET_ANTI_VIRUS_INFO_LAYOUT)
CORVANTA_FIELD_TABLE(kGetStorageStatisticsFields, CORVANTA_CMD_GET_STORAGE_STATISTICS_LAYOUT)
CORVANTA_FIELD_TABLE(kGetAntiSpamInfoFields, CORVANTA_CMD_GET_ANTI_SPAM_INFO_LAYOUT)

using ServiceStatesBuffer = CommandBuffer<cmd_service_states::kLength>;
using ServiceCountersBuffer = CommandBuffer<cmd_service_counters::kLength>;
using PostServiceMessageBuffer = CommandBuffer<cmd_post_service_message::kLength>;
using GetAntiVirusInfoBuffer = CommandBuffer<cmd_get_anti_virus_info::kLength>;
using GetStorageStatisticsBuffer = CommandBuffer<cmd_get_storage_statistics::kLength>;
using GetAntiSpamInfoBuffer = CommandBuffer<cmd_get_anti_spam_info::kLength>;

struct ServiceStates {
  std::uint8_t smtp = 0, pop3 = 0, instant_messaging = 0, groupware = 0;
  std::uint8_t status_flags = 0;  // reply only
  friend bool operator==(const ServiceStates&, const ServiceStates&) = default;
};
// `set` false: a query (the states are not read by the server).
ServiceStatesBuffer BuildServiceStatesRequest(bool set, const ServiceStates& states);
ServiceStates ReadServiceStatesReply(const ServiceStatesBuffer& reply);

ServiceCountersBuffer BuildServiceCountersRequest();
// The six blocks in order: SMTP, POP3, IMAP, Control, Instant Messaging,
// GroupWare.
std::array<Bytes, 6> ReadServiceCountersReply(const ServiceCountersBuffer& reply);

// The ResultCode of a CmdPostServiceMessage reply: 0 delivered, 2 the
// service does not run, anything else failed.
inline constexpr std::int32_t kServiceNotRunningResult = 2;
std::int32_t ResultOfDelivery(Delivery delivery);
Delivery DeliveryOfResult(std::int32_t result);

PostServiceMessageBuffer BuildPostServiceMessageRequest(std::uint8_t service, std::int32_t message,
                                                        std::int32_t first_parameter,
                                                        std::int32_t second_parameter);

GetAntiVirusInfoBuffer BuildGetAntiVirusInfoRequest();
struct AntiVirusInfo {
  std::string engine_version;  // empty: no engine
  std::int32_t engine_date = 0;
  std::int32_t engine_size = 0;
};
AntiVirusInfo ReadGetAntiVirusInfoReply(const GetAntiVirusInfoBuffer& reply);

GetStorageStatisticsBuffer BuildGetStorageStatisticsRequest(std::string_view domain_name,
                                                            std::string_view account_address);
Bytes ReadGetStorageStatisticsReply(const GetStorageStatisticsBuffer& reply);  // 84 bytes

GetAntiSpamInfoBuffer BuildGetAntiSpamInfoRequest();
struct AntiSpamInfo {
  std::string update_date;
  std::string version;
};
// When the ResultCode is 0.
std::optional<AntiSpamInfo> ReadGetAntiSpamInfoReply(const GetAntiSpamInfoBuffer& reply);

}  // namespace corvanta
