// The soak: the driver and the working kernel poll two paced simulated inverters for a while,
// with faults injected into a share of the requests and writes asked for now and then. Every
// value read is checked against the simulator's record of its values, and every write must be
// acknowledged and found in that record.
#pragma once

#include <cstdint>
#include <string>

namespace kv::soak {

struct SoakOptions {
  double minutes = 10;
  double faultRate = 0.01;  // share of the requests that get a fault
  uint32_t seed = 1;
  int timeoutMs = 200;
  double writeEverySeconds = 3;
};

// Runs the soak, shows its progress on stderr and prints its figures; answers the process's
// exit code: 0 when no value was wrong and no write was lost.
int RunSoak(const SoakOptions& options);

}  // namespace kv::soak
