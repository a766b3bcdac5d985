// The monitor pages over large inputs, each against a baseline measured in
// the same run:
//   BM_UserReport        the user statistics report over 10,000 accounts with
//                        one year of daily statistics each, as a ratio to one
//                        sequential read of the same files in this process
//                        (goal: at most 2x).
//   BM_HistoryFilter     a history of 100,000 sessions through the filter with
//                        an IP expression, and with an address list (goal: at
//                        most 0.5 s), as a ratio to a plain scan of the same
//                        history that looks at every record's IP.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_support.h"
#include "platform/day_date.h"
#include "platform/file_io.h"
#include "platform/win_path.h"
#include "services/sessions.h"
#include "services/user_statistics.h"
#include "store/records/account_record.h"
#include "store/settings/scramble.h"

namespace corvanta {
namespace {

constexpr int kAccounts = 10000;
constexpr int kYear = 2025;

int Day(int year, int month, int day) {
  return static_cast<int>(*EncodeDayDate({year, month, day, 0, 0, 0, 0}));
}

// One domain of 10,000 users, each mailbox holding a year of statistics
// ("~Stat\2025.dat", 365 records) and "useraccess.dat".
struct StatInstallation : bench::BenchStore {
  std::vector<std::string> files;  // native paths of the statistics files

  StatInstallation() : BenchStore("corvanta-bench-userstat") {
    settings.Domains().AddDomain("example.com");
    const auto user = [](int i) {
      AccountRecord r = bench::BenchUser(i);
      r.Set(account::user::MailBoxPath, "example.com\\user" + std::to_string(i) + "\\");
      return r;
    };
    if (!store.SaveAccount(0, user(0), -1).ok())
      throw std::runtime_error("cannot save the first account");
    {
      const std::string users = *store.DomainFolder("example.com") + "users.cfg";
      std::ofstream out(NativePath(users), std::ios::binary | std::ios::app);
      for (int i = 1; i < kAccounts; ++i) {
        const Bytes record = ScrambledCopy(user(i).View(), 0);
        out.write(record.data(), static_cast<std::streamsize>(record.size()));
      }
    }
    Bytes year;
    const int first = Day(kYear, 1, 1);
    for (int day = 0; day < 365; ++day)
      year += EncodeUserStatRecord({first + day, {day % 7, 1000 * day, day % 3, 512, 1, 10}});
    Bytes access(24, '\0');
    StoreDoubleLE(reinterpret_cast<std::uint8_t*>(access.data()), first + 100.5);
    for (int i = 0; i < kAccounts; ++i) {
      const std::string box =
          NativePath(layout.Paths.MailDir) + "/example.com/user" + std::to_string(i) + "/";
      std::filesystem::create_directories(box + "~Stat");
      std::ofstream(box + "~Stat/" + std::to_string(kYear) + ".dat", std::ios::binary) << year;
      std::ofstream(box + "useraccess.dat", std::ios::binary) << access;
      files.push_back(box + "~Stat/" + std::to_string(kYear) + ".dat");
      files.push_back(box + "useraccess.dat");
    }
  }
};

StatInstallation& Installation() {
  static StatInstallation installation;
  return installation;
}

double ReadAllSeconds(const std::vector<std::string>& files) {
  const auto start = std::chrono::steady_clock::now();
  std::size_t total = 0;
  for (const std::string& file : files) total += ReadFileBytes(file).data.size();
  benchmark::DoNotOptimize(total);
  return bench::Seconds(std::chrono::steady_clock::now() - start);
}

void BM_UserReport(benchmark::State& state) {
  StatInstallation& inst = Installation();
  (void)ReadAllSeconds(inst.files);  // both sides read from the page cache
  double report_total = 0, read_total = 0;
  for (auto _ : state) {
    read_total += ReadAllSeconds(inst.files);
    const auto start = std::chrono::steady_clock::now();
    const auto report =
        BuildUserStatistics(inst.store, "2025/01/01", "2025/12/31", "*", state.range(0) != 0);
    const double seconds = bench::Seconds(std::chrono::steady_clock::now() - start);
    if (!report || report->size() < static_cast<std::size_t>(kAccounts) * 20)
      throw std::runtime_error("the report is incomplete");
    report_total += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["ratio_to_read"] = report_total / read_total;
  state.counters["read_ms"] = 1000 * read_total / static_cast<double>(state.iterations());
  state.counters["files"] = static_cast<double>(inst.files.size());
}
BENCHMARK(BM_UserReport)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

const SessionHistory& History() {
  static const SessionHistory history = [] {
    SessionHistory h(100000);
    const double start = Day(2026, 12, 13);
    for (int i = 0; i < 100000; ++i) {
      SessionRecord r;
      r.connection = i;
      r.id = i;
      r.protocol = static_cast<std::uint8_t>(i % 3);
      r.start = start + i / 86400.0;
      r.end = r.start + (i % 300) / 86400.0;
      r.ip = "10." + std::to_string(i % 7) + "." + std::to_string(i / 256 % 256) + "." +
             std::to_string(i % 256);
      r.value = "user" + std::to_string(i) + "@example.com";
      r.amount = i * 13;
      h.Offer(r);
    }
    return h;
  }();
  return history;
}

double PlainScanSeconds(const SessionHistory& history) {
  const auto start = std::chrono::steady_clock::now();
  std::size_t passed = 0;
  for (const SessionRecord& r : history.entries())
    passed += r.ip.size() > 4 && r.ip[3] == '1' ? 1 : 0;
  benchmark::DoNotOptimize(passed);
  return bench::Seconds(std::chrono::steady_clock::now() - start);
}

void BM_HistoryFilter(benchmark::State& state) {
  const SessionHistory& history = History();
  if (history.entries().size() != 100000) throw std::runtime_error("the history is short");
  SessionFilterOptions options;
  options.ip = state.range(0) == 0 ? "^^10\\.1\\.[0-9]+\\.(1|2)[0-9]$" : "10.1.*.*;10.3.*.7";
  options.duration = ">=5";
  double filter_total = 0, scan_total = 0;
  std::size_t passed = 0;
  for (auto _ : state) {
    scan_total += PlainScanSeconds(history);
    const auto start = std::chrono::steady_clock::now();
    const SessionFilter filter(options);  // compiled once per filter, as the page does
    passed = 0;
    for (auto it = history.entries().rbegin(); it != history.entries().rend(); ++it)
      passed += filter.Passes(*it) ? 1 : 0;
    const double seconds = bench::Seconds(std::chrono::steady_clock::now() - start);
    filter_total += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["ratio_to_scan"] = filter_total / scan_total;
  state.counters["seconds"] = filter_total / static_cast<double>(state.iterations());
  state.counters["passed"] = static_cast<double>(passed);
}
BENCHMARK(BM_HistoryFilter)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvanta

BENCHMARK_MAIN();
