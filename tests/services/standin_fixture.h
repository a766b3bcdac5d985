#pragma once
// An installation folder whose services are corvanta-standin processes,
// started and stopped through the process back end as the console does.
// Each service's program is a small script that runs the stand-in with the
// switches a test asks for; every stand-in still running at the end is
// killed.

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/local_services.h"
#include "platform/process_service_manager.h"
#include "platform/service_kinds.h"
#include "support/temp_dir.h"

namespace corvanta::testing {

inline ServiceControlLimits FastLimits() {
  ServiceControlLimits limits;
  limits.control_wait = std::chrono::milliseconds(3000);
  // Long enough for a stand-in on a loaded machine, short enough for the
  // tests that wait a deadline out.
  limits.channel.reply = std::chrono::milliseconds(4000);
  limits.channel.connect = std::chrono::milliseconds(4000);
  limits.channel.session_list = std::chrono::milliseconds(6000);
  return limits;
}

class StandInHome {
 public:
  explicit StandInHome(const std::string& home = {})
      : home_(home.empty() ? dir_.Native() + "/" : home),
        manager_(home_, home_ + "run/"),
        services_(manager_, home_ + "run/", FastLimits()) {}
  ~StandInHome() { KillAll(); }

  // Makes `program` (smtp, pop3, im, calendar, control) a stand-in with the
  // extra switches `switches`.
  void Install(const std::string& program, const std::string& switches = {}) {
    const std::string path = home_ + program;
    std::ofstream script(path);
    script << "#!/bin/sh\nexec '" << CORVANTA_STANDIN_PROGRAM << "' --kind " << program
           << " --home '" << home_ << "' " << switches << "\n";
    script.close();
    ::chmod(path.c_str(), 0755);
  }
  void InstallAll(const std::string& switches = {}) {
    for (const ServiceKindInfo& info : RunnableServices())
      Install(std::string(info.program), switches);
  }

  // Waits (up to 10 s) until the service of `kind` runs or not.
  bool WaitFor(ServiceKind kind, bool running) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (manager_.Running(kind) != running) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }
  // Starts the service and waits until it also serves its channel.
  bool StartAndWait(ServiceKind kind) {
    services_.ControlService(kind, true, true);
    if (!WaitFor(kind, true)) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!Exists("run/" + ChannelName(kind))) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }

  void KillAll() {
    for (const ServiceKindInfo& info : RunnableServices()) {
      if (auto pid = manager_.HolderOf(info.kind); pid && *pid > 0) ::kill(*pid, SIGKILL);
      WaitFor(info.kind, false);
    }
  }

  // The stand-ins' log lines ("smtp Message 1280 0 0", ...).
  std::vector<std::string> LogLines() const {
    std::ifstream file(home_ + "logs/standin.log");
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
  }
  // The message lines, once `count` arrived (or 10 s passed), sorted: a
  // post is not waited for, so services of their own take them in no fixed
  // order among each other.
  std::vector<std::string> MessageLines(std::size_t count) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::vector<std::string> lines;
    do {
      lines.clear();
      for (const std::string& line : LogLines())
        if (line.find(" Message ") != std::string::npos) lines.push_back(line);
      if (lines.size() >= count) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < deadline);
    std::sort(lines.begin(), lines.end());
    return lines;
  }
  void Write(const std::string& relative, const std::string& text) const {
    ::mkdir((home_ + "run").c_str(), 0755);
    std::ofstream(home_ + relative) << text;
  }
  bool Exists(const std::string& relative) const {
    struct stat info;
    return ::stat((home_ + relative).c_str(), &info) == 0;
  }

  const std::string& home() const { return home_; }
  ProcessServiceManager& manager() { return manager_; }
  LocalServices& services() { return services_; }

 private:
  TempDir dir_;
  std::string home_;
  ProcessServiceManager manager_;
  LocalServices services_;
};

}  // namespace corvanta::testing
