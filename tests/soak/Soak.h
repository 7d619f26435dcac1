// The soak: the driver and the working kernel poll several lines of paced simulated inverters
// at once for a while (pseudo-terminals, a TCP server, an echoing adapter), with faults injected
// into a share of the requests, an inverter reset now and then, a server restarted, and writes
// asked for every few seconds. Every value read is checked against the simulator's record, and
// every write must be acknowledged and found there, or reported failed and never carried out
// later. The host process's memory is sampled through the run.
#pragma once

#include <cstdint>
#include <string>

namespace kv::soak {

struct SoakOptions {
  double minutes = 30;
  double faultRate = 0.05;  // share of the requests that get a fault
  uint32_t seed = 1;
  int lines = 4;
  int timeoutMs = 200;
  double writeEverySeconds = 3;
  double resetEveryMinutes = 3;  // station 2 of the first line
  int restarts = 2;              // of the TCP line's server
  double downSeconds = 12;       // each restart's pause, longer than the write expiry
};

// Runs the soak, shows its progress on stderr and prints its figures; answers the process's
// exit code: 0 when no value was wrong and no write was lost or carried out late.
int RunSoak(const SoakOptions& options);

}  // namespace kv::soak
