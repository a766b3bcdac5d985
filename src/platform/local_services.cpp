/*
 * Carries out the ServiceChannel operations for services on this machine. Running state, start and
 * stop go through the ServiceManager. Messages, requests, status records and session lists go over
 * each kind's Unix-domain socket in the run folder. Every channel call maps its kind to a path and
 * passes it, with the reply shape, the channel limits and the events hook, to ChannelExchange. The
 * hook also runs between sleeps. ParseServiceManagerConfig reads services.conf, and
 * InstallationServices uses it to choose the systemd or the process manager before building
 * LocalServices on top.
 */
#include "platform/local_services.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/channel_protocol.h"
#include "platform/process_service_manager.h"
#include "platform/service_kinds.h"
#include "platform/services_conf.h"

namespace corvanta {
namespace {

using Clock = std::chrono::steady_clock;

bool IsRunnable(ServiceKind kind) {
  // This relies on the enum order: every kind whose value is at or below GroupWare's counts as
  // runnable.
  return static_cast<std::uint8_t>(kind) <= static_cast<std::uint8_t>(ServiceKind::GroupWare);
}

// The six status records and how each is asked for: SMTP, POP3, IMAP
// (POP3 channel, selector 1), Control, Instant Messaging, GroupWare.
struct StatusSource {
  ServiceKind service;
  std::uint8_t selector;
};
// FetchStatusRecords indexes this by slot, so its order decides which record lands in which slot
// of the records array.
constexpr StatusSource kStatusSources[kStatusSlots] = {
    {ServiceKind::SMTP, 0},
    {ServiceKind::POP3, 0},
    {ServiceKind::POP3, 1},
    {ServiceKind::Control, 0},
    {ServiceKind::InstantMessaging, 0},
    {ServiceKind::GroupWare, 0},
};

std::string Lower(std::string text) {
  // The unsigned char cast keeps std::tolower defined for bytes above 0x7F; "Systemd" becomes
  // "systemd".
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

LocalServices::LocalServices(ServiceManager& manager, std::string run_dir,
                             ServiceControlLimits limits)
    : manager_(manager), run_dir_(std::move(run_dir)), limits_(limits) {}

std::string LocalServices::ChannelPath(ServiceKind kind) const {
  const std::string name = ChannelName(kind);
  // run_dir_ already ends in '/', so no separator is added. A kind without a channel name gets an
  // empty path, which Exchange refuses.
  return name.empty() ? std::string() : run_dir_ + name;
}

std::optional<Bytes> LocalServices::Exchange(ServiceKind kind, std::string_view request,
                                             ChannelReply shape) {
  const std::string path = ChannelPath(kind);
  // Kinds without a channel fail here before any socket work.
  if (path.empty()) return std::nullopt;
  return ChannelExchange(path, request, shape, limits_.channel, process_events_);
}

bool LocalServices::IsServiceRunning(ServiceKind kind) {
  const std::optional<ServiceKind> serving = ServingKind(kind);
  // A kind for which ServingKind finds no serving kind counts as not running.
  return serving && manager_.Running(*serving);
}

// Sleeps in slices of at most limits_.poll and runs the hook after each slice. The time left is
// taken again from the monotonic clock, so time spent in the hook counts against the deadline.
// With poll at 10 ms, a 25 ms pause sleeps 10, 10 and then 5.
void LocalServices::Pause(std::chrono::milliseconds duration) {
  const auto deadline = Clock::now() + duration;
  for (auto now = Clock::now(); now < deadline; now = Clock::now()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
    std::this_thread::sleep_for(std::min(left, limits_.poll));
    if (process_events_) process_events_();
  }
}

void LocalServices::ControlService(ServiceKind kind, bool start, bool wait) {
  const std::optional<ServiceKind> serving = ServingKind(kind);
  if (!serving) return;
  // A program that is not installed is not started; nothing happens.
  if (start && !manager_.Installed(*serving)) return;
  // Only a request the manager accepted is waited for; without `wait` the method returns right
  // after asking.
  const bool asked = start ? manager_.Start(*serving) : manager_.Stop(*serving);
  if (!asked || !wait) return;
  const auto deadline = Clock::now() + limits_.control_wait;
  // Polls until the running state equals `start`, meaning running after a start and stopped after
  // a stop, or until control_wait passes. Reaching the deadline returns without any signal.
  while (manager_.Running(*serving) != start && Clock::now() < deadline) {
    std::this_thread::sleep_for(limits_.poll);
    if (process_events_) process_events_();
  }
}

Delivery LocalServices::DeliverServiceMessage(ServiceKind service, std::int32_t message,
                                              std::int32_t wparam, std::int32_t lparam) {
  // A post expects no reply, so Delivered only means that the exchange completed.
  if (!IsRunnable(service) || !IsServiceRunning(service)) return Delivery::NotRunning;
  const std::optional<Bytes> sent =
      Exchange(service, BuildMessageRequest(kPostMessageRequest, message, wparam, lparam),
               ChannelReply::None);
  return sent ? Delivery::Delivered : Delivery::Failed;
}

bool LocalServices::SendServiceMessage(ServiceKind service, std::int32_t message,
                                       std::int32_t wparam, std::int32_t lparam) {
  return DeliverServiceMessage(service, message, wparam, lparam) == Delivery::Delivered;
}

std::optional<std::int32_t> LocalServices::SendServiceRequest(ServiceKind service,
                                                              std::int32_t message,
                                                              std::int32_t wparam,
                                                              std::int32_t lparam) {
  if (!IsRunnable(service) || !IsServiceRunning(service)) return std::nullopt;
  const std::optional<Bytes> reply =
      Exchange(service, BuildMessageRequest(kSendMessageRequest, message, wparam, lparam),
               ChannelReply::Packet);
  if (!reply) return std::nullopt;
  return MessageResult(*reply);
}

std::optional<Bytes> LocalServices::ChannelRequest(ServiceKind service, std::string_view request) {
  // Unlike the message senders, this skips the runnable check and relies on the running check
  // alone.
  if (!IsServiceRunning(service)) return std::nullopt;
  const std::optional<std::int32_t> code = RequestCode(request);
  // The reply shape follows the request code: a post expects none, a session list counted text,
  // and anything else a packet, including a request whose code cannot be read.
  const ChannelReply shape = code == kPostMessageRequest   ? ChannelReply::None
                             : code == kSessionListRequest ? ChannelReply::CountedText
                                                           : ChannelReply::Packet;
  return Exchange(service, request, shape);
}

std::optional<ServiceStatusRecord> LocalServices::FetchServiceStatus(ServiceKind kind,
                                                                     std::uint8_t selector) {
  // There is no running check here: a stopped service fails at the exchange, and a reply that Take
  // cannot read gives nothing.
  const std::optional<Bytes> reply =
      Exchange(kind, BuildStatusRequest(selector), ChannelReply::Packet);
  ServiceStatusRecord record;
  if (!reply || !ServiceStatusRecord::Take(*reply, record)) return std::nullopt;
  return record;
}

std::optional<Bytes> LocalServices::FetchSessionList(ServiceKind kind) {
  if (!IsServiceRunning(kind)) return std::nullopt;
  return Exchange(kind, BuildSessionListRequest(), ChannelReply::CountedText);
}

void LocalServices::FetchStatusRecords(ServiceStatusRecords& records) {
  for (std::size_t slot = 0; slot < kStatusSlots; ++slot) {
    const StatusSource& source = kStatusSources[slot];
    // A stopped service's slot is cleared. A failed fetch from a running service leaves the slot's
    // earlier record in place.
    if (!IsServiceRunning(source.service)) {
      records[slot].Clear();
      continue;
    }
    if (auto record = FetchServiceStatus(source.service, source.selector)) records[slot] = *record;
  }
}

// Only the manager value is lower-cased; an unknown value keeps the earlier setting, which is Auto
// by default. A later line overrides an earlier one.
ServiceManagerConfig ParseServiceManagerConfig(std::string_view text) {
  ServiceManagerConfig config;
  for (const auto& [key, value] : ParseServicesConf(text)) {
    if (key == "manager") {
      const std::string kind = Lower(value);
      if (kind == "process") config.manager = ServiceManagerConfig::Kind::Process;
      if (kind == "systemd") config.manager = ServiceManagerConfig::Kind::Systemd;
      if (kind == "auto") config.manager = ServiceManagerConfig::Kind::Auto;
      continue;
    }
    // Unit lines need the "unit." prefix and a non-empty value. The rest of the key names a kind,
    // and the value goes into units at that kind's position in RunnableServices order. An unknown
    // kind name changes nothing.
    if (key.rfind("unit.", 0) != 0 || value.empty()) continue;
    const std::optional<ServiceKind> kind = ServiceKindByName(key.substr(5));
    std::size_t i = 0;
    for (const ServiceKindInfo& info : RunnableServices()) {
      if (kind && info.kind == *kind) config.units[i] = value;
      ++i;
    }
  }
  return config;
}

InstallationServices::InstallationServices(const std::string& program_dir) {
  const ServiceManagerConfig config = ParseServiceManagerConfig(ReadServicesConf(program_dir));
  // Systemd is tried unless the file asks for process mode, and only when the machine booted with
  // systemd and the system bus opens. In auto mode it is kept only when the SMTP unit counts as
  // installed; otherwise the bus and manager are dropped and the process manager below is used.
  if (config.manager != ServiceManagerConfig::Kind::Process && SystemdBooted()) {
    if (std::unique_ptr<SystemdBus> bus = OpenSystemBus()) {
      auto systemd = std::make_unique<SystemdServiceManager>(*bus, config.units);
      if (config.manager == ServiceManagerConfig::Kind::Systemd ||
          systemd->Installed(ServiceKind::SMTP)) {
        // bus_ keeps the bus beside the manager built from it, and its presence is what
        // uses_systemd reports.
        bus_ = std::move(bus);
        manager_ = std::move(systemd);
      }
    }
  }
  const std::string run_dir = program_dir + "run/";
  if (!manager_) manager_ = std::make_unique<ProcessServiceManager>(program_dir, run_dir);
  services_ = std::make_unique<LocalServices>(*manager_, run_dir);
}

// Members are destroyed in reverse of declaration: services_, then manager_, then bus_. Each one
// is therefore destroyed before the objects it was built on.
InstallationServices::~InstallationServices() = default;

}  // namespace corvanta
