// The host process's memory over the run: resident set and heap in use, sampled now and then,
// and their growth from the first part of the run to the last.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kv::soak {

struct MemorySample {
  int64_t atUs = 0;
  int64_t residentKb = 0;
  int64_t heapKb = 0;
};

MemorySample SampleMemory(int64_t atUs);

// Means of the samples of the first and the last `spanUs` of the run (a third of it, when the
// run is shorter than two spans), and the growth between them.
struct MemoryGrowth {
  double residentFirstKb = 0;
  double residentLastKb = 0;
  double heapFirstKb = 0;
  double heapLastKb = 0;
  int64_t spanUs = 0;
  size_t samples = 0;
};

MemoryGrowth GrowthOf(const std::vector<MemorySample>& samples, int64_t spanUs);

}  // namespace kv::soak
