// The text editor on a 50 MB list file, offscreen: opening it and saving it
// as a ratio to reading and writing the same file with `cat` and `cp` in the
// same run (goal: at most 5x), opening it and painting its first screen,
// Find across the whole text (goal: under 0.5 s), and keystrokes at the top of the file, which must
// not cost work in proportion to the file's size.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <string>

#include "accounts/ui/text_buffer_edit.h"
#include "accounts/ui/text_editor.h"
#include "accounts/ui/text_search.h"
#include "bench_quiet.h"
#include "bench_support.h"
#include "platform/file_io.h"
#include "shell/console_environment.h"
#include "shell/prompt.h"

namespace corvanta::bench {
namespace {

constexpr std::size_t kFileBytes = 50u * 1024 * 1024;

// One process of `argv` (its output discarded), in seconds.
double RunSeconds(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
    throw std::runtime_error("cannot start " + args[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(args[0] + " failed");
  return Seconds(std::chrono::steady_clock::now() - start);
}

struct EditorBench {
  BenchStore store{"editor-bench"};
  AnsweringPrompt prompt;
  EditorMemory memory;
  ConsoleEnvironment env;
  std::string path;  // Windows form

  EditorBench() {
    env.layout = &store.layout;
    env.prompt = &prompt;
    path = store.layout.Paths.ConfigDir + "big.dat";
    std::string text;
    text.reserve(kFileBytes + 64);
    for (int i = 0; text.size() < kFileBytes; ++i)
      text += "user" + std::to_string(i) + "@example.com; 192.168." + std::to_string(i % 256) +
              ".*\r\n";
    if (!EnsureFolder(store.layout.Paths.ConfigDir) || !WriteFileAtomic(path, text).ok())
      throw std::runtime_error("cannot write the list file");
  }
  TEditForm* Open() { return OpenFileEditor(env, memory, nullptr, path, {}, true, false, false); }
  // `cat` of the file and `cp` of it beside itself: the baseline.
  double Baseline() {
    const std::string native = NativePath(path);
    return CatSeconds({native}) + RunSeconds({"cp", native, native + ".copy"});
  }
};

void BM_OpenAndSave(benchmark::State& state) {
  EditorBench bench;
  // The baseline is measured beside each iteration, so both see the same
  // load of the machine.
  double baseline = 0;
  double total = 0;
  for (auto _ : state) {
    baseline += bench.Baseline();
    const auto start = std::chrono::steady_clock::now();
    TEditForm* editor = bench.Open();
    if (!editor || !editor->Save()) state.SkipWithError("open or save failed");
    const double seconds = Seconds(std::chrono::steady_clock::now() - start);
    total += seconds;
    state.SetIterationTime(seconds);
    delete editor;
  }
  state.counters["baseline_s"] = baseline / static_cast<double>(state.iterations());
  state.counters["ratio"] = total / baseline;
}
BENCHMARK(BM_OpenAndSave)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// Open and paint the first screen: only the lines in view are laid out.
void BM_OpenAndPaint(benchmark::State& state) {
  EditorBench bench;
  for (auto _ : state) {
    TEditForm* editor = bench.Open();
    editor->resize(900, 700);
    editor->show();
    benchmark::DoNotOptimize(editor->grab());
    delete editor;
  }
}
BENCHMARK(BM_OpenAndPaint)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_FindAcrossTheFile(benchmark::State& state) {
  EditorBench bench;
  TEditForm* editor = bench.Open();
  auto* text = editor->findChild<TextBufferEdit*>(QStringLiteral("TextMemo"));
  for (auto _ : state) {
    text->SetSelection(0, 0);
    // Absent: the search walks the whole text.
    benchmark::DoNotOptimize(
        FindInTextView(text, {QStringLiteral("absent@nowhere"), false, false, true}));
  }
  delete editor;
}
BENCHMARK(BM_FindAcrossTheFile)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_KeystrokeAtTheTop(benchmark::State& state) {
  EditorBench bench;
  TEditForm* editor = bench.Open();
  auto* text = editor->findChild<TextBufferEdit*>(QStringLiteral("TextMemo"));
  text->SetSelection(0, 0);
  // The first edit far from the last one moves the buffer's gap there (and
  // here also grows it and completes the line index) once; the keystrokes
  // after it cost only their own bytes.
  const auto start = std::chrono::steady_clock::now();
  text->insertPlainText(QStringLiteral("x"));
  state.counters["first_ms"] = Seconds(std::chrono::steady_clock::now() - start) * 1000;
  for (auto _ : state) text->insertPlainText(QStringLiteral("x"));
  benchmark::DoNotOptimize(editor->Modified());
  delete editor;
}
BENCHMARK(BM_KeystrokeAtTheTop)->Iterations(200)->Unit(benchmark::kMicrosecond);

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
