// The total time-out of a serial read: kept while the time left is a little above it, so that
// most reads set no time-outs (under Wine each set is a round trip to the wine server).
#pragma once

#include <cstdint>

namespace kv {

// A total time-out kept while the time left is at most this much above it.
constexpr int64_t kReadTotalSlackMs = 20;

// Whether a read with `leftMs` to go may keep the total time-out `setMs` (0: none, never kept):
// it ends no later than the time left, and not much earlier.
inline bool KeepsReadTotal(int64_t setMs, int64_t leftMs) {
  return setMs > 0 && setMs <= leftMs && setMs + kReadTotalSlackMs >= leftMs;
}

// The total time-out to set for a read with `leftMs` (> 0) to go: a little less than that where
// it is long, so that the next read's time left, a millisecond more or less, keeps it.
inline int64_t ReadTotalFor(int64_t leftMs) {
  return leftMs > 2 * kReadTotalSlackMs ? leftMs - kReadTotalSlackMs / 2 : leftMs;
}

}  // namespace kv
