// kv_soak: the driver's soak over the inverter simulator (a benchmark, not a test of the suite).
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "Soak.h"

namespace {

constexpr const char* kProgram = "kv_soak";

const char kHelp[] =
    "Usage: kv_soak run [--minutes N] [--fault-rate P] [--seed S] [--timeout MS]\n"
    "\n"
    "Loads the driver and its working kernel as a host program does and polls two simulated\n"
    "inverters at 19200 baud, paced, for N minutes. A share P of the requests (0.01: 1%) gets a\n"
    "fault of some kind (NAK, wrong sum, cut reply, noise before or after, silence, a late\n"
    "reply); a new set frequency and run command go to each inverter every few seconds. Every\n"
    "value read is compared with the simulator's record of its values, and every write must be\n"
    "acknowledged and found there. Prints the transactions, the errors per kind, the wrong\n"
    "values and the lost writes; exits 1 when a value was wrong or a write was lost.\n"
    "\n"
    "Examples:\n"
    "  kv_soak run                        10 minutes, 1% faults\n"
    "  kv_soak run --minutes 1 --seed 7   a short run with other faults\n"
    "  kv_soak run --fault-rate 0.05      more faults\n";

double Number(const std::string& option, const char* text) {
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  if (!end || *end || value < 0)
    throw std::invalid_argument(option + ": not a number: '" + text + "'");
  return value;
}

kv::soak::SoakOptions ReadOptions(int argc, char** argv) {
  kv::soak::SoakOptions options;
  for (int i = 2; i < argc; ++i) {
    const std::string option = argv[i];
    if (i + 1 >= argc) throw std::invalid_argument(option + ": needs a value");
    const char* value = argv[++i];
    if (option == "--minutes")
      options.minutes = Number(option, value);
    else if (option == "--fault-rate")
      options.faultRate = Number(option, value);
    else if (option == "--seed")
      options.seed = static_cast<uint32_t>(Number(option, value));
    else if (option == "--timeout")
      options.timeoutMs = static_cast<int>(Number(option, value));
    else
      throw std::invalid_argument(option + ": unknown option (see --help)");
  }
  if (options.faultRate > 1) throw std::invalid_argument("--fault-rate: above 1");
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
    return kv::soak::RunSoak(ReadOptions(argc, argv));
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "%s: %s\n", kProgram, failure.what());
    return 2;
  }
}
