// Content filters on a large list: inserting and deleting at index 0 of
// 10,000 filters, each as a ratio to one sequential write of the same
// "content.dat" timed in the same run (goal: at most 3), and importing
// 1,000 filters with conditions into 10,000 that carry IDs, in seconds
// (goal: at most 2), all through the console's Operations in local mode.

#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>

#include "bench_quiet.h"
#include "bench_support.h"
#include "link/link_session.h"
#include "link/operations.h"
#include "platform/file_io.h"
#include "policies/content_filter_vocabulary.h"
#include "policies/content_filter_xml.h"
#include "policies/operations_filter_files.h"

namespace corvanta {
namespace {

// Records get IDs 1 to kFilters, so the imported filters, numbered from kFilters + 1, never share
// an ID with one already in the list.
constexpr std::size_t kFilters = 10000;
constexpr std::size_t kImported = 1000;

// Members are built in declaration order: the base supplies locks, store and channel, then link,
// operations, files and filters each take the one before. Reordering them would hand a member an
// unbuilt dependency.
struct FilterBench : bench::BenchStore {
  FilterBench() : BenchStore("corvanta-filter-bench") {
    if (!EnsureFolder(layout.Paths.ConfigDir)) throw std::runtime_error("no config folder");
    for (std::size_t i = 0; i < kFilters; ++i) {
      ContentFilterRecord record = NewContentFilter();
      record.Set(content_filter::Title, "Filter " + std::to_string(i));
      record.Set(content_filter::Id, static_cast<std::uint32_t>(i + 1));
      list.records.push_back(record);
    }
    // Encoded once, so each timed or untimed write of these bytes is plain file output with no
    // encoding cost.
    bytes = EncodeRecordFile(list);
  }
  std::string ListPath() const { return layout.Paths.ConfigDir + "content.dat"; }

  FilterListContent list;
  Bytes bytes;
  LinkSession link{locks};
  bench::SilentMessages messages;
  Operations operations{link, store, channel, messages};
  OperationsFilterFiles files{operations};
  ContentFilterStore filters{files};
};

template <typename F>
double Time(F&& step) {
  const auto start = std::chrono::steady_clock::now();
  step();
  return bench::Seconds(std::chrono::steady_clock::now() - start);
}

// An insert at index 0 followed by a delete at index 0 brings the list back to 10,000 filters, so
// every iteration starts from the same file.
void BM_InsertDeleteAtZero(benchmark::State& state) {
  FilterBench b;
  double write = 0, insert = 0, remove = 0;
  for (auto _ : state) {
    write = Time([&] {
      if (!WriteFileAtomic(b.ListPath(), b.bytes).ok()) throw std::runtime_error("write");
    });
    insert = Time([&] {
      if (!b.filters.InsertFilter(0, NewContentFilter())) throw std::runtime_error("insert");
    });
    remove = Time([&] {
      if (!b.filters.DeleteFilter(0)) throw std::runtime_error("delete");
    });
  }
  // The ratios come from the last iteration only, since the three times are overwritten rather
  // than summed: an insert of 6 ms against a write of 2 ms gives 3.
  state.counters["insert_vs_write"] = insert / write;
  state.counters["delete_vs_write"] = remove / write;
}
BENCHMARK(BM_InsertDeleteAtZero)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_Import1000Into10000(benchmark::State& state) {
  FilterBench b;
  std::vector<ExportedFilter> exported;
  for (std::size_t i = 0; i < kImported; ++i) {
    // Each exported filter carries one condition, so the import also handles condition content,
    // not just records.
    ExportedFilter filter{NewContentFilter(), {}};
    filter.record.Set(content_filter::Title, "Imported " + std::to_string(i));
    filter.record.Set(content_filter::Id, static_cast<std::uint32_t>(kFilters + 1 + i));
    filter.content.conditions = {NewConditionOfKind(2, true)};
    exported.push_back(filter);
  }
  // Export and parse run once, outside the loop; the import receives the same structures a parsed
  // XML file yields.
  const std::vector<ImportedFilter> filters = ParseFilterXml(ExportFilterXml(exported));
  double seconds = 0;
  for (auto _ : state) {
    // The file is reset to the original 10,000 filters untimed, so each import starts from the
    // same list.
    state.PauseTiming();
    if (!WriteFileAtomic(b.ListPath(), b.bytes).ok()) throw std::runtime_error("write");
    state.ResumeTiming();
    seconds = Time([&] {
      const ImportSummary summary =
          ImportFilters(b.filters, filters, [](std::string_view) { return ImportAnswer::No; });
      if (!summary.ok || summary.added != static_cast<int>(kImported))
        throw std::runtime_error("import");
    });
  }
  state.counters["import_seconds"] = seconds;
}
BENCHMARK(BM_Import1000Into10000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvanta

BENCHMARK_MAIN();
