// WildcardMatch on the pattern that makes naive recursive matchers
// exponential: many stars and a final character that never comes.
//
// The figure to read is "x_baseline": the time of one match divided by the
// time of one strstr over the same 255-character text, both measured in
// this run, so the ratio does not depend on the machine.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>

#include "store/addressing/wildcard.h"

namespace {

const std::string& Text() {
  static const std::string text(255, 'a');
  return text;
}
constexpr const char* kStars = "*a*a*a*a*a*a*a*b";

// Nanoseconds per call of strstr(text, "b") over the text: a plain scan of
// the same characters that fails at the end, as the match does.
double BaselineNanoseconds() {
  static const double ns = [] {
    constexpr int kCalls = 200000;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCalls; ++i) {
      const char* text = Text().c_str();
      benchmark::DoNotOptimize(text);
      benchmark::DoNotOptimize(std::strstr(text, "b"));
    }
    const std::chrono::duration<double, std::nano> elapsed =
        std::chrono::steady_clock::now() - start;
    return elapsed.count() / kCalls;
  }();
  return ns;
}

void BM_StrstrBaseline(benchmark::State& state) {
  for (auto _ : state) {
    const char* text = Text().c_str();
    benchmark::DoNotOptimize(text);
    benchmark::DoNotOptimize(std::strstr(text, "b"));
  }
}
BENCHMARK(BM_StrstrBaseline);

void RunMatch(benchmark::State& state, const char* pattern) {
  const double baseline = BaselineNanoseconds();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    std::string_view text = Text();
    benchmark::DoNotOptimize(text);
    benchmark::DoNotOptimize(corvanta::WildcardMatch(text, pattern));
  }
  const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
  const double per_call = elapsed.count() / static_cast<double>(state.iterations());
  state.counters["x_baseline"] = per_call / baseline;
}

void BM_WildcardManyStars(benchmark::State& state) {
  RunMatch(state, kStars);
}
BENCHMARK(BM_WildcardManyStars);

// For comparison: one star, the common shape of list patterns.
void BM_WildcardOneStar(benchmark::State& state) {
  RunMatch(state, "*b");
}
BENCHMARK(BM_WildcardOneStar);

}  // namespace

BENCHMARK_MAIN();
