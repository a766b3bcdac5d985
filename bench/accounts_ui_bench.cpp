// The accounts panel on large installations, offscreen, each figure a ratio
// to a baseline measured in the same run:
//   BM_OpenDomain     opening a domain of 100,000 accounts until the tree
//                     shows them all, to the store's walk of the domain
//                     (goal: at most 2x); peak memory growth to the size of
//                     its users.cfg (goal: at most 2x)
//   BM_DeleteSelected deleting 500 selected accounts of 50,000, to one
//                     rewrite of that users.cfg (one account deleted; goal:
//                     at most 3x)
//   BM_FindMissing    Find of a name no account has over 100,000 accounts in
//                     1,000 domains, to reading every users.cfg with `cat`
//                     (goal: at most 2x)

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QTreeView>
#include <fstream>
#include <memory>

#include "accounts/ui/frame_accounts.h"
#include "bench_quiet.h"
#include "bench_support.h"
#include "link/link_session.h"
#include "link/operations.h"
#include "shell/console_environment.h"
#include "shell/prompt.h"
#include "shell/strings/console_strings.h"
#include "store/settings/scramble.h"

namespace corvanta::bench {
namespace {

long PeakKilobytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// An installation with `domains` domains of `accounts` users each.
struct AccountsBench {
  BenchStore store{"accounts-bench"};
  LinkSession link{store.locks};
  SilentMessages messages;
  Operations ops{link, store.store, store.channel, messages};
  TConsoleStrings strings;
  ConsoleEnvironment env;
  ConsoleOptions options;

  AccountsBench(int domains, int accounts) {
    for (int d = 0; d < domains; ++d) {
      const std::string name = "d" + std::to_string(d) + ".example";
      store.settings.Domains().AddDomain(name);
      if (!store.store.SaveAccount(d, BenchUser(0), -1).ok())
        throw std::runtime_error("cannot save the first account");
      std::ofstream out(NativePath(UsersFile(d)), std::ios::binary | std::ios::app);
      Bytes block;
      for (int i = 1; i < accounts; ++i) {
        block += ScrambledCopy(BenchUser(i).View(), 0);
        if (block.size() >= (4u << 20) || i + 1 == accounts) {
          out.write(block.data(), static_cast<std::streamsize>(block.size()));
          block.clear();
        }
      }
    }
    env.layout = &store.layout;
    env.strings = &strings;
    env.operations = &ops;
    options.Set(console_option_fields::ShowUsersEdit, 1000000);
  }
  std::string UsersFile(int d) {
    return *store.store.DomainFolder(store.settings.Domains().GetDomainName(d)) + "users.cfg";
  }
  double WalkSeconds(int d) {
    const auto start = std::chrono::steady_clock::now();
    int seen = 0;
    if (ops.BeginAccounts(store.settings.Domains().GetDomainName(d), 0, {}, 0))
      while (ops.NextAccount()) ++seen;
    ops.EndAccounts();
    benchmark::DoNotOptimize(seen);
    return Seconds(std::chrono::steady_clock::now() - start);
  }
};

void BM_OpenDomain(benchmark::State& state) {
  AccountsBench bench(1, 100000);
  const double baseline = bench.WalkSeconds(0);
  const double file_kb =
      static_cast<double>(std::filesystem::file_size(NativePath(bench.UsersFile(0)))) / 1024;
  double total = 0;
  long growth = 0;
  for (auto _ : state) {
    const long before = PeakKilobytes();
    const auto start = std::chrono::steady_clock::now();
    TFrameAccounts frame(bench.env, bench.options);
    frame.Enter();
    frame.view()->expand(frame.model().DomainIndex(0));
    const QModelIndex users = frame.model().CategoryIndex(0, 0);
    frame.view()->expand(users);
    if (frame.model().rowCount(users) != 100000) state.SkipWithError("not every account shown");
    const double seconds = Seconds(std::chrono::steady_clock::now() - start);
    growth = std::max(growth, PeakKilobytes() - before);
    total += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["baseline_s"] = baseline;
  state.counters["ratio"] = total / static_cast<double>(state.iterations()) / baseline;
  state.counters["memory_ratio"] = static_cast<double>(growth) / file_kb;
}
BENCHMARK(BM_OpenDomain)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_DeleteSelected(benchmark::State& state) {
  AccountsBench bench(1, 50000);
  const std::string file = NativePath(bench.UsersFile(0));
  const std::string copy = file + ".bench";
  std::filesystem::copy_file(file, copy);
  const auto restore = [&] {
    std::filesystem::copy_file(copy, file, std::filesystem::copy_options::overwrite_existing);
  };
  auto start = std::chrono::steady_clock::now();
  if (!bench.ops.DeleteAccount(0, 25000)) state.SkipWithError("delete failed");
  const double baseline = Seconds(std::chrono::steady_clock::now() - start);
  double total = 0;
  for (auto _ : state) {
    restore();
    AccountsTree tree(bench.ops);
    AccountsTree::Options options;
    options.show_limit = 1000000;
    tree.SetOptions(options);
    (void)tree.Reload();
    tree.LoadAccounts(0);
    std::vector<int> selected;
    for (int i = 0; i < 500; ++i) selected.push_back(i * 100);
    start = std::chrono::steady_clock::now();
    if (!tree.DeleteAccounts(0, selected, false).ok()) state.SkipWithError("delete failed");
    const double seconds = Seconds(std::chrono::steady_clock::now() - start);
    total += seconds;
    state.SetIterationTime(seconds);
  }
  std::filesystem::remove(copy);
  state.counters["baseline_s"] = baseline;
  state.counters["ratio"] = total / static_cast<double>(state.iterations()) / baseline;
}
BENCHMARK(BM_DeleteSelected)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_FindMissing(benchmark::State& state) {
  AccountsBench bench(1000, 100);
  std::vector<std::string> files;
  for (int d = 0; d < 1000; ++d) files.push_back(NativePath(bench.UsersFile(d)));
  const double baseline = CatSeconds(files);
  double total = 0;
  for (auto _ : state) {
    AccountsTree tree(bench.ops);
    tree.SetFilters("absent-name", "");
    const auto start = std::chrono::steady_clock::now();
    (void)tree.Reload();
    if (!tree.Domains().empty()) state.SkipWithError("a domain matched");
    const double seconds = Seconds(std::chrono::steady_clock::now() - start);
    total += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["baseline_s"] = baseline;
  state.counters["ratio"] = total / static_cast<double>(state.iterations()) / baseline;
}
BENCHMARK(BM_FindMissing)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvanta::bench

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
