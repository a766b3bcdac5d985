// Importing an account file of 50,000 users into one domain through the
// console's Operations in local mode, as a ratio to one atomic write of a
// "users.cfg" of the same number of records timed in the same run (goal:
// at most 5). The import indexes the domain's aliases once, not per
// account.

#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>

#include "accounts/account_file.h"
#include "accounts/account_transfer.h"
#include "bench_quiet.h"
#include "bench_support.h"
#include "link/link_session.h"
#include "link/operations.h"
#include "platform/file_io.h"

namespace corvanta {
namespace {

constexpr int kAccounts = 50000;

template <typename F>
double Time(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return bench::Seconds(std::chrono::steady_clock::now() - start);
}

struct ImportBench : bench::BenchStore {
  ImportBench() : BenchStore("corvanta-import-bench") {
    if (!EnsureFolder(layout.Paths.ConfigDir)) throw std::runtime_error("no config folder");
    if (!operations.Domains().AddDomain("primary.test") || !operations.SaveSettings())
      throw std::runtime_error("no primary domain");
  }
  // The account file of domain `domain`.
  static std::string FileText(const std::string& domain) {
    std::string text;
    for (int i = 0; i < kAccounts; ++i)
      text += AccountFileLine(bench::BenchUser(i), domain) + "\r\n";
    return text;
  }

  LinkSession link{locks};
  bench::SilentMessages messages;
  Operations operations{link, store, channel, messages};
};

void BM_Import50000Accounts(benchmark::State& state) {
  ImportBench b;
  const std::string records(static_cast<std::size_t>(kAccounts) * kAccountRecordSize, '\0');
  const std::string baseline_path = b.layout.Paths.ConfigDir + "baseline.cfg";
  double write = 0, import = 0;
  int round = 0;
  for (auto _ : state) {
    // A new domain each round, added by the import itself.
    const std::string domain = "example" + std::to_string(round++) + ".test";
    state.PauseTiming();
    const std::string text = ImportBench::FileText(domain);
    state.ResumeTiming();
    write += Time([&] {
      if (!WriteFileAtomic(baseline_path, records).ok()) throw std::runtime_error("write");
    });
    AccountImportOptions options;
    options.commit_table = [&b] { return b.operations.SaveSettings(); };
    const double seconds = Time([&] {
      const AccountImportResult result = ImportAccounts(b.operations, text, options);
      if (!result.ok() || result.imported != kAccounts) throw std::runtime_error("import");
    });
    import += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["import_vs_write"] = import / write;
  state.counters["write_ms"] = 1000 * write / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Import50000Accounts)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvanta

BENCHMARK_MAIN();
