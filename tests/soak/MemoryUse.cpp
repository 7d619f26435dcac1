// Sampling the process's resident set (/proc/self/status) and heap in use (mallinfo2).
#include "MemoryUse.h"

#include <malloc.h>

#include <fstream>
#include <string>

namespace kv::soak {

// Takes single readings of the process's memory and reduces a run's readings to a mean near its
// start and one near its end. The reduction takes the first and the last sample as the ends of the
// run, so samples must be passed in order of time.
MemorySample SampleMemory(int64_t atUs) {
  MemorySample sample;
  sample.atUs = atUs;
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) sample.residentKb = std::stoll(line.substr(6));
  const struct mallinfo2 heap = mallinfo2();
  // mallinfo2 counts the blocks that malloc maps directly apart from the others, so both are
  // added.
  sample.heapKb = static_cast<int64_t>((heap.uordblks + heap.hblkhd) / 1024);
  return sample;
}

MemoryGrowth GrowthOf(const std::vector<MemorySample>& samples, int64_t spanUs) {
  MemoryGrowth growth;
  growth.samples = samples.size();
  if (samples.empty()) return growth;
  const int64_t first = samples.front().atUs;
  const int64_t last = samples.back().atUs;
  // With a span of 600 s, a run of 900 s is under two spans and gets windows of 300 s, which
  // cannot overlap.
  growth.spanUs = last - first >= 2 * spanUs ? spanUs : (last - first) / 3;
  int firstCount = 0;
  int lastCount = 0;
  for (const MemorySample& sample : samples) {
    if (sample.atUs <= first + growth.spanUs) {
      growth.residentFirstKb += static_cast<double>(sample.residentKb);
      growth.heapFirstKb += static_cast<double>(sample.heapKb);
      ++firstCount;
    }
    if (sample.atUs >= last - growth.spanUs) {
      growth.residentLastKb += static_cast<double>(sample.residentKb);
      growth.heapLastKb += static_cast<double>(sample.heapKb);
      ++lastCount;
    }
  }
  // Neither count is zero here: the first sample lies in the first window and the last one in the
  // last.
  growth.residentFirstKb /= firstCount;
  growth.heapFirstKb /= firstCount;
  growth.residentLastKb /= lastCount;
  growth.heapLastKb /= lastCount;
  return growth;
}

}  // namespace kv::soak
