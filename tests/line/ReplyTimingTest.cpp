// When a line wakes for a reply it expects: the shortest of the last reply times, steps sooner
// after replies found whole, and never at or past the read's deadline.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "line/ReplyLengths.h"
#include "line/ReplyTiming.h"

namespace kv {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int64_t kStepUs = 625;

// A reply's end: when it came, and whether the learned wake-up found it whole.
struct End {
  int64_t us;
  bool wholeAtWake;
};

TEST(ReplyTiming, LearnsTheShortestOfTheLastReplyTimes) {
  struct Case {
    const char* name;
    std::vector<End> ends;
    int64_t learnedUs;
  };
  const Case cases[] = {
      {"none yet", {}, 0},
      {"one", {{9000, false}}, 9000},
      {"sooner at once", {{9000, false}, {7000, false}}, 7000},
      {"one slow reply kept out", {{7000, false}, {30000, false}}, 7000},
      {"slower for the last few",
       {{7000, false}, {30000, false}, {30000, false}, {30000, false}, {30000, false}},
       30000},
      {"whole at the wake-up: kept", {{7000, false}, {7000, true}, {7000, true}}, 7000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReplyTiming timing;
    for (const End& end : c.ends) timing.Ended(end.us, end.wholeAtWake, kStepUs);
    EXPECT_EQ(timing.LearnedUs(), c.learnedUs);
  }
}

// Replies that come sooner than learned are found whole: after several, a step sooner is
// tried; a reply not whole at it brings back what was measured.
TEST(ReplyTiming, StepsSoonerAfterRepliesFoundWholeAndBackWhenOneIsNot) {
  ReplyTiming timing;
  timing.Ended(8000, false, kStepUs);
  for (int i = 1; i < ReplyTiming::kWholeBeforeStep; ++i) timing.Ended(8000, true, kStepUs);
  EXPECT_EQ(timing.LearnedUs(), 8000);
  timing.Ended(8000, true, kStepUs);
  EXPECT_EQ(timing.LearnedUs(), 8000 - kStepUs);
  for (int i = 0; i < ReplyTiming::kWholeBeforeStep; ++i) timing.Ended(8000, true, kStepUs);
  EXPECT_EQ(timing.LearnedUs(), 8000 - 2 * kStepUs);
  // Not whole at the step: it came at 7600.
  timing.Ended(7600, false, kStepUs);
  EXPECT_EQ(timing.LearnedUs(), 7600);
}

TEST(ReplyTiming, WakesBeforeTheDeadlineOnly) {
  const Clock::time_point written = Clock::now();
  const Clock::time_point deadline = written + std::chrono::milliseconds(100);
  struct Case {
    int64_t learnedUs;
    bool wakes;
  };
  const Case cases[] = {{0, false}, {8000, true}, {99999, true}, {100000, false}, {250000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.learnedUs);
    Clock::time_point wake;
    ASSERT_EQ(LearnedWake(written, c.learnedUs, deadline, wake), c.wakes);
    if (c.wakes) {
      EXPECT_EQ(wake, written + std::chrono::microseconds(c.learnedUs));
      EXPECT_LT(wake, deadline);
    }
  }
}

TEST(ReplyTiming, AReplysTimeRunsFromTheRequestToWhenItHadCome) {
  const Clock::time_point written = Clock::now();
  EXPECT_EQ(EndUs(written, Clock::time_point{}), 0);  // nothing came
  EXPECT_EQ(EndUs(written, written - std::chrono::milliseconds(1)), 0);
  EXPECT_EQ(EndUs(written, written + std::chrono::microseconds(61250)), 61250);
}

TEST(ReplyLengths, KeepsTheReplyTimesOfEachRequest) {
  ReplyLengths lengths;
  lengths.Wrote("A");
  lengths.Replied(11, 9000, false, kStepUs);
  lengths.Wrote("B");
  EXPECT_EQ(lengths.LearnedUs(), 0);
  lengths.Replied(9, 0);  // not timed
  EXPECT_EQ(lengths.LearnedUs(), 0);
  lengths.Wrote("A");
  EXPECT_EQ(lengths.LearnedUs(), 9000);
}

}  // namespace
}  // namespace kv
