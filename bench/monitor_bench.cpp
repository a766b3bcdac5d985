// The server monitor's engines on large data, each reported as a ratio to
// a baseline timed in the same run (the counter "ratio"):
//   BM_MonthChart     the "1 Month" series from 31 day files, against
//                     reading those files whole. Goal: at most 3x.
//   BM_StorageWalk    counting the message files of 10,000 mailboxes
//                     (argument: the number of files, 1,000,000 at full
//                     size), against `find MAILDIR -type f -printf '%s\n'`.
//                     Goal: at most 1.5x.
//   BM_QueueListing   listing a queue folder of 100,000 files with the limit
//                     of 2,000, against reading the headers of 2,000 files:
//                     the directory read stops early. Goal: at most 2x.
//   BM_LogExtract     the 10:00-10:30 extract of a day log (argument: its
//                     size in MB, 1024 at full size), against awk selecting
//                     the same lines. Goal: at most 1.5x.
// Run: build/default/bench/monitor_bench [--benchmark_filter=...]

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/day_date.h"
#include "platform/win_path.h"
#include "services/log_extract.h"
#include "services/message_queue.h"
#include "services/storage_statistics.h"
#include "services/traffic_series.h"
#include "store/server_layout.h"
#include "store/store_locks.h"

// Handed to posix_spawnp below, so each spawned tool sees this process's environment.
extern char** environ;

namespace corvanta {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Converts a steady_clock span to fractional seconds; 1500 ms becomes 1.5.
double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// A temporary folder removed with the object.
struct Folder {
  Folder() {
    // mkdtemp rewrites the trailing XXXXXX in place, so the template has to be a writable array
    // rather than a pointer to a literal.
    char name[] = "/tmp/corvanta-monitor-bench-XXXXXX";
    if (!::mkdtemp(name)) throw std::runtime_error("cannot make a temporary folder");
    path = name;
  }
  ~Folder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  fs::path path;
};

void WriteFile(const fs::path& path, const std::string& data) {
  // Parent folders are made first, so callers may name files in folders that do not exist yet.
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << data;
  // The stream check after writing catches a failed open as well as a failed write.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// A program run with its output to /dev/null; the best of three runs.
double SpawnSeconds(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  // posix_spawn takes char* const*, hence the cast; the pointers stay valid only while args lives,
  // which covers every spawn in this call.
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  // Starts far above any real run so the first measured run always replaces it.
  double best = 1e9;
  for (int run = 0; run < 3; ++run) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Sending stdout to /dev/null keeps terminal output out of the figure; stderr is left as it
    // is.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = Clock::now();
    pid_t pid = 0;
    // The p variant searches PATH for args[0], so "find" and "awk" need no full path.
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
      throw std::runtime_error("cannot start " + args[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The span covers process start, the tool's work and the wait, so the baseline includes spawn
    // cost.
    best = std::min(best, Seconds(Clock::now() - start));
    posix_spawn_file_actions_destroy(&actions);
  }
  return best;
}

// Reads a file whole; its size.
std::size_t ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Reading into a string forces every byte through memory; the size is returned so the caller can
  // pass it to DoNotOptimize.
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return data.size();
}

void Report(benchmark::State& state, double engine, double baseline) {
  state.counters["engine_ms"] = engine * 1000;
  state.counters["baseline_ms"] = baseline * 1000;
  // A zero baseline yields ratio 0 instead of a division by zero; engine 0.03 s against baseline
  // 0.01 s gives 3.
  state.counters["ratio"] = baseline > 0 ? engine / baseline : 0;
}

void BM_MonthChart(benchmark::State& state) {
  Folder folder;
  const double to = LocalNowDayDate();
  // The loop below runs from floor(from) to floor(to), which is 31 days; to = 45000.6 gives files
  // for days 44970 through 45000.
  const double from = to - 30;
  std::vector<fs::path> files;
  for (int day = static_cast<int>(std::floor(from)); day <= static_cast<int>(std::floor(to));
       ++day) {
    std::string xml = "<DAY>";
    for (int slot = 0; slot < kSlotsPerDay; ++slot)
      xml += "<S TIME=\"" + std::to_string(slot) +
             "\" SERVERVOLUME=\"12345\" CLIENTVOLUME=\"6789\" CONNECTIONS=\"" +
             std::to_string(slot % 17) +
             "\"><MESSAGES RECEIVED=\"3\" SENT=\"4\" FAILED=\"0\" RBL=\"1\" VIRUS=\"0\" CF=\"2\" "
             "SPAM=\"1\" TARPIT=\"0\" FILTER=\"0\"/></S>";
    xml += "</DAY>";
    // The folder path goes through FromNativePath for StatusDayFileName and back through
    // NativePath for the filesystem, so the file lands exactly where the engine will look for it.
    const fs::path file =
        NativePath(StatusDayFileName(FromNativePath(folder.path.string() + "/"), 's', day));
    WriteFile(file, xml);
    files.push_back(file);
  }
  const std::string program_dir = FromNativePath(folder.path.string() + "/");
  // Both sides keep their minimum over the iterations, so the report compares the best engine run
  // with the best baseline run.
  double engine = 1e9, baseline = 1e9;
  for (auto _ : state) {
    auto start = Clock::now();
    const TTrafficData data = LoadTrafficSeries(program_dir, 0, 2, 120, from, to);
    benchmark::DoNotOptimize(data.data());
    engine = std::min(engine, Seconds(Clock::now() - start));
    start = Clock::now();
    std::size_t bytes = 0;
    // The baseline reads the same 31 files whole, with nothing parsed.
    for (const fs::path& file : files) bytes += ReadWhole(file);
    benchmark::DoNotOptimize(bytes);
    baseline = std::min(baseline, Seconds(Clock::now() - start));
  }
  Report(state, engine, baseline);
}
BENCHMARK(BM_MonthChart)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_StorageWalk(benchmark::State& state) {
  const int files = static_cast<int>(state.range(0));
  constexpr int kMailboxes = 10000;
  Folder folder;
  const fs::path mail = folder.path / "mail";
  for (int i = 0; i < files; ++i) {
    // Files go round-robin over the mailboxes: i = 12345 lands in box 2345, stored as
    // d45/u2345/12345.imap.
    const int box = i % kMailboxes;
    const fs::path file = mail / ("d" + std::to_string(box % 100)) / ("u" + std::to_string(box)) /
                          (std::to_string(i) + ".imap");
    // Each box first appears at i below kMailboxes, so creating folders only then covers every
    // box.
    if (i < kMailboxes) fs::create_directories(file.parent_path());
    // Sizes cycle from 0 to 699 bytes, which includes empty files.
    std::ofstream(file, std::ios::binary) << std::string(static_cast<std::size_t>(i % 700), 'm');
  }
  double engine = 1e9, baseline = 1e9;
  for (auto _ : state) {
    const auto start = Clock::now();
    const auto count = CountMessageFiles(mail.string());
    benchmark::DoNotOptimize(count);
    engine = std::min(engine, Seconds(Clock::now() - start));
    baseline =
        std::min(baseline, SpawnSeconds({"find", mail.string(), "-type", "f", "-printf", "%s\\n"}));
  }
  Report(state, engine, baseline);
}
// 100,000 files is a tenth of the full-size case.
BENCHMARK(BM_StorageWalk)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_QueueListing(benchmark::State& state) {
  const int files = static_cast<int>(state.range(0));
  Folder folder;
  const fs::path forward = folder.path / "mail" / "forward";
  // The retry subfolder is created next to the queued files, although nothing is written into it.
  fs::create_directories(forward / "retry");
  const std::string head =
      "Received: from client.example\r\nFrom: =?UTF-8?Q?Sender_=C3=A4?= <s@example.com>\r\n"
      "To: r@example.org\r\nSubject: Queued message\r\n\r\nBody\r\n";
  std::vector<fs::path> names;
  for (int i = 0; i < files; ++i) {
    const fs::path file = forward / ("q" + std::to_string(i) + "-1_1.tmp");
    std::ofstream(file, std::ios::binary) << head;
    // Only the first kQueueListLimit files are kept, so the baseline reads as many headers as the
    // listing may return.
    if (names.size() < static_cast<std::size_t>(kQueueListLimit)) names.push_back(file);
  }
  StoreLocks locks;
  ServerLayout layout(locks);
  layout.Paths.MailDir = FromNativePath(folder.path.string() + "/mail/");
  layout.Paths.TempDir = FromNativePath(folder.path.string() + "/temp/");
  // The lookup callback answers std::nullopt for every name.
  const MessageQueue queue(layout, [](std::string_view) { return std::nullopt; });
  double engine = 1e9, baseline = 1e9;
  for (auto _ : state) {
    auto start = Clock::now();
    const auto listed = queue.ListQueue(kQueueListLimit, 0, "");
    benchmark::DoNotOptimize(listed.data());
    engine = std::min(engine, Seconds(Clock::now() - start));
    start = Clock::now();
    std::size_t found = 0;
    for (const fs::path& name : names) {
      std::ifstream in(name, std::ios::binary);
      // getline strips only the \n of CRLF, so the blank line ending the header block arrives as
      // "\r" and stops the read.
      for (std::string line; std::getline(in, line) && line != "\r";)
        found += line.rfind("Subject: ", 0) == 0;
    }
    benchmark::DoNotOptimize(found);
    baseline = std::min(baseline, Seconds(Clock::now() - start));
  }
  Report(state, engine, baseline);
}
BENCHMARK(BM_QueueListing)->Arg(100000)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_LogExtract(benchmark::State& state) {
  // Megabytes to bytes by shifting left 20 bits: 256 becomes 268,435,456.
  const std::size_t bytes = static_cast<std::size_t>(state.range(0)) << 20;
  Folder folder;
  const fs::path log = folder.path / "s20261213.log";
  {
    std::ofstream out(log, std::ios::binary);
    std::size_t written = 0;
    // About 110 bytes per line spread over 1440 minutes, plus 1 so the count is never zero; 256 MB
    // gives 268435456 / 110 / 1440 + 1 = 1695.
    const std::size_t lines_per_minute = bytes / 110 / 1440 + 1;
    char line[160];
    // The size is checked only between minutes, so the log can run past bytes by up to one
    // minute's lines.
    for (int minute = 0; minute < 1440 && written < bytes; ++minute) {
      for (std::size_t k = 0; k < lines_per_minute; ++k) {
        // The hh:mm:ss stamp is the seventh whitespace-separated field, the one awk's $7 reads;
        // the seconds value is k % 60.
        const int length = std::snprintf(line, sizeof line,
                                         "10.0.%d.%d [%08zX] Sun 13 Dec 2026 %02d:%02d:%02zu +0100 "
                                         "RCPT To:<user%zu@example.com>\r\n",
                                         minute % 250, static_cast<int>(k % 250), k, minute / 60,
                                         minute % 60, k % 60, k);
        out.write(line, length);
        written += static_cast<std::size_t>(length);
      }
    }
  }
  double engine = 1e9, baseline = 1e9;
  for (auto _ : state) {
    const auto start = Clock::now();
    const std::string extract = ReadLogExtract(log.string(), 0, "10:00", "10:30", false, 0);
    benchmark::DoNotOptimize(extract.data());
    engine = std::min(engine, Seconds(Clock::now() - start));
    baseline = std::min(
        baseline, SpawnSeconds({"awk", "{ t = substr($7, 1, 5) } t >= \"10:00\" && t <= \"10:30\"",
                                log.string()}));
  }
  Report(state, engine, baseline);
}
// 256 MB is a quarter of the full-size log.
BENCHMARK(BM_LogExtract)->Arg(256)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvanta

// Supplies main, which parses --benchmark_filter and the other flags.
BENCHMARK_MAIN();
