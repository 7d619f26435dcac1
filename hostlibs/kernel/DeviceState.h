// What the kernel keeps per device on its line: whether it is polled, its link state and its
// counters.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "hostlibs/kernel/ChannelConfig.h"
#include "hostlibs/kernel/Transaction.h"

namespace kv::kernel {

struct DeviceCounters {
  int64_t requests = 0;
  int64_t good = 0;
  int64_t timeouts = 0;
  int64_t incomplete = 0;
  int64_t naks = 0;
  std::map<char, int64_t> nakCodes;  // code 0: a NAK without a code
  int64_t wrongSums = 0;
  int64_t undecoded = 0;
  int64_t retries = 0;
};

struct DeviceState {
  DeviceEntry entry;
  bool polled = true;
  bool linked = false;
  bool skipThisScan = false;
  DeviceCounters counters;

  // Counts one attempt on the line.
  void Count(const Attempt& attempt);
  // The link follows the device's last transaction: answered (a good reply or a refusal) or
  // not.
  void Settle(Result result);
  // "entry 0, station 1, 三菱A500系列: link up, polled; requests 12, good 11, ..."
  std::string StatusLine() const;
};

}  // namespace kv::kernel
