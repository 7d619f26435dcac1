// When the reply to a request ends, learned from the last replies to it: the time from the end
// of the request to the end of its reply, and the one wake-up of a read that it gives.
#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace kv {

// The shortest of the last few reply times of one request, in microseconds after its end.
// A reply read at a learned wake-up tells only that it had come by then: after several such,
// one a step sooner is tried, and dropped again once a reply is not whole at it.
class ReplyTiming {
 public:
  static constexpr size_t kKept = 4;
  static constexpr int kWholeBeforeStep = 4;

  // The time to wake a read at; 0 while none is known.
  int64_t LearnedUs() const {
    int64_t learned = 0;
    for (const Time& time : times_)
      if (time.us > 0 && (learned == 0 || time.us < learned)) learned = time.us;
    return learned;
  }

  // A reply ended `endUs` after its request: `wholeAtWake` when the learned wake-up found it
  // whole; `stepUs` how much sooner to try after several such.
  void Ended(int64_t endUs, bool wholeAtWake, int64_t stepUs) {
    if (!wholeAtWake) {
      // Measured where it came: a step tried too soon is dropped.
      for (Time& time : times_)
        if (time.step) time = Time{};
      Keep({std::max<int64_t>(endUs, 1), false});
      wholeAtWake_ = 0;
      return;
    }
    if (++wholeAtWake_ < kWholeBeforeStep) return;
    wholeAtWake_ = 0;
    const int64_t sooner = LearnedUs() - stepUs;
    if (sooner > 0) Keep({sooner, true});
  }

 private:
  struct Time {
    int64_t us = 0;     // 0: none
    bool step = false;  // a step sooner than measured, not a measure
  };

  void Keep(Time time) {
    times_[next_] = time;
    next_ = (next_ + 1) % kKept;
  }

  std::array<Time, kKept> times_{};
  size_t next_ = 0;
  int wholeAtWake_ = 0;  // replies in a row found whole at the learned wake-up
};

// A reply's time after its request: from `written` to `cameBy`, when its last bytes had come by
// at the latest; 0 (not timed) where nothing came or the time is not after the request.
inline int64_t EndUs(std::chrono::steady_clock::time_point written,
                     std::chrono::steady_clock::time_point cameBy) {
  if (cameBy == std::chrono::steady_clock::time_point{}) return 0;
  const int64_t us =
      std::chrono::duration_cast<std::chrono::microseconds>(cameBy - written).count();
  return us > 0 ? us : 0;
}

// When a read of a reply due `learnedUs` (0: unknown) after a request that ended at `written`
// wakes to take it whole: never at or past `deadline`, and not at all while nothing is learned.
// Answers false where there is no such wake-up.
inline bool LearnedWake(std::chrono::steady_clock::time_point written, int64_t learnedUs,
                        std::chrono::steady_clock::time_point deadline,
                        std::chrono::steady_clock::time_point& wake) {
  if (learnedUs <= 0) return false;
  wake = written + std::chrono::microseconds(learnedUs);
  return wake < deadline;
}

}  // namespace kv
