// Service messages (CmdPostServiceMessage), the monitoring commands that only
// the remote side has here (CmdServiceStates, CmdServiceCounters, CmdGetAntiVirusInfo,
// CmdGetStorageStatistics, CmdGetAntiSpamInfo) and the account defaults (CmdApplyDefaults).

#include "link/operations.h"
#include "platform/day_date.h"
#include "store/account_defaults.h"

namespace corvanta {

bool Operations::PostServiceMessage(std::uint8_t service, std::int32_t message, std::int32_t first,
                                    std::int32_t second) {
  if (service > static_cast<std::uint8_t>(ServiceKind::GroupWare)) return Quiet(false);
  if (!remote_mode_) {
    return Quiet(
        services_.SendServiceMessage(static_cast<ServiceKind>(service), message, first, second));
  }
  PostServiceMessageBuffer buffer = BuildPostServiceMessageRequest(service, message, first, second);
  return Quiet(link_.SendCommand(buffer));
}

std::optional<ServiceStates> Operations::ExchangeServiceStates(bool set,
                                                               const ServiceStates& states) {
  if (!remote_mode_) {
    Quiet(false);
    return std::nullopt;
  }
  ServiceStatesBuffer buffer = BuildServiceStatesRequest(set, states);
  if (!Quiet(link_.SendCommand(buffer))) return std::nullopt;
  return ReadServiceStatesReply(buffer);
}

std::optional<std::array<Bytes, 6>> Operations::ReadServiceCounters() {
  if (!remote_mode_) {
    Quiet(false);
    return std::nullopt;
  }
  ServiceCountersBuffer buffer = BuildServiceCountersRequest();
  if (!Quiet(link_.SendCommand(buffer))) return std::nullopt;
  return ReadServiceCountersReply(buffer);
}

std::optional<AntiVirusInfo> Operations::ReadAntiVirusInfo() {
  if (!remote_mode_) {
    Quiet(false);
    return std::nullopt;
  }
  GetAntiVirusInfoBuffer buffer = BuildGetAntiVirusInfoRequest();
  if (!Quiet(link_.SendCommand(buffer))) return std::nullopt;
  return ReadGetAntiVirusInfoReply(buffer);
}

std::optional<Bytes> Operations::ReadStorageStatistics(std::string_view domain_name,
                                                       std::string_view account_address) {
  if (!remote_mode_) {
    Quiet(false);
    return std::nullopt;
  }
  GetStorageStatisticsBuffer buffer =
      BuildGetStorageStatisticsRequest(domain_name, account_address);
  if (!Quiet(link_.SendCommand(buffer))) return std::nullopt;
  return ReadGetStorageStatisticsReply(buffer);
}

std::optional<AntiSpamInfo> Operations::ReadAntiSpamInfo() {
  if (!remote_mode_) {
    Quiet(false);
    return std::nullopt;
  }
  GetAntiSpamInfoBuffer buffer = BuildGetAntiSpamInfoRequest();
  link_.SendCommand(buffer);
  if (!CheckResult(buffer.ResultCode())) return std::nullopt;
  return ReadGetAntiSpamInfoReply(buffer);
}

std::string Operations::LocalDefaults(std::string_view template_name,
                                      std::string_view domain_name) {
  return ReadAccountDefaults(store_.Layout(), template_name, domain_name, ReadLocalDefaultsFile);
}

bool Operations::ApplyDefaults(AccountRecord& record, std::string_view template_name,
                               std::string_view domain_name) {
  if (!remote_mode_) {
    ApplyAccountDefaults(LocalDefaults(template_name, domain_name), record, LocalNowDayDate());
    return Quiet(true);
  }
  ApplyDefaultsBuffer buffer = BuildApplyDefaultsRequest(record, template_name, domain_name);
  link_.SendCommand(buffer);
  return CheckResult(buffer.ResultCode()) && ReadApplyDefaultsReply(buffer, record);
}

bool Operations::ApplyDefaults(DomainRecord& record, std::string_view template_name,
                               std::string_view domain_name) {
  if (!remote_mode_) {
    ApplyDomainDefaults(LocalDefaults(template_name, domain_name), record, LocalNowDayDate());
    return Quiet(true);
  }
  ApplyDefaultsBuffer buffer = BuildApplyDefaultsRequest(record, template_name, domain_name);
  link_.SendCommand(buffer);
  return CheckResult(buffer.ResultCode()) && ReadApplyDefaultsReply(buffer, record);
}

}  // namespace corvanta
