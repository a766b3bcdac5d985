// The black and white list editor on a 100,000-line "filter.dat",
// offscreen, each figure beside reading the file whole and writing it whole
// in the same run (goals: opening under 1 s, each change under 100 ms). Both
// sides are timed in the thread's processor time, so other work on a shared
// machine does not enter the ratio; the wall time is reported beside it.
//   BM_OpenBWList   reading the file into the list and laying out its rows
//   BM_MoveEntry    an entry moved down, which saves the whole file
//   BM_EditEntry    an entry's line replaced, saved
//   BM_DeleteEntry  an entry deleted, saved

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
#include "policies/bwlist/bw_list_file.h"
#include "policies/ui/bw_list_form.h"
#include "shell/console_environment.h"
#include "shell/prompt.h"
#include "shell/strings/console_strings.h"

namespace corvanta::bench {
namespace {

constexpr int kLines = 100000;

struct BWBench {
  BenchStore store{"bwlist-bench"};
  LinkSession link{store.locks};
  SilentMessages messages;
  Operations ops{link, store.store, store.channel, messages};
  AnsweringPrompt prompt{PromptAnswer::Yes};
  TConsoleStrings strings;
  ConsoleEnvironment env;
  QWidget window;
  QWidget host;
  std::string path;
  std::unique_ptr<TBWForm> form;

  BWBench() {
    env.layout = &store.layout;
    env.operations = &ops;
    env.prompt = &prompt;
    env.strings = &strings;
    path = bwlist::GlobalListPath(store.layout.Paths.ConfigDir);
    // Every rule form, with a default-action line and a blank line now and then.
    const char* forms[] = {"B~lottery", "1:I=10.0.0.", "S$!{spam", "spam.example",
                           "4(C,F=a@b):Y^x"};
    std::string text;
    for (int i = 0; i < kLines; ++i) {
      if (i % 1000 == 0) text += std::to_string(i / 1000 % 4) + "\r\n\r\n";
      text += std::string(forms[i % 5]) + std::to_string(i) + "\r\n";
    }
    if (!EnsureFolder(store.layout.Paths.ConfigDir) || !WriteFileAtomic(path, text).ok())
      throw std::runtime_error("cannot write the list file");
    form = std::make_unique<TBWForm>(env, &window);
    window.resize(800, 600);
    window.show();
  }
  void Open() {
    form->ForgetBWList();
    form->OpenBWList(path, 24, &host, [] { return true; });
    form->View()->doItemsLayout();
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
  state.counters["cpu_ms"] = total * 1000 / static_cast<double>(state.iterations());
  state.counters["ratio"] = total / baseline;
}

void BM_OpenBWList(benchmark::State& state) {
  BWBench bench;
  double total = 0, baseline = 0;
  for (auto _ : state) {
    baseline += bench.Baseline();
    const auto start = std::chrono::steady_clock::now();
    const double cpu = ThreadSeconds();
    bench.Open();
    total += ThreadSeconds() - cpu;
    state.SetIterationTime(Seconds(std::chrono::steady_clock::now() - start));
  }
  Report(state, total, baseline);
}
BENCHMARK(BM_OpenBWList)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// One change per iteration on an entry in the middle of the list.
template <typename Change>
void RunChanges(benchmark::State& state, Change change) {
  BWBench bench;
  bench.Open();
  double total = 0, baseline = 0;
  int row = kLines / 2;
  for (auto _ : state) {
    baseline += bench.Baseline();
    bench.form->Select(row++);
    const auto start = std::chrono::steady_clock::now();
    const double cpu = ThreadSeconds();
    change(*bench.form);
    total += ThreadSeconds() - cpu;
    state.SetIterationTime(Seconds(std::chrono::steady_clock::now() - start));
  }
  Report(state, total, baseline);
}

void BM_MoveEntry(benchmark::State& state) {
  RunChanges(state, [](TBWForm& form) { form.MoveButtonClick(1); });
}
BENCHMARK(BM_MoveEntry)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_EditEntry(benchmark::State& state) {
  RunChanges(state, [](TBWForm& form) { form.ReplaceSelected("0:B!~changed"); });
}
BENCHMARK(BM_EditEntry)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_DeleteEntry(benchmark::State& state) {
  RunChanges(state, [](TBWForm& form) { form.DeleteButtonClick(); });
}
BENCHMARK(BM_DeleteEntry)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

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
