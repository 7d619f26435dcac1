// A device's counters, link state and demotion.
#include "hostlibs/kernel/DeviceState.h"

namespace kv::kernel {

// Counts a device's attempts, follows its link and decides when it is left alone for a while.
// Count runs for each attempt; Settle and Follow run once per transaction, with its final result.
// Follow sets the demotion's end, which MayAsk checks before the next request.
void DeviceState::Count(const Attempt& attempt) {
  ++counters.requests;
  counters.echoed += static_cast<int64_t>(attempt.echoed);
  switch (attempt.result) {
    case Result::kGood:
      ++counters.good;
      break;
    case Result::kRefused:
      ++counters.naks;
      ++counters.nakCodes[attempt.nakCode];
      break;
    case Result::kWrongSum:
      ++counters.wrongSums;
      break;
    case Result::kIncomplete:
      ++counters.incomplete;
      break;
    case Result::kTimeout:
      ++counters.timeouts;
      break;
    case Result::kDecodeFailed:
      ++counters.undecoded;
      break;
    // Adds to the requests only, so these can exceed the sum of the other results.
    case Result::kLineError:
      break;
  }
}

void DeviceState::Settle(Result result) {
  linked = result == Result::kGood || result == Result::kRefused;
}

bool DeviceState::MayAsk(int64_t nowMs) {
  if (!Demoted()) return true;
  if (nowMs < demotedUntilMs) return false;
  // The device still counts as demoted here; only an answer seen by Follow clears that.
  probing = true;
  return true;
}

bool DeviceState::Follow(Result result, int64_t nowMs, const ChannelPolicy& policy) {
  if (result == Result::kLineError) return false;
  if (result == Result::kGood || result == Result::kRefused) {
    failedInRow = 0;
    demotedUntilMs = -1;
    probing = false;
    return false;
  }
  ++failedInRow;
  // With demoteAfter 3 and demoteForMs 10000, a third failure at 50000 demotes until 60000. A
  // probe failing at 60000 demotes until 70000 at once, since it needs no new run of three. Zero
  // or less in either setting turns demotion off.
  const bool demotes = policy.demoteAfter > 0 && policy.demoteForMs > 0 &&
                       (probing || (!Demoted() && failedInRow >= policy.demoteAfter));
  if (!demotes) return false;
  probing = false;
  demotedUntilMs = nowMs + policy.demoteForMs;
  ++counters.demotions;
  return true;
}

std::string DeviceState::StatusLine() const {
  std::string naks = std::to_string(counters.naks);
  if (!counters.nakCodes.empty()) {
    std::string codes;
    // Two NAKs without a code and three with code A give "5 (none: 2, A: 3)".
    for (const auto& [code, count] : counters.nakCodes)
      codes += (codes.empty() ? "" : ", ") + (code ? std::string(1, code) : std::string("none")) +
               ": " + std::to_string(count);
    naks += " (" + codes + ")";
  }
  const std::string station = entry.station >= 0 ? std::to_string(entry.station) : "?";
  return "entry " + std::to_string(entry.entry) + ", station " + station + ", " + entry.typeName +
         ": link " + (linked ? "up" : "down") + (polled ? ", polled" : ", not polled") +
         "; requests " + std::to_string(counters.requests) + ", good " +
         std::to_string(counters.good) + ", time-outs " + std::to_string(counters.timeouts) +
         ", cut short " + std::to_string(counters.incomplete) + ", NAKs " + naks + ", wrong sums " +
         std::to_string(counters.wrongSums) + ", undecoded " + std::to_string(counters.undecoded) +
         ", echoed " + std::to_string(counters.echoed) + ", retries " +
         std::to_string(counters.retries) + ", demotions " + std::to_string(counters.demotions) +
         (Demoted() ? " (demoted)" : "");
}

}  // namespace kv::kernel
