// kv_soak: the driver's soak over the inverter simulator (a benchmark, not a test of the suite).
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "Soak.h"

namespace {

// Turns the command line into the options of one soak run, and the run's outcome into the exit
// status. main answers the help words itself, takes run as the only other command and hands the
// rest through ReadOptions to RunSoak, whose return value becomes the process's status. Bad
// options are signalled by throwing, so the single catch in main turns them, like an exception
// that leaves RunSoak, into one message on stderr and status 2.
constexpr const char* kProgram = "kv_soak";

// The limits and defaults are plain text here, tied to nothing in the code: a change to a check in
// ReadOptions, such as 1 to 8 lines, has to be made here as well.
const char kHelp[] =
    "Usage: kv_soak run [--minutes N] [--fault-rate P] [--seed S] [--lines L] [--timeout MS]\n"
    "                   [--reset-every MIN] [--restarts R] [--down SECONDS]\n"
    "\n"
    "Loads the driver and its working kernel as a host program does and polls L lines (1 to 8,\n"
    "default 4) at once for N minutes (default 30), each a channel of its own on a thread of\n"
    "its own with two simulated inverters at 19200 baud, paced: line 1 a pseudo-terminal whose\n"
    "station 2 is reset every MIN minutes (default 3), line 2 TCP on 127.0.0.1 whose server is\n"
    "stopped R times (default 2) for SECONDS (default 12) and started again, line 3 a\n"
    "pseudo-terminal with the adapter's echo, line 4 a plain pseudo-terminal (then again).\n"
    "A share P of the requests (default 0.05: 5%) gets a fault of some kind (NAK, wrong sum,\n"
    "cut reply, noise before or after, silence, a late reply); a new set frequency and run\n"
    "command go to each inverter every 3 s. Every value read is compared with the simulator's\n"
    "record of its values; every write must be acknowledged and found there, or reported\n"
    "failed and never carried out later. Prints per line the transactions, the errors per\n"
    "kind, the wrong values, lost and late writes, and the memory of the process at the start\n"
    "and the end of the run.\n"
    "Exit status: 0 when every check held, 1 when a value was wrong or a write lost, late or\n"
    "unexplained, 2 for a bad option or a line that could not go on.\n"
    "\n"
    "Examples:\n"
    "  kv_soak run                                30 minutes, 4 lines, 5% faults\n"
    "  kv_soak run --minutes 1 --seed 7           a short run with other faults\n"
    "  kv_soak run --lines 1 --fault-rate 0.01    one line, fewer faults\n";

// strtod leaves `end` at the first character it could not use, so requiring the terminator there
// refuses trailing text: "12x" stops at the x and throws, while "1.5" and "1e2" pass. Negative
// numbers are refused here for every option, which is why ReadOptions tests no lower bound on the
// fault rate or the restarts.
double Number(const std::string& option, const char* text) {
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  if (!end || *end || value < 0)
    throw std::invalid_argument(option + ": not a number: '" + text + "'");
  return value;
}

kv::soak::SoakOptions ReadOptions(int argc, char** argv) {
  kv::soak::SoakOptions options;
  // Starts at 2 because argv[1] is the command that main has already matched.
  for (int i = 2; i < argc; ++i) {
    const std::string option = argv[i];
    // Every option takes a value, so this comes before the name is looked at: a last word without
    // one gets this message even when the option is unknown.
    if (i + 1 >= argc) throw std::invalid_argument(option + ": needs a value");
    // Steps over the value, so that the loop's own increment lands on the next option name.
    const char* value = argv[++i];
    if (option == "--minutes")
      options.minutes = Number(option, value);
    else if (option == "--fault-rate")
      options.faultRate = Number(option, value);
    else if (option == "--seed")
      options.seed = static_cast<uint32_t>(Number(option, value));
    else if (option == "--lines")
      options.lines = static_cast<int>(Number(option, value));
    else if (option == "--timeout")
      options.timeoutMs = static_cast<int>(Number(option, value));
    else if (option == "--reset-every")
      options.resetEveryMinutes = Number(option, value);
    else if (option == "--restarts")
      options.restarts = static_cast<int>(Number(option, value));
    else if (option == "--down")
      options.downSeconds = Number(option, value);
    else
      throw std::invalid_argument(option + ": unknown option (see --help)");
  }
  // The ranges are checked after the loop, so they cover the defaults too, and of a repeated
  // option only the last value counts. A fault rate of 0 is allowed and gives a run without that
  // share of faults.
  if (options.faultRate > 1) throw std::invalid_argument("--fault-rate: above 1");
  // The cast to int has already dropped any fraction: 0.9 arrives as 0 and is refused, 2.7 runs 2
  // lines.
  if (options.lines < 1 || options.lines > 8) throw std::invalid_argument("--lines: not 1 to 8");
  if (options.minutes <= 0) throw std::invalid_argument("--minutes: not above 0");
  if (options.resetEveryMinutes <= 0) throw std::invalid_argument("--reset-every: not above 0");
  if (options.timeoutMs < 100 || options.timeoutMs > 10000)
    throw std::invalid_argument("--timeout: not 100 to 10000 ms");
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "--help" || command == "-h" || command == "help") {
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (command != "run") {
    std::fprintf(stderr, "%s: %s: unknown command (try --help)\n", kProgram,
                 command.empty() ? "no command" : command.c_str());
    return 2;
  }
  try {
    // ReadOptions is called inside the try, so a bad option ends in the same message and status as
    // a failed run.
    return kv::soak::RunSoak(ReadOptions(argc, argv));
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "%s: %s\n", kProgram, failure.what());
    return 2;
  }
}
