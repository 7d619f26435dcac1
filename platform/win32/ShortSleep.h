// A sleep to the microsecond where the system's timer allows it, and whether it does.
#pragma once

#include <cstdint>

namespace kv {

// Sleeps `us` microseconds; true when the sleep ended within a millisecond of it.
bool SleepPrecisely(int64_t us);

// Whether the sleeps of a line have been precise: false once they overshot several times in a
// row, as on a system whose timer ticks every 15.6 ms; true again after a precise one.
class SleepRecord final {
 public:
  static constexpr int kOvershootsAllowed = 3;

  bool Precise() const { return overshoots_ < kOvershootsAllowed; }
  void Took(bool precise) { overshoots_ = precise ? 0 : overshoots_ + 1; }

 private:
  int overshoots_ = 0;
};

}  // namespace kv
