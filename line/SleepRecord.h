// How a line's short sleeps have ended against what they asked: whether the system's sleeps are
// precise, and how much sooner to end one so that it wakes when wanted.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace kv {

// Sleeps overshoot what they ask by about the same each time (under Wine some 0.1 to 0.3 ms);
// a sleep asked for that much less wakes about on time. Imprecise sleeps, as of a system whose
// timer ticks every 15.6 ms, turn the record's sleeps off until a precise one again.
class SleepRecord final {
 public:
  static constexpr int kOvershootsAllowed = 3;
  static constexpr int64_t kPreciseUs = 1000;  // the most a precise sleep overshoots
  static constexpr size_t kKept = 8;

  bool Precise() const { return overshoots_ < kOvershootsAllowed; }

  // How much sooner than wanted to end a sleep: the least overshoot of the last few precise
  // sleeps, 0 until there are that many.
  int64_t EarlyUs() const {
    if (count_ < kKept) return 0;
    return *std::min_element(late_.begin(), late_.end());
  }

  // The sleep to ask for to wake `wantedUs` from now; 0: none.
  int64_t AskUs(int64_t wantedUs) const { return std::max<int64_t>(wantedUs - EarlyUs(), 0); }

  // A sleep asked for `askedUs` took `tookUs`.
  void Took(int64_t askedUs, int64_t tookUs) {
    const int64_t late = std::max<int64_t>(tookUs - askedUs, 0);
    if (late > kPreciseUs) {
      ++overshoots_;
      return;
    }
    overshoots_ = 0;
    late_[next_] = late;
    next_ = (next_ + 1) % kKept;
    count_ = std::min(count_ + 1, kKept);
  }

 private:
  int overshoots_ = 0;
  std::array<int64_t, kKept> late_{};
  size_t next_ = 0;
  size_t count_ = 0;
};

}  // namespace kv
