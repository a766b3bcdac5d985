// Account storage on a large domain: walking every account, looking up an
// alias that no account has, saving an account in the middle and deleting
// one, each reported as a ratio to `cat users.cfg > /dev/null` timed in the
// same run, together with the growth of the peak resident set size.
//
// One installation in a temporary folder holds two domains, "large.example"
// with 100,000 accounts (about 285 MB of "users.cfg") and "small.example"
// with 10,000, so the walk's memory can be compared across sizes.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "bench_support.h"
#include "platform/service_channel.h"
#include "platform/win_path.h"
#include "store/account_db_library.h"
#include "store/records/account_conversions.h"
#include "store/server_layout.h"
#include "store/settings/scramble.h"
#include "store/settings/settings_store.h"
#include "store/storage/directory_mirror.h"
#include "store/storage/store.h"
#include "store/store_locks.h"

extern char** environ;

namespace corvanta {
namespace {

constexpr int kLargeDomain = 0;
constexpr int kSmallDomain = 1;
constexpr int kLargeAccounts = 100000;
constexpr int kSmallAccounts = 10000;

struct BenchInstallation : bench::BenchStore {
  BenchInstallation() : BenchStore("corvanta-bench") {
    settings.Domains().AddDomain("large.example");
    settings.Domains().AddDomain("small.example");
    Generate(kLargeDomain, kLargeAccounts);
    Generate(kSmallDomain, kSmallAccounts);
  }

  // The first account through the store (which makes the folder and the
  // file), the rest appended in blocks of records stored the same way.
  void Generate(int domain, int accounts) {
    if (!store.SaveAccount(domain, bench::BenchUser(0), -1).ok())
      throw std::runtime_error("cannot save the first account");
    std::ofstream out(NativePath(UsersFile(domain)), std::ios::binary | std::ios::app);
    Bytes block;
    for (int i = 1; i < accounts; ++i) {
      block += ScrambledCopy(bench::BenchUser(i).View(), 0);
      if (block.size() >= (4u << 20) || i + 1 == accounts) {
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
        block.clear();
      }
    }
  }

  std::string UsersFile(int domain) {
    return *store.DomainFolder(settings.Domains().GetDomainName(domain)) + "users.cfg";
  }
};

BenchInstallation& Installation() {
  static BenchInstallation installation;
  return installation;
}

using bench::Seconds;

// Peak resident set size, reset to the current size before an operation.
long StatusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(field) + ":";
  while (std::getline(status, line))
    if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
  return 0;
}
long ResetPeak() {
  std::ofstream("/proc/self/clear_refs") << "5";
  return StatusKb("VmRSS");
}

// Times `op` against cat of the domain's "users.cfg" and reports the ratio
// and the peak resident set growth over the run.
template <typename Op>
void RunAgainstCat(benchmark::State& state, int domain, Op op) {
  BenchInstallation& inst = Installation();
  const std::string file = NativePath(inst.UsersFile(domain));
  bench::CatSeconds({file});  // the file is in the page cache from here on, for both sides
  double op_total = 0, cat_total = 0;
  long peak_growth = 0;
  for (auto _ : state) {
    cat_total += bench::CatSeconds({file});
    const long rss_before = ResetPeak();
    const auto start = std::chrono::steady_clock::now();
    op(inst);
    const double seconds = Seconds(std::chrono::steady_clock::now() - start);
    peak_growth = std::max(peak_growth, StatusKb("VmHWM") - rss_before);
    op_total += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["ratio_to_cat"] = op_total / cat_total;
  state.counters["cat_ms"] = 1000 * cat_total / static_cast<double>(state.iterations());
  state.counters["peak_rss_growth_kB"] = static_cast<double>(peak_growth);
  state.counters["accounts"] =
      static_cast<double>(*CountRecords(inst.UsersFile(domain), kAccountRecordSize));
}

void BM_WalkAllAccounts(benchmark::State& state) {
  const int domain = static_cast<int>(state.range(0));
  RunAgainstCat(state, domain, [domain](BenchInstallation& inst) {
    AccountCursor cursor;
    if (!inst.store.BeginAccounts(cursor, inst.settings.Domains().GetDomainName(domain), 0, {}, 0))
      throw std::runtime_error("cannot open the accounts");
    int seen = 0;
    while (!inst.store.NextAccount(cursor)) {
      benchmark::DoNotOptimize(cursor.Record().bytes[0]);
      ++seen;
    }
    inst.store.EndAccounts(cursor);
    if (seen != cursor.Count()) throw std::runtime_error("the walk missed accounts");
  });
}
BENCHMARK(BM_WalkAllAccounts)
    ->Arg(kLargeDomain)
    ->Arg(kSmallDomain)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_FindMissingAlias(benchmark::State& state) {
  RunAgainstCat(state, kLargeDomain, [](BenchInstallation& inst) {
    if (inst.store.FindAccountIndex(kLargeDomain, "nobody") != -1)
      throw std::runtime_error("found an account that does not exist");
  });
}
BENCHMARK(BM_FindMissingAlias)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SaveAccountInTheMiddle(benchmark::State& state) {
  const AccountRecord record = bench::BenchUser(kLargeAccounts / 2);
  RunAgainstCat(state, kLargeDomain, [&record](BenchInstallation& inst) {
    if (!inst.store.SaveAccount(kLargeDomain, record, kLargeAccounts / 2).ok())
      throw std::runtime_error("save failed");
  });
}
BENCHMARK(BM_SaveAccountInTheMiddle)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_DeleteOneAccount(benchmark::State& state) {
  RunAgainstCat(state, kLargeDomain, [](BenchInstallation& inst) {
    if (!inst.store.DeleteAccount(kLargeDomain, kLargeAccounts / 2).ok())
      throw std::runtime_error("delete failed");
    // Back to the full count for the next run; a single append is cheap
    // next to the copy and is timed with it.
    if (!inst.store.SaveAccount(kLargeDomain, bench::BenchUser(kLargeAccounts / 2), -1).ok())
      throw std::runtime_error("append failed");
  });
}
BENCHMARK(BM_DeleteOneAccount)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvanta

BENCHMARK_MAIN();
