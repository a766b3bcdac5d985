// One rights change in a large "acl.dat":
//
//  - BM_SetFolderRights100000Lines: an "acl.dat" of 100,000 account lines
//    (three folder entries each); one account's rights on one folder are
//    changed with SetFolderRights, which reads the file, rewrites the line
//    and replaces the file atomically. Goal: under 100 ms ("seconds").
//
// "ratio_to_io" divides the time by that of reading the same file and
// writing it back atomically (no parsing), measured in the same run.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "other/folder_acl.h"
#include "platform/file_io.h"

namespace corvanta {
namespace {

std::string AclText() {
  std::string text;
  for (int i = 0; i < 100000; ++i) {
    const std::string n = std::to_string(i);
    text += "user" + n + "@example.com,INBOX=lrs,Shared\\Team" + n + "=lrswi,Archive=l\r\n";
  }
  return text;
}

double BaselineSeconds(const std::string& path) {
  double best = 1e9;
  for (int run = 0; run < 3; ++run) {
    const auto start = std::chrono::steady_clock::now();
    const FileContent content = ReadFileBytes(path);
    if (!WriteFileAtomic(path, content.data).ok()) return 0;
    best = std::min(
        best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

void BM_SetFolderRights100000Lines(benchmark::State& state) {
  const std::string path = "/tmp/corvanta_bench_" + std::to_string(::getpid()) + "_acl.dat";
  if (!WriteFileAtomic(path, AclText()).ok()) return state.SkipWithError("cannot write");
  const double baseline = BaselineSeconds(path);
  double total = 0;
  int round = 0;
  for (auto _ : state) {
    const char* rights = ++round % 2 ? "+d" : "-d";
    const auto start = std::chrono::steady_clock::now();
    if (!SetFolderRights("inbox", "user50000@example.com", path, false, rights))
      state.SkipWithError("write failed");
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  const double each = total / static_cast<double>(state.iterations());
  state.counters["seconds"] = each;
  state.counters["ratio_to_io"] = baseline > 0 ? each / baseline : 0;
  (void)RemoveFile(path);
}
BENCHMARK(BM_SetFolderRights100000Lines)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace corvanta

BENCHMARK_MAIN();
