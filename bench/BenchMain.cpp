// Google Benchmark over the driver library: every case, with the heap blocks the driver asked
// for reported per operation ("allocs") and, for set-up, per tag.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <vector>

#include "bench/Cases.h"
#include "bench/HeapCount.h"
#include "bench/LoadedDriver.h"

namespace kv::bench {
namespace {

void Measure(benchmark::State& state, const CaseEntry& entry, IDrEvent* event) {
  const std::unique_ptr<Case> c = entry.make(event);
  c->Reset();
  c->Run();
  if (const std::string fault = c->Fault(); !fault.empty()) {
    state.SkipWithError(fault.c_str());
    return;
  }
  const uint64_t before = HeapBlocks();
  if (c->NeedsReset()) {
    for (auto _ : state) {
      state.PauseTiming();
      c->Reset();
      state.ResumeTiming();
      const HeapWindow window;
      c->Run();
    }
  } else {
    // One window for the whole loop: the loop itself asks for no memory, and the counting's
    // own calls stay out of the time of short cases.
    const HeapWindow window;
    for (auto _ : state) c->Run();
  }
  const uint64_t blocks = HeapBlocks() - before;
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["allocs"] = static_cast<double>(blocks) / iterations;
  if (c->Tags() > 1) {
    state.counters["allocs/tag"] = static_cast<double>(blocks) / iterations / c->Tags();
    state.SetItemsProcessed(state.iterations() * c->Tags());
  }
}

int Main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  try {
    const LoadedDriver driver;
    if (!CountHeapOf(driver.Library())) std::fprintf(stderr, "kv-bench: heap counts are off\n");
    const std::vector<CaseEntry> cases = AllCases();
    for (const CaseEntry& entry : cases) {
      auto* registered = benchmark::RegisterBenchmark(
          entry.name.c_str(),
          [&entry, &driver](benchmark::State& state) { Measure(state, entry, driver.Event()); });
      if (entry.name.rfind("ChannelSetup", 0) == 0 || entry.name.rfind("SetupCommand", 0) == 0)
        registered->Unit(benchmark::kMicrosecond);
      // Other work on the machine only ever adds time: the fastest repetition is the steadiest.
      registered->ComputeStatistics("min", [](const std::vector<double>& values) {
        return *std::min_element(values.begin(), values.end());
      });
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kv-bench: %s\n", e.what());
    return 1;
  }
}

}  // namespace
}  // namespace kv::bench

int main(int argc, char** argv) {
  return kv::bench::Main(argc, argv);
}
