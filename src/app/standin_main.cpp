// corvanta-standin: plays one service of the suite, for the tests and the
// demo installation. It holds the service's lock, serves its channel and
// ends on SIGTERM, as the services do; what it reports comes from files:
//
//   corvanta-standin [--kind NAME] [--home DIR] [--ignore-term] [--mute]
//                    [--start-delay MS]
//
// The kind is --kind, else the program's own file name (so a link named
// "smtp" in the installation plays SMTP); the installation is --home, else
// the working directory (the process back end starts services there).
//
// Files, all in "<home>/run/":
//   <program>.counters  eight integers: byte counters A B C D, then current
//                       and peak connections of both directions (IMAP on the
//                       POP3 channel: "imap.counters")
//   <program>.sessions  the session list text
// Log: "<home>/logs/standin.log" gets "<program> Service started", one line
// "<program> Message M W L" per message received, "<program> Service
// stopped".
//
// --ignore-term keeps running on SIGTERM (SIGKILL ends it), --mute accepts
// requests without ever replying, --start-delay waits before taking the lock.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/channel_protocol.h"
#include "platform/channel_socket.h"
#include "platform/day_date.h"
#include "platform/process_service_manager.h"
#include "platform/service_kinds.h"
#include "platform/service_status_record.h"

namespace corvanta {
namespace {

int g_signal_write = -1;  // the signal handler's end of the self-pipe

void OnSignal(int) {
  const char byte = 1;
  (void)!::write(g_signal_write, &byte, 1);
}

struct Options {
  std::string kind_name;
  std::string home;
  bool ignore_term = false;
  bool mute = false;
  int start_delay_ms = 0;
};

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

class StandIn {
 public:
  StandIn(const ServiceKindInfo& info, const Options& options, int signals)
      : info_(info), options_(options), run_(options.home + "run/"), signals_(signals) {}

  int Run() {
    ServiceLock lock(run_ + std::string(info_.program) + ".lock");
    if (!lock.held()) {
      std::cerr << "corvanta-standin: " << info_.program << " runs already\n";
      return 1;
    }
    ChannelListener listener;
    if (!listener.Listen(run_ + ChannelName(info_.kind))) {
      std::cerr << "corvanta-standin: cannot listen on the channel\n";
      return 1;
    }
    started_ = LocalNowDayDate();
    Log("Service started");
    Serve(listener);
    Log("Service stopped");
    return 0;
  }

 private:
  void Log(const std::string& line) {
    ::mkdir((options_.home + "logs").c_str(), 0700);
    const std::string text = std::string(info_.program) + " " + line + "\n";
    const int fd = ::open((options_.home + "logs/standin.log").c_str(),
                          O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
    (void)!::write(fd, text.data(), text.size());  // one append: lines never interleave
    ::close(fd);
  }

  void Serve(ChannelListener& listener) {
    std::vector<int> clients;
    for (;;) {
      std::vector<pollfd> entries{{signals_, POLLIN, 0}, {listener.fd(), POLLIN, 0}};
      for (int client : clients) entries.push_back({client, POLLIN, 0});
      if (::poll(entries.data(), entries.size(), -1) < 0) continue;
      if (entries[0].revents) {
        char byte;
        while (::read(signals_, &byte, 1) > 0) {
        }
        if (!options_.ignore_term) break;
      }
      std::vector<int> open;
      if (entries[1].revents & POLLIN) {
        const int client = listener.Accept();
        if (client >= 0) open.push_back(client);
      }
      for (std::size_t i = 2; i < entries.size(); ++i) {
        if (entries[i].revents == 0 || Answer(entries[i].fd)) {
          open.push_back(entries[i].fd);
        } else {
          ::close(entries[i].fd);
        }
      }
      clients = std::move(open);
    }
    for (int client : clients) ::close(client);
  }

  // Reads one request and answers it; false when the client is gone.
  bool Answer(int client) {
    Bytes request(65536, '\0');
    const ssize_t got = ::recv(client, request.data(), request.size(), MSG_DONTWAIT);
    if (got <= 0) return got < 0 && (errno == EAGAIN || errno == EINTR);
    request.resize(static_cast<std::size_t>(got));
    const std::optional<std::int32_t> code = RequestCode(request);
    if (code == kPostMessageRequest || code == kSendMessageRequest) {
      if (auto message = ReadMessageRequest(request))
        Log("Message " + std::to_string(message->message) + " " + std::to_string(message->wparam) +
            " " + std::to_string(message->lparam));
    }
    if (options_.mute || code == kPostMessageRequest) return true;
    if (code == kStatusRequest) return Send(client, Status(request.size() > 4 ? request[4] : 0));
    if (code == kSessionListRequest) return SendCounted(client, Sessions());
    Bytes result(4, '\0');
    if (code == kSendMessageRequest) result[0] = 1;
    return Send(client, result);
  }

  Bytes Status(char selector) {
    ServiceStatusRecord record;
    record.SetStartTime(started_);
    const std::string name = selector == 1 ? "imap" : std::string(info_.program);
    std::istringstream values(ReadFile(run_ + name + ".counters"));
    for (int i = 0; i < 4; ++i) {
      std::uint64_t value = 0;
      if (values >> value) record.SetByteCounter(i, value);
    }
    for (std::size_t offset : {ServiceStatusRecord::kConnections1, ServiceStatusRecord::kPeak1,
                               ServiceStatusRecord::kConnections2, ServiceStatusRecord::kPeak2}) {
      std::int32_t value = 0;
      if (values >> value) record.SetInt(offset, value);
    }
    return record.ToBytes();
  }

  Bytes Sessions() { return ReadFile(run_ + std::string(info_.program) + ".sessions"); }

  static bool Send(int client, std::string_view packet) {
    return ::send(client, packet.data(), packet.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(packet.size());
  }

  static bool SendCounted(int client, const Bytes& text) {
    std::uint8_t length[4];
    StoreLE<std::int32_t>(length, static_cast<std::int32_t>(text.size()));
    Bytes first(reinterpret_cast<const char*>(length), 4);
    constexpr std::size_t kPacket = 32768;
    first += text.substr(0, kPacket);
    if (!SendBlocking(client, first)) return false;
    for (std::size_t at = kPacket; at < text.size(); at += kPacket)
      if (!SendBlocking(client, std::string_view(text).substr(at, kPacket))) return false;
    return true;
  }

  static bool SendBlocking(int client, std::string_view packet) {
    for (;;) {
      if (Send(client, packet)) return true;
      if (errno != EAGAIN && errno != EINTR) return false;
      pollfd entry{client, POLLOUT, 0};
      if (::poll(&entry, 1, 5000) <= 0) return false;
    }
  }

  const ServiceKindInfo& info_;
  Options options_;
  std::string run_;
  int signals_;
  double started_ = 0;
};

int Usage() {
  std::cerr << "usage: corvanta-standin [--kind NAME] [--home DIR] [--ignore-term] [--mute] "
               "[--start-delay MS]\n";
  return 2;
}

}  // namespace
}  // namespace corvanta

int main(int argc, char** argv) {
  using namespace corvanta;
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--kind" && has_value) {
      options.kind_name = argv[++i];
    } else if (arg == "--home" && has_value) {
      options.home = argv[++i];
    } else if (arg == "--ignore-term") {
      options.ignore_term = true;
    } else if (arg == "--mute") {
      options.mute = true;
    } else if (arg == "--start-delay" && has_value) {
      options.start_delay_ms = std::atoi(argv[++i]);
    } else {
      return Usage();
    }
  }
  if (options.kind_name.empty()) {
    const std::string self = argv[0];
    options.kind_name = self.substr(self.rfind('/') + 1);
  }
  const std::optional<ServiceKind> kind = ServiceKindByName(options.kind_name);
  const ServiceKindInfo* info = kind ? FindServiceKind(*kind) : nullptr;
  if (!info) {
    std::cerr << "corvanta-standin: unknown service \"" << options.kind_name << "\"\n";
    return Usage();
  }
  if (options.home.empty()) {
    char cwd[4096];
    if (!::getcwd(cwd, sizeof cwd)) return 1;
    options.home = cwd;
  }
  if (options.home.back() != '/') options.home += '/';

  // SIGTERM and SIGINT reach the serving loop through a self-pipe.
  int signals[2];
  if (::pipe2(signals, O_CLOEXEC | O_NONBLOCK) != 0) return 1;
  g_signal_write = signals[1];
  struct sigaction action {};
  action.sa_handler = OnSignal;
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGINT, &action, nullptr);
  ::signal(SIGPIPE, SIG_IGN);

  if (options.start_delay_ms > 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(options.start_delay_ms));
  StandIn standin(*info, options, signals[0]);
  return standin.Run();
}
