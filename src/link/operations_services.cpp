// Service messages (CmdPostServiceMessage), the monitoring commands that only
// the remote side has here (CmdServiceStates, CmdServiceCounters, CmdGetAntiVirusInfo,
// CmdGetStorageStatistics, CmdGetAntiSpamInfo) and the account defaults (CmdApplyDefaults).

#include "link/operations.h"
#include "platform/day_date.h"
#include "store/account_defaults.h"

#include "platform/service_kinds.h"

namespace corvanta {

bool Operations::PostServiceMessage(std::uint8_t service, std::int32_t message, std::int32_t first,
                                    std::int32_t second) {
  // Service codes above GroupWare's are refused before anything is sent, so the cast to
  // ServiceKind below only ever sees values up to GroupWare.
  if (service > static_cast<std::uint8_t>(ServiceKind::GroupWare)) return Quiet(false);
  if (!remote_mode_) {
    // Locally the message goes straight to the service, and the send result is the success Quiet
    // records.
    return Quiet(
        services_.SendServiceMessage(static_cast<ServiceKind>(service), message, first, second));
  }
  PostServiceMessageBuffer buffer = BuildPostServiceMessageRequest(service, message, first, second);
  return Quiet(link_.SendCommand(buffer));
}

std::optional<ServiceStates> Operations::ExchangeServiceStates(bool set,
                                                               const ServiceStates& states) {
  // Only the remote side exchanges states. `set` chooses between writing the given states and only
  // reading them; ReadServiceStates reads by passing false with empty states.
  if (!remote_mode_) {
    Quiet(false);
    return std::nullopt;
  }
  ServiceStatesBuffer buffer = BuildServiceStatesRequest(set, states);
  if (!Quiet(link_.SendCommand(buffer))) return std::nullopt;
  return ReadServiceStatesReply(buffer);
}

Delivery Operations::DeliverServiceMessage(std::uint8_t service, std::int32_t message,
                                           std::int32_t first, std::int32_t second) {
  // This is the same range check as in PostServiceMessage, but the refusal is returned as
  // Delivery::Failed.
  if (service > static_cast<std::uint8_t>(ServiceKind::GroupWare)) {
    Quiet(false);
    return Delivery::Failed;
  }
  if (!remote_mode_) {
    const Delivery delivery =
        services_.DeliverServiceMessage(static_cast<ServiceKind>(service), message, first, second);
    Quiet(delivery != Delivery::Failed);
    return delivery;
  }
  PostServiceMessageBuffer buffer = BuildPostServiceMessageRequest(service, message, first, second);
  // Remote delivery reuses the PostServiceMessage request. The outcome comes from the reply's
  // result code through DeliveryOfResult, and only Failed counts as an error.
  if (!Quiet(link_.SendCommand(buffer))) return Delivery::Failed;
  const Delivery delivery = DeliveryOfResult(buffer.ResultCode());
  Quiet(delivery != Delivery::Failed);
  return delivery;
}

std::optional<std::int32_t> Operations::SendServiceRequest(std::uint8_t service,
                                                           std::int32_t message, std::int32_t first,
                                                           std::int32_t second) {
  // This path exists only locally: a remote console or an out-of-range service gets nothing back.
  if (remote_mode_ || service > static_cast<std::uint8_t>(ServiceKind::GroupWare)) {
    Quiet(false);
    return std::nullopt;
  }
  auto reply =
      services_.SendServiceRequest(static_cast<ServiceKind>(service), message, first, second);
  Quiet(reply.has_value());
  return reply;
}

std::optional<ServiceStates> Operations::ReadServiceStates() {
  if (remote_mode_) return ExchangeServiceStates(false, {});
  // Locally each state is 1 when the service runs and 0 otherwise. The last field is 0 here.
  const auto running = [this](ServiceKind kind) -> std::uint8_t {
    return services_.IsServiceRunning(kind) ? 1 : 0;
  };
  Quiet(true);
  return ServiceStates{running(ServiceKind::SMTP), running(ServiceKind::POP3),
                       running(ServiceKind::InstantMessaging), running(ServiceKind::GroupWare), 0};
}

bool Operations::ControlServiceRunning() {
  // On a remote console the control service counts as running; locally the service is asked.
  return Quiet(remote_mode_ || services_.IsServiceRunning(ServiceKind::Control));
}

std::optional<ServiceStates> Operations::ChangeServiceState(std::uint8_t kind, bool running,
                                                            bool wait) {
  const std::optional<ServiceKind> known = ServiceKindFromCode(kind);
  // A code that maps to no known kind, or to a kind with no ServingKind, is refused quietly.
  if (!known || !ServingKind(*known)) {
    Quiet(false);
    return std::nullopt;
  }
  if (!remote_mode_) {
    // The local states are read back after the kServiceChangePause pause, not assumed from the
    // request.
    services_.ControlService(*known, running, wait);
    services_.Pause(kServiceChangePause);
    return ReadServiceStates();
  }
  // Start from what the server reports now, never from states assumed
  // earlier: another console may have started or stopped services since.
  std::optional<ServiceStates> states = ExchangeServiceStates(false, {});
  if (!states) return std::nullopt;
  // Only the slot of the serving kind changes, to 1 or 0. For example, stopping POP3 sends back
  // the states as read, with pop3 = 0 and every other slot unchanged.
  const std::uint8_t wanted = running ? 1 : 0;
  switch (*ServingKind(*known)) {
    case ServiceKind::SMTP:
      states->smtp = wanted;
      break;
    case ServiceKind::POP3:
      states->pop3 = wanted;
      break;
    case ServiceKind::InstantMessaging:
      states->instant_messaging = wanted;
      break;
    case ServiceKind::GroupWare:
      states->groupware = wanted;
      break;
    default:
      break;  // Control has no slot
  }
  // The whole record is written back with set = true, and the server's reply is the result.
  return ExchangeServiceStates(true, *states);
}

bool Operations::RefreshServiceCounters(ServiceStatusRecords& records) {
  if (!remote_mode_) {
    services_.FetchStatusRecords(records);
    return Quiet(true);
  }
  ServiceCountersBuffer buffer = BuildServiceCountersRequest();
  if (!Quiet(link_.SendCommand(buffer))) return false;
  const std::array<Bytes, 6> blocks = ReadServiceCountersReply(buffer);
  // Only the first kStatusSlots blocks of the reply are copied, so records must hold at least that
  // many entries.
  for (std::size_t i = 0; i < kStatusSlots; ++i) ServiceStatusRecord::Take(blocks[i], records[i]);
  return true;
}

std::optional<AntiVirusInfo> Operations::ReadAntiVirusInfo() {
  if (!remote_mode_) {
    // These monitoring reads have no local counterpart, so locally they fail quietly.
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
  // Here the send result is ignored. Success is judged only by the reply's result code, through
  // CheckResult.
  link_.SendCommand(buffer);
  if (!CheckResult(buffer.ResultCode())) return std::nullopt;
  return ReadGetAntiSpamInfoReply(buffer);
}

std::optional<Bytes> Operations::DownloadPseudoPath(std::string_view encoded) {
  if (!remote_mode_) {
    Quiet(false);
    return std::nullopt;
  }
  auto content = link_.DownloadFile(encoded, true);
  Quiet(content.has_value());
  return content;
}

std::optional<Bytes> Operations::ExtractLog(std::string_view from, std::string_view to,
                                           std::string_view filter, bool per_day) {
  if (!remote_mode_) {
    Quiet(false);
    return std::nullopt;
  }
  // per_day is sent as 1 or 0.
  auto content = link_.ExtractLog(from, to, filter, per_day ? 1 : 0);
  Quiet(content.has_value());
  return content;
}

bool Operations::UploadPseudoPath(std::string_view encoded, std::string_view data) {
  // Locally remote_mode_ stops the expression before any upload, so this is a quiet failure.
  return Quiet(remote_mode_ && link_.UploadFile(encoded, data, false, true));
}

std::string Operations::LocalDefaults(std::string_view template_name,
                                      std::string_view domain_name) {
  // The defaults text is read through the store's layout, with ReadLocalDefaultsFile doing the
  // reading.
  return ReadAccountDefaults(store_.Layout(), template_name, domain_name, ReadLocalDefaultsFile);
}

bool Operations::ApplyDefaults(AccountRecord& record, std::string_view template_name,
                               std::string_view domain_name) {
  if (!remote_mode_) {
    // Local defaults are applied using today's local day date, and this path always reports
    // success.
    ApplyAccountDefaults(LocalDefaults(template_name, domain_name), record, LocalNowDayDate());
    return Quiet(true);
  }
  ApplyDefaultsBuffer buffer = BuildApplyDefaultsRequest(record, template_name, domain_name);
  // The server applies the defaults and returns the record. The record is read back only when the
  // result code passes.
  link_.SendCommand(buffer);
  return CheckResult(buffer.ResultCode()) && ReadApplyDefaultsReply(buffer, record);
}

bool Operations::ApplyDefaults(DomainRecord& record, std::string_view template_name,
                               std::string_view domain_name) {
  if (!remote_mode_) {
    // This works like the account overload, but the domain record gets the domain defaults.
    ApplyDomainDefaults(LocalDefaults(template_name, domain_name), record, LocalNowDayDate());
    return Quiet(true);
  }
  ApplyDefaultsBuffer buffer = BuildApplyDefaultsRequest(record, template_name, domain_name);
  link_.SendCommand(buffer);
  return CheckResult(buffer.ResultCode()) && ReadApplyDefaultsReply(buffer, record);
}

}  // namespace corvanta
