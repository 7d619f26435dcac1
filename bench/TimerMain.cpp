// kv-bench-timer: the benchmark cases timed by a loop of its own, for builds without Google
// Benchmark (the Windows DLL under Wine) and for comparing them with the native library.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "bench/Cases.h"
#include "bench/HeapCount.h"
#include "bench/LoadedDriver.h"

namespace kv::bench {
namespace {

// Turns the command line into options, loads the driver once and takes the selected cases through
// it one after another. Each case gets a trial run and, if that shows no fault, is measured:
// Measure asks for repetitions, a repetition adds up batches until enough time is spent, and a
// batch reads the clock and the heap counter around the operations. The exit code is 0 for
// success, 1 for a failed set-up or faulty case and 2 for a wrong command line.
constexpr const char* kProgram = "kv-bench-timer";

constexpr const char* kHelp =
    "usage: kv-bench-timer run [--once] [--filter TEXT | --case NAME] [--repetitions N]\n"
    "                          [--min-time SECONDS]\n"
    "       kv-bench-timer list\n"
    "\n"
    "Loads Korvadine and the stand-in kernel through the library search path and times the\n"
    "driver's hot paths. Each line: case, median time per operation over the repetitions, the\n"
    "fastest repetition, heap blocks the driver asked for per operation, time per tag.\n"
    "\n"
    "  --once           one operation per case, no timing worth reading (keeps it building)\n"
    "  --filter TEXT    only cases whose name contains TEXT\n"
    "  --case NAME      only the case of that name\n"
    "  --repetitions N  repetitions per case, median reported (default 5)\n"
    "  --min-time S     least time of one repetition in seconds (default 0.2)\n"
    "\n"
    "examples:\n"
    "  LD_LIBRARY_PATH=build/release/hostlibs:build/release kv-bench-timer run\n"
    "  kv-bench-timer run --filter ChannelSetup/distinct --repetitions 9\n"
    "  kv-bench-timer list\n";

struct Options {
  bool once = false;
  std::string filter;
  std::string only;
  int repetitions = 5;
  double minTime = 0.2;
};

struct Figures {
  double medianNs;
  double fastestNs;
  double blocksPerOp;
};

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration span) {
  return std::chrono::duration<double>(span).count();
}

// One batch of operations; seconds spent in them. Cases that need no reset are timed as a whole
// batch, so that the clock's own cost is spread over it.
double Batch(Case& c, uint64_t count, uint64_t& blocks) {
  // The heap counter is read as a difference and added to the caller's total, which runs on over
  // batches and repetitions.
  const uint64_t before = HeapBlocks();
  double spent = 0;
  if (!c.NeedsReset()) {
    const Clock::time_point start = Clock::now();
    {
      // The inner scope ends the window before the clock is read again, so both clock calls stay
      // outside it.
      const HeapWindow window;
      for (uint64_t i = 0; i < count; ++i) c.Run();
    }
    spent = Seconds(Clock::now() - start);
  } else {
    for (uint64_t i = 0; i < count; ++i) {
      // The reset comes before the clock starts, which keeps its cost out of the result; the price
      // is a pair of clock reads for every operation.
      c.Reset();
      const Clock::time_point start = Clock::now();
      {
        const HeapWindow window;
        c.Run();
      }
      spent += Seconds(Clock::now() - start);
    }
  }
  blocks += HeapBlocks() - before;
  return spent;
}

// One repetition: operations until `minTime` has been spent inside them; seconds per operation.
double Repetition(Case& c, double minTime, bool once, uint64_t& blocks, uint64_t& ops) {
  double spent = 0;
  uint64_t done = 0;
  uint64_t batch = 1;
  do {
    spent += Batch(c, batch, blocks);
    done += batch;
    // Doubling reaches the time limit in few batches: sizes 1, 2, 4 and 8 make 15 operations.
    // Cases with a reset gain nothing from larger batches, as they are timed singly anyway, so
    // they stay at 1 and overshoot the limit by at most one operation.
    if (!c.NeedsReset()) batch *= 2;
  } while (!once && spent < minTime);
  ops += done;
  return spent / static_cast<double>(done);
}

Figures Measure(Case& c, const Options& options) {
  std::vector<double> times;
  uint64_t blocks = 0;
  uint64_t ops = 0;
  // Must be at least 1, or there is no time to sort and no operation to divide by; ParseOptions
  // sees to that.
  const int repetitions = options.once ? 1 : options.repetitions;
  for (int r = 0; r < repetitions; ++r)
    times.push_back(Repetition(c, options.minTime, options.once, blocks, ops) * 1e9);
  std::sort(times.begin(), times.end());
  // The middle of the sorted times: index 2 of 5, and for an even number the slower of the two
  // middle ones. Blocks per operation is an average over all repetitions, not a median.
  return {times[times.size() / 2], times.front(),
          static_cast<double>(blocks) / static_cast<double>(ops)};
}

int Fail(const std::string& what, const std::string& why) {
  std::fprintf(stderr, "%s: %s: %s\n", kProgram, what.c_str(), why.c_str());
  return 1;
}

int Run(const Options& options) {
  // Declared before the cases, so it outlives each of them; they hold the driver's event pointer.
  const LoadedDriver driver;
  if (!CountHeapOf(driver.Library())) std::fprintf(stderr, "%s: heap counts are off\n", kProgram);
  std::printf("%-34s %14s %14s %10s %12s\n", "case", "median ns/op", "fastest ns/op", "allocs/op",
              "ns/tag");
  int faults = 0;
  for (const CaseEntry& entry : AllCases()) {
    // An empty filter is found in every name, so without --filter this skips nothing.
    if (entry.name.find(options.filter) == std::string::npos) continue;
    if (!options.only.empty() && entry.name != options.only) continue;
    const std::unique_ptr<Case> c = entry.make(driver.Event());
    // One untimed operation first: a case that gives a wrong result is reported and left out of
    // the table, while the others still run.
    c->Reset();
    c->Run();
    if (const std::string fault = c->Fault(); !fault.empty()) {
      Fail(entry.name, fault);
      ++faults;
      continue;
    }
    const Figures f = Measure(*c, options);
    // Time per tag is the median divided by the tags of one operation: 5000 ns over 100 tags
    // prints 50.0.
    std::printf("%-34s %14.0f %14.0f %10.2f %12.1f\n", entry.name.c_str(), f.medianNs, f.fastestNs,
                f.blocksPerOp, f.medianNs / static_cast<double>(c->Tags()));
    std::fflush(stdout);
  }
  return faults == 0 ? 0 : 1;
}

bool ParseOptions(int argc, char** argv, Options& options) {
  // Arguments 0 and 1 are the program and the command.
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--once") {
      options.once = true;
    } else if (arg == "--filter" && hasValue) {
      options.filter = argv[++i];
    } else if (arg == "--case" && hasValue) {
      options.only = argv[++i];
    } else if (arg == "--repetitions" && hasValue) {
      // Text that is no number reads as 0 and becomes 1 repetition.
      options.repetitions = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--min-time" && hasValue) {
      // With 0 the limit is met at once, so each repetition is a single operation.
      options.minTime = std::atof(argv[++i]);
    } else {
      Fail(arg, "unknown option or missing value (see --help)");
      return false;
    }
  }
  return true;
}

int Main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "--help" || command == "-h" || command == "help") {
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (command == "list") {
    for (const CaseEntry& entry : AllCases()) std::printf("%s\n", entry.name.c_str());
    return 0;
  }
  if (command != "run") {
    Fail(command.empty() ? "no command" : command, "expected run or list (see --help)");
    return 2;
  }
  Options options;
  if (!ParseOptions(argc, argv, options)) return 2;
  try {
    return Run(options);
  } catch (const std::exception& e) {
    return Fail("set-up", e.what());
  }
}

}  // namespace
}  // namespace kv::bench

int main(int argc, char** argv) {
  return kv::bench::Main(argc, argv);
}
