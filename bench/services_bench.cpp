// Service control against real stand-in services:
//   BM_RefreshTick      one local refresh tick with every service running (the running states
//                       of the five services and the six status records over their channels),
//                       as a ratio to BM_BareRoundTrips: six bare status round trips on the
//                       same channels in the same run. Goal: at most 3x.
//   BM_MuteServiceTick  the same tick with a mute SMTP service: bounded by one reply deadline
//                       (reported as a ratio to that deadline; goal: at most 1.5x).

#include <benchmark/benchmark.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "platform/channel_protocol.h"
#include "platform/local_services.h"
#include "platform/process_service_manager.h"
#include "platform/service_kinds.h"

namespace corvanta {
namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// An installation folder whose five services are stand-ins, all running.
class RunningStandIns {
 public:
  explicit RunningStandIns(const std::string& smtp_switches) {
    char pattern[] = "/tmp/corvanta-bench-XXXXXX";
    home_ = std::string(::mkdtemp(pattern)) + "/";
    manager_ = std::make_unique<ProcessServiceManager>(home_, home_ + "run/");
    ServiceControlLimits limits;
    limits.channel.reply = std::chrono::milliseconds(200);
    services_ = std::make_unique<LocalServices>(*manager_, home_ + "run/", limits);
    for (const ServiceKindInfo& info : RunnableServices()) {
      const std::string path = home_ + std::string(info.program);
      std::ofstream(path) << "#!/bin/sh\nexec '" << CORVANTA_STANDIN_PROGRAM << "' --kind "
                          << info.program << " --home '" << home_ << "' "
                          << (info.kind == ServiceKind::SMTP ? smtp_switches : "") << "\n";
      ::chmod(path.c_str(), 0755);
      services_->ControlService(info.kind, true, true);
    }
    // Every channel is served before anything is timed.
    for (const ServiceKindInfo& info : RunnableServices())
      while (!std::filesystem::exists(services_->ChannelPath(info.kind)))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ~RunningStandIns() {
    for (const ServiceKindInfo& info : RunnableServices())
      if (auto pid = manager_->HolderOf(info.kind); pid && *pid > 0) ::kill(*pid, SIGKILL);
    std::error_code ignored;
    std::filesystem::remove_all(home_, ignored);
  }
  LocalServices& services() { return *services_; }

 private:
  std::string home_;
  std::unique_ptr<ProcessServiceManager> manager_;
  std::unique_ptr<LocalServices> services_;
};

double TickSeconds(LocalServices& services) {
  ServiceStatusRecords records;
  const auto start = Clock::now();
  for (const ServiceKindInfo& info : RunnableServices())
    benchmark::DoNotOptimize(services.IsServiceRunning(info.kind));
  services.FetchStatusRecords(records);
  return Seconds(Clock::now() - start);
}

double BareSeconds(LocalServices& services) {
  const ServiceKind kinds[] = {ServiceKind::SMTP,
                               ServiceKind::POP3,
                               ServiceKind::POP3,
                               ServiceKind::Control,
                               ServiceKind::InstantMessaging,
                               ServiceKind::GroupWare};
  const auto start = Clock::now();
  for (ServiceKind kind : kinds)
    benchmark::DoNotOptimize(ChannelExchange(services.ChannelPath(kind), BuildStatusRequest(0),
                                             ChannelReply::Packet, services.limits().channel));
  return Seconds(Clock::now() - start);
}

void BM_RefreshTick(benchmark::State& state) {
  RunningStandIns standins("");
  double tick = 0, bare = 0;
  for (auto _ : state) {
    const double seconds = TickSeconds(standins.services());
    bare += BareSeconds(standins.services());
    tick += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["tick_vs_bare_round_trips"] = tick / bare;
}
BENCHMARK(BM_RefreshTick)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);

void BM_MuteServiceTick(benchmark::State& state) {
  RunningStandIns standins("--mute");
  const double deadline = Seconds(standins.services().limits().channel.reply);
  double worst = 0;
  for (auto _ : state) {
    const double seconds = TickSeconds(standins.services());
    worst = std::max(worst, seconds);
    state.SetIterationTime(seconds);
  }
  state.counters["worst_tick_vs_deadline"] = worst / deadline;
}
BENCHMARK(BM_MuteServiceTick)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvanta

BENCHMARK_MAIN();
