/*
 * Builds the request buffers for the service and monitoring commands and reads their replies
 * through the field layouts the header declares. Each Build function creates a fixed-size buffer
 * for one command code and sets only the fields that request carries. Each Read function copies
 * reply fields into a plain struct or into byte blocks. ResultOfDelivery and DeliveryOfResult
 * convert between Delivery and a reply's result code in both directions.
 */
#include "link/service_commands.h"

namespace corvanta {

ServiceStatesBuffer BuildServiceStatesRequest(bool set, const ServiceStates& states) {
  using namespace cmd_service_states;
  ServiceStatesBuffer buffer(CmdServiceStates);
  // The bool becomes the single byte 1 or 0 that the U8 field holds; the four states are written
  // on a query as well as on a set.
  buffer.Set(SetStates, static_cast<std::uint8_t>(set ? 1 : 0));
  buffer.Set(SMTPState, states.smtp);
  buffer.Set(POP3State, states.pop3);
  buffer.Set(IMState, states.instant_messaging);
  buffer.Set(GroupWareState, states.groupware);
  return buffer;
}

ServiceStates ReadServiceStatesReply(const ServiceStatesBuffer& reply) {
  using namespace cmd_service_states;
  // The braces follow ServiceStates' member order (smtp, pop3, instant_messaging, groupware,
  // status_flags), not the wire order, where StatusFlags at offset 7 lies between POP3 at 6 and IM
  // at 8. Reordering the struct members would silently swap values here.
  return {reply.Get(SMTPState), reply.Get(POP3State), reply.Get(IMState), reply.Get(GroupWareState),
          reply.Get(StatusFlags)};
}

ServiceCountersBuffer BuildServiceCountersRequest() {
  return ServiceCountersBuffer(CmdServiceCounters);
}

std::array<Bytes, 6> ReadServiceCountersReply(const ServiceCountersBuffer& reply) {
  using namespace cmd_service_counters;
  // The brace order gives the array the order the header promises, which matches the block offsets
  // 8, 128, 248, 368, 488 and 608.
  return {reply.Get(SMTPCounters),    reply.Get(POP3Counters), reply.Get(IMAPCounters),
          reply.Get(ControlCounters), reply.Get(IMCounters),   reply.Get(GroupWareCounters)};
}

std::int32_t ResultOfDelivery(Delivery delivery) {
  switch (delivery) {
    case Delivery::Delivered:
      return 0;
    case Delivery::NotRunning:
      return kServiceNotRunningResult;
    case Delivery::Failed:
      // Failed falls out of the switch to 1, as does any value outside the three enumerators, so
      // the round trip holds: Delivered gives 0, NotRunning gives 2 and Failed gives 1, and
      // DeliveryOfResult maps each back to the same enumerator.
      break;
  }
  return 1;
}

Delivery DeliveryOfResult(std::int32_t result) {
  if (result == 0) return Delivery::Delivered;
  // Any other code, negative ones included, reads as Failed.
  return result == kServiceNotRunningResult ? Delivery::NotRunning : Delivery::Failed;
}

PostServiceMessageBuffer BuildPostServiceMessageRequest(std::uint8_t service, std::int32_t message,
                                                        std::int32_t first_parameter,
                                                        std::int32_t second_parameter) {
  using namespace cmd_post_service_message;
  PostServiceMessageBuffer buffer(CmdPostServiceMessage);
  // The service number is passed through unchecked.
  buffer.Set(Service, service);
  buffer.Set(Message, message);
  buffer.Set(FirstParameter, first_parameter);
  buffer.Set(SecondParameter, second_parameter);
  return buffer;
}

GetAntiVirusInfoBuffer BuildGetAntiVirusInfoRequest() {
  return GetAntiVirusInfoBuffer(CmdGetAntiVirusInfo);
}

AntiVirusInfo ReadGetAntiVirusInfoReply(const GetAntiVirusInfoBuffer& reply) {
  using namespace cmd_get_anti_virus_info;
  return {reply.Get(EngineVersion), reply.Get(EngineDate), reply.Get(EngineSize)};
}

GetStorageStatisticsBuffer BuildGetStorageStatisticsRequest(std::string_view domain_name,
                                                            std::string_view account_address) {
  using namespace cmd_get_storage_statistics;
  GetStorageStatisticsBuffer buffer(CmdGetStorageStatistics);
  buffer.Set(DomainName, domain_name);
  buffer.Set(AccountAddress, account_address);
  return buffer;
}

Bytes ReadGetStorageStatisticsReply(const GetStorageStatisticsBuffer& reply) {
  return reply.Get(cmd_get_storage_statistics::Statistics);
}

GetAntiSpamInfoBuffer BuildGetAntiSpamInfoRequest() {
  return GetAntiSpamInfoBuffer(CmdGetAntiSpamInfo);
}

std::optional<AntiSpamInfo> ReadGetAntiSpamInfoReply(const GetAntiSpamInfoBuffer& reply) {
  // On a non-zero result the text fields are not read at all.
  if (reply.ResultCode() != 0) return std::nullopt;
  return AntiSpamInfo{reply.Get(cmd_get_anti_spam_info::UpdateDate),
                      reply.Get(cmd_get_anti_spam_info::Version)};
}

}  // namespace corvanta
