// What the kernel keeps per device on its line: whether it is polled, its link state and its
// counters.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "hostlibs/kernel/ChannelConfig.h"
#include "hostlibs/kernel/ChannelPolicy.h"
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
  int64_t echoed = 0;  // bytes of requests the line handed back ahead of their replies
  int64_t retries = 0;
  int64_t demotions = 0;  // periods the device was demoted for
};

struct DeviceState {
  DeviceEntry entry;
  bool polled = true;
  bool linked = false;
  bool skipThisScan = false;
  int32_t failedInRow = 0;      // transactions in a row that got no answer
  int64_t demotedUntilMs = -1;  // steady clock end of its demotion; -1 while not demoted
  bool probing = false;         // the demotion ended; the next request probes the device
  DeviceCounters counters;

  // Counts one attempt on the line.
  void Count(const Attempt& attempt);
  // The link follows the device's last transaction: answered (a good reply or a refusal) or
  // not.
  void Settle(Result result);

  bool Demoted() const { return demotedUntilMs >= 0; }
  // Whether a request may go to the device at `nowMs`: it is not demoted, or its demotion
  // ended and the request probes it.
  bool MayAsk(int64_t nowMs);
  // Follows a transaction's outcome: an answer ends a demotion; a failure counts towards one,
  // and a failed probe starts a new period. A line failure is not the device's. True when the
  // device was demoted now.
  bool Follow(Result result, int64_t nowMs, const ChannelPolicy& policy);
  // "entry 0, station 1, 三菱A500系列: link up, polled; requests 12, good 11, ..."
  std::string StatusLine() const;
};

}  // namespace kv::kernel
