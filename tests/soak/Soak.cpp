// The soak run: a channel per line on a thread each, the memory sampled, the figures printed.
#include "Soak.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "MemoryUse.h"
#include "SoakLine.h"
#include "support/DriverHost.h"
#include "support/ScratchFolder.h"

namespace kv::soak {
namespace {

// Runs the lines side by side, one thread for each, while the calling thread samples memory and
// shows progress. Building the run starts the simulators, whose device names are then handed to
// the kernel as settings before a thread starts. After the join, a line that threw gives exit code
// 2; otherwise the lines check what they gathered, and the summed figures decide between 0 and 1.
constexpr int64_t kSampleEveryUs = 10'000'000;
constexpr int64_t kProgressEveryUs = 30'000'000;
constexpr int64_t kMemorySpanUs = 600'000'000;  // ten minutes

// Sections count from 1, like the numbers the lines get in the constructor. The tags stand in
// MakeTags order, which the lines rely on when they match the host's records by index.
std::string ProjectText(int lines) {
  std::string text;
  for (int line = 1; line <= lines; ++line) {
    text += "[channel " + std::to_string(line) + "]\n";
    for (const SoakTag& tag : MakeTags()) text += tag.name + " = " + tag.address + "\n";
  }
  return text;
}

class SoakRun {
 public:
  explicit SoakRun(const SoakOptions& options) : options_(options) {
    const std::vector<LinePlan> plans = LinePlans(options.lines);
    for (size_t i = 0; i < plans.size(); ++i)
      lines_.push_back(
          std::make_unique<SoakLine>(options, static_cast<int>(i) + 1, plans[i], scratch_.Path()));
  }

  int Run() {
    if (!settings_.Loaded()) throw std::runtime_error(settings_.Problem());
    settings_.SetSetting(
        "KORVADINE_PROJECT",
        scratch_.Write("project.txt", ProjectText(options_.lines)).string().c_str());
    settings_.SetSetting("KORVADINE_LOG_DIR", scratch_.Path().string().c_str());
    for (const auto& line : lines_)
      settings_.SetSetting(("KORVADINE_PORT_" + line->Port()).c_str(), line->Device().c_str());
    const int64_t start = NowUs();
    const int64_t end = start + static_cast<int64_t>(options_.minutes * 60e6);
    std::vector<std::thread> threads;
    // Set to the full count before the first thread exists: Watch compares it with the number of
    // lines, and each thread takes one off as it ends.
    running_ = static_cast<int>(lines_.size());
    for (const auto& line : lines_)
      threads.emplace_back([this, &line, end] { RunLine(*line, end); });
    Watch(start, end);
    for (std::thread& thread : threads) thread.join();
    // Read without the lock, as the threads that add to it have been joined.
    if (!failures_.empty()) {
      for (const std::string& failure : failures_)
        std::fprintf(stderr, "kv_soak: %s\n", failure.c_str());
      return 2;
    }
    return Report(NowUs() - start);
  }

 private:
  // An exception that left the thread function would end the whole process, so its text is kept
  // for Run to print.
  void RunLine(SoakLine& line, int64_t end) {
    try {
      line.Run(end);
    } catch (const std::exception& failure) {
      const std::lock_guard lock(mutex_);
      failures_.emplace_back(failure.what());
    }
    --running_;
  }

  // Samples the memory and shows the progress until the end.
  void Watch(int64_t start, int64_t end) {
    int64_t nextSample = start + kSampleEveryUs;
    int64_t nextShown = start + kProgressEveryUs;
    // Stops early when a line ends before its time, normally by a failure. The other lines still
    // run to the end, as Run joins them all.
    while (NowUs() < end && running_ == static_cast<int>(lines_.size())) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      const int64_t now = NowUs();
      if (now >= nextSample) {
        samples_.push_back(SampleMemory(now));
        // Steps from the planned time, not from `now`, so that the delay of up to a sleep and a
        // sample does not add up over the run.
        nextSample += kSampleEveryUs;
      }
      if (now >= nextShown) {
        std::string shown;
        for (const auto& line : lines_) shown += "; " + line->Progress();
        std::fprintf(stderr, "kv_soak: %s of %s%s\n", Clock(now - start).c_str(),
                     Clock(end - start).c_str(), shown.c_str());
        nextShown += kProgressEveryUs;
      }
    }
  }

  int Report(int64_t elapsedUs) {
    std::printf(
        "soak: %s, %d lines at 19200 baud 8E2, paced, 2 inverters each, fault rate "
        "%.1f%%, seed %u\n",
        Clock(elapsedUs).c_str(), options_.lines, options_.faultRate * 100, options_.seed);
    LineTotals totals;
    for (const auto& line : lines_) line->Report(totals);
    // A run of 30 minutes compares its first and last ten minutes; one of 15 minutes gets windows
    // of about five.
    const MemoryGrowth memory = GrowthOf(samples_, kMemorySpanUs);
    std::printf(
        "memory (%zu samples, means of the first and the last %s): resident %.0f -> "
        "%.0f kB (%+.0f), heap in use %.0f -> %.0f kB (%+.0f)\n",
        memory.samples, Clock(memory.spanUs).c_str(), memory.residentFirstKb, memory.residentLastKb,
        memory.residentLastKb - memory.residentFirstKb, memory.heapFirstKb, memory.heapLastKb,
        memory.heapLastKb - memory.heapFirstKb);
    const ChangeFigures& changes = totals.changes;
    std::printf(
        "all lines: transactions %lld; values read %lld, wrong %lld; writes asked %lld, "
        "lost %lld, late %lld, taken though refused %lld, unexplained changes %lld; taken "
        "unacknowledged and then reported expired %lld\n",
        static_cast<long long>(totals.transactions), static_cast<long long>(totals.values),
        static_cast<long long>(totals.wrong), static_cast<long long>(totals.writes),
        static_cast<long long>(totals.lost), static_cast<long long>(changes.late),
        static_cast<long long>(changes.takenThoughRefused),
        static_cast<long long>(changes.unexplained),
        static_cast<long long>(changes.takenUnacknowledged));
    // A write whose acknowledgement was lost may have been taken before it expired: counted,
    // not a failure of the run, as no write was carried out after its failure was reported.
    const bool held = totals.wrong == 0 && totals.lost == 0 && changes.late == 0 &&
                      changes.takenThoughRefused == 0 && changes.unexplained == 0;
    return held ? 0 : 1;
  }

  const SoakOptions options_;
  // Declared before lines_ and so destroyed after it: the lines close their value files while the
  // folder object still exists.
  test::ScratchFolder scratch_;
  test::DriverHost settings_;  // only for the kernel's settings, set before the lines start
  std::vector<std::unique_ptr<SoakLine>> lines_;
  std::vector<MemorySample> samples_;
  std::atomic<int> running_{0};  // lines still polling
  std::mutex mutex_;
  std::vector<std::string> failures_;
};

}  // namespace

// What is thrown while the lines are built or the settings are made leaves through here to the
// caller; only a failure inside a line's thread becomes code 2.
int RunSoak(const SoakOptions& options) {
  SoakRun run(options);
  return run.Run();
}

}  // namespace kv::soak
