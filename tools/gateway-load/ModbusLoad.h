// Modbus TCP clients reading every register of some units as fast as they can.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

struct LoadFigures {
  uint64_t requests = 0;
  uint64_t exceptions = 0;  // answered with an exception or not at all
  double seconds = 0;
  double p50Ms = 0;
  double p99Ms = 0;
  double maxMs = 0;
};

// `clients` connections to 127.0.0.1:`port`, each reading the input registers (0-38), the
// discrete inputs (0-8) and the holding registers (0-2) of every unit in turn, for `seconds`.
LoadFigures RunModbusLoad(uint16_t port, const std::vector<int>& units, int clients,
                          double seconds);
