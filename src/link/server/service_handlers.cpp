// Service states, status records and service messages, through the
// installation's service manager and channels (the same code the console
// uses locally).

#include "link/server/command_handlers.h"
#include "link/server/request_text.h"
#include "link/service_commands.h"
#include "platform/service_kinds.h"

namespace corvanta::handlers {
namespace {

struct StateSlot {
  ServiceKind kind;
  U8Field field;
};
// Control has no slot: the link runs through it, so it is never stopped
// from here.
constexpr StateSlot kStateSlots[] = {
    {ServiceKind::SMTP, cmd_service_states::SMTPState},
    {ServiceKind::POP3, cmd_service_states::POP3State},
    {ServiceKind::InstantMessaging, cmd_service_states::IMState},
    {ServiceKind::GroupWare, cmd_service_states::GroupWareState},
};

}  // namespace

Bytes ServiceStates(CommandContext& context, std::string_view request) {
  using namespace cmd_service_states;
  auto buffer = RequestOf<ServiceStatesBuffer>(request);
  ServiceChannel& services = context.installation.Services();
  if (buffer.Get(SetStates) != 0) {
    // Each change waits for its state, so the reply reports what is now in
    // force; a service already in the wanted state is left alone.
    for (const StateSlot& slot : kStateSlots) {
      const bool wanted = buffer.Get(slot.field) != 0;
      if (services.IsServiceRunning(slot.kind) != wanted)
        services.ControlService(slot.kind, wanted, true);
    }
  }
  for (const StateSlot& slot : kStateSlots)
    buffer.Set(slot.field, static_cast<std::uint8_t>(services.IsServiceRunning(slot.kind) ? 1 : 0));
  // Bit value 2: the anti-virus engine is present.
  buffer.Set(StatusFlags, ServedAntivirusPresent(context) ? kStatesRecordedFlag : std::uint8_t{0});
  buffer.Set(Reserved10, Bytes(2, '\0'));
  return ReplyOf(buffer, true);
}

Bytes ServiceCounters(CommandContext& context, std::string_view request) {
  using namespace cmd_service_counters;
  auto buffer = RequestOf<ServiceCountersBuffer>(request);
  ServiceStatusRecords& records = context.installation.StatusRecords();
  context.installation.Services().FetchStatusRecords(records);
  const RawField blocks[kStatusSlots] = {SMTPCounters,    POP3Counters, IMAPCounters,
                                         ControlCounters, IMCounters,   GroupWareCounters};
  for (std::size_t i = 0; i < kStatusSlots; ++i) buffer.Set(blocks[i], records[i].ToBytes());
  return ReplyOf(buffer, true);
}

Bytes PostServiceMessage(CommandContext& context, std::string_view request) {
  using namespace cmd_post_service_message;
  auto buffer = RequestOf<PostServiceMessageBuffer>(request);
  const std::uint8_t service = buffer.Get(Service);
  Delivery delivery = Delivery::Failed;
  if (service <= static_cast<std::uint8_t>(ServiceKind::GroupWare))
    delivery = context.installation.Services().DeliverServiceMessage(
        static_cast<ServiceKind>(service), buffer.Get(Message), buffer.Get(FirstParameter),
        buffer.Get(SecondParameter));
  buffer.Set(CommandCodeField, ResultOfDelivery(delivery));
  return Bytes(buffer.View());
}

Bytes GetStorageStatistics(CommandContext& context, std::string_view request) {
  using namespace cmd_get_storage_statistics;
  auto buffer = RequestOf<GetStorageStatisticsBuffer>(request);
  MonitorEngine* monitor = context.installation.Monitor();
  const auto domain = ReadRequestText(buffer.Span(), DomainName);
  const auto address = ReadRequestText(buffer.Span(), AccountAddress);
  const auto record =
      monitor && domain && address ? monitor->StorageStatistics(*domain, *address) : std::nullopt;
  if (!record || record->size() != Statistics.width) return ReplyOf(buffer, false);
  buffer.Set(Statistics, *record);
  return ReplyOf(buffer, true);
}

}  // namespace corvanta::handlers
