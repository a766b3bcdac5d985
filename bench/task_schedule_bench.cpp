// One change of a 10,000-line "taskschedule.dat" saved, as the task
// schedule page does it: the task's line parsed, rebuilt and replaced in the
// file's lines, and the whole text written back atomically.
//
// Reports "seconds" (the goal: under 0.1 s for one change) and
// "ratio_to_rewrite": that time divided by the time of writing the same text
// atomically with no editing, measured in the same run.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <string>

#include "other/item_lines.h"
#include "other/task_schedule.h"
#include "platform/file_io.h"

namespace corvanta {
namespace {

std::string TempFile(const char* name) {
  return "/tmp/corvanta_bench_" + std::to_string(::getpid()) + "_" + name;
}

std::string TaskFile() {
  std::string text;
  for (int i = 0; i < 10000; ++i) {
    ScheduledTask task;
    task.Program = "C:\\tasks\\job" + std::to_string(i) + ".exe";
    task.Parameters = "-run " + std::to_string(i);
    task.SendEmail = i % 2 == 0;
    task.Message = EncodeTaskMessage({"a@example.com", "b@example.com", "Job done", false, "Done"});
    task.Description = "Task number " + std::to_string(i);
    text += BuildScheduledTask(task) + "\r\n";
  }
  return text;
}

template <typename Work>
double Timed(Work work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_TaskSchedule10000LinesOneChange(benchmark::State& state) {
  const std::string path = TempFile("taskschedule.dat");
  const std::string rewrite_path = TempFile("taskschedule_rewrite.dat");
  const std::string text = TaskFile();
  TItemLines tasks(text);
  double total = 0;
  double baseline = 0;
  int round = 0;
  for (auto _ : state) {
    // The baseline, in turn with each change so both meet the same disk.
    baseline += Timed([&] {
      if (!WriteFileAtomic(rewrite_path, text).ok()) state.SkipWithError("write failed");
    });
    total += Timed([&] {
      const std::size_t index = static_cast<std::size_t>(round++ * 997 % 10000);
      ScheduledTask task = ParseScheduledTask(tasks.Item(index));
      task.Description += " (changed)";
      tasks.Replace(index, BuildScheduledTask(task));
      if (!WriteFileAtomic(path, tasks.Text()).ok()) state.SkipWithError("write failed");
    });
  }
  const double each = total / static_cast<double>(state.iterations());
  state.counters["seconds"] = each;
  state.counters["ratio_to_rewrite"] = baseline > 0 ? total / baseline : 0;
  (void)RemoveFile(path);
  (void)RemoveFile(rewrite_path);
}
BENCHMARK(BM_TaskSchedule10000LinesOneChange)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace corvanta

BENCHMARK_MAIN();
