// The list views on a 100,000-line "redirect.dat", offscreen, each figure a
// ratio to reading the file whole and writing it whole in the same run
// (goal: at most 2x). Both sides are timed in the thread's processor time,
// so other work on a shared machine does not enter the ratio; the wall
// time is reported beside it.
//   BM_OpenList  loading the list into its view and laying out its rows;
//                painting the first screen, a cost that does not grow
//                with the list, is reported beside it (paint_cpu_ms)
//   BM_MoveEntry one change (an entry moved down), which saves the whole file

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeView>
#include <ctime>
#include <memory>

#include "bench_quiet.h"
#include "bench_support.h"
#include "link/link_session.h"
#include "link/operations.h"
#include "platform/file_io.h"
#include "shell/console_environment.h"
#include "shell/prompt.h"
#include "shell/ui/list_form.h"

namespace corvanta::bench {
namespace {

constexpr int kLines = 100000;

struct ListBench {
  BenchStore store{"lists-bench"};
  LinkSession link{store.locks};
  SilentMessages messages;
  Operations ops{link, store.store, store.channel, messages};
  AnsweringPrompt prompt;
  ConsoleEnvironment env;
  EditorMemory memory;
  std::string path;
  std::unique_ptr<TListForm> form;
  QTreeView* list = nullptr;

  ListBench() {
    env.layout = &store.layout;
    env.operations = &ops;
    env.prompt = &prompt;
    path = store.layout.Paths.ConfigDir + "redirect.dat";
    std::string text;
    for (int i = 0; i < kLines; ++i)
      text +=
          "user" + std::to_string(i) + "@example.com=user" + std::to_string(i) + "@example.org\r\n";
    if (!EnsureFolder(store.layout.Paths.ConfigDir) || !WriteFileAtomic(path, text).ok())
      throw std::runtime_error("cannot write the list file");
    form = std::make_unique<TListForm>(*FindListMember("TRedirectForm"), env, memory, nullptr,
                                       nullptr);
    form->resize(800, 600);
    form->show();
    list = form->findChild<QTreeView*>(QStringLiteral("RedirectList"));
  }
  // Reading the file whole and writing it whole beside itself.
  double Baseline() {
    const double start = ThreadSeconds();
    const FileContent content = ReadFileBytes(path);
    if (!WriteFileAtomic(path + ".copy", content.data).ok())
      throw std::runtime_error("cannot copy the list file");
    return ThreadSeconds() - start;
  }
};

void Report(benchmark::State& state, double total, double baseline) {
  state.counters["baseline_cpu_ms"] = baseline * 1000 / static_cast<double>(state.iterations());
  state.counters["ratio"] = total / baseline;
}

void BM_OpenList(benchmark::State& state) {
  ListBench bench;
  double total = 0, baseline = 0, painting = 0;
  for (auto _ : state) {
    baseline += bench.Baseline();
    const auto start = std::chrono::steady_clock::now();
    const double cpu = ThreadSeconds();
    bench.form->Load();
    bench.list->doItemsLayout();
    total += ThreadSeconds() - cpu;
    const double paint = ThreadSeconds();
    benchmark::DoNotOptimize(bench.form->grab());
    painting += ThreadSeconds() - paint;
    state.SetIterationTime(Seconds(std::chrono::steady_clock::now() - start));
  }
  Report(state, total, baseline);
  state.counters["paint_cpu_ms"] =
      benchmark::Counter(painting * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OpenList)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_MoveEntry(benchmark::State& state) {
  ListBench bench;
  bench.form->Load();
  QTreeView* list = bench.list;
  double total = 0, baseline = 0;
  int row = kLines / 2;
  for (auto _ : state) {
    baseline += bench.Baseline();
    list->setCurrentIndex(list->model()->index(row++, 0));
    const auto start = std::chrono::steady_clock::now();
    const double cpu = ThreadSeconds();
    bench.form->MoveClick(false);
    total += ThreadSeconds() - cpu;
    state.SetIterationTime(Seconds(std::chrono::steady_clock::now() - start));
  }
  Report(state, total, baseline);
}
BENCHMARK(BM_MoveEntry)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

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
