// An inverter's counters and link as the driver's status line of the device says them.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace kvhost {

struct DeviceCounters {
  bool found = false;    // the status text had a line for the device
  bool linked = false;   // "link up"
  bool polled = false;   // "polled"
  int32_t station = -1;  // "station 1"; -1 when not said
  // "requests", "good", "time-outs", "cut short", "NAKs", "wrong sums", "undecoded", "retries"
  std::map<std::string, int64_t> counts;
};

// From lines such as "entry 1, station 1, E500: link up, polled; requests 10, good 10, ...".
DeviceCounters CountersOf(const std::string& status, int32_t entry);

}  // namespace kvhost
