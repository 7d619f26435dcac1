// A line's record of its sleeps: precise until several overshoot a millisecond in a row, and
// ended sooner by the least overshoot of the last few.
#include <gtest/gtest.h>

#include <vector>

#include "line/SleepRecord.h"

namespace kv {
namespace {

// A sleep: asked for, took, in microseconds.
struct Sleep {
  int64_t asked;
  int64_t took;
};

// Replays the sleeps into a fresh record in list order. The order matters, because the answers
// depend on runs of overshoots and on which sleeps are the latest.
SleepRecord After(const std::vector<Sleep>& sleeps) {
  SleepRecord record;
  for (const Sleep& sleep : sleeps) record.Took(sleep.asked, sleep.took);
  return record;
}

// Every sleep asks for 5000 us, so an entry is exactly the overshoot: 200 gives a sleep that took
// 5200, and -30 one that took 4970.
std::vector<Sleep> Late(std::vector<int64_t> overshoots) {
  std::vector<Sleep> sleeps;
  for (int64_t late : overshoots) sleeps.push_back({5000, 5000 + late});
  return sleeps;
}

TEST(SleepRecord, PreciseUntilSeveralOvershootAMillisecondInARow) {
  struct Case {
    const char* name;
    std::vector<int64_t> overshoots;
    bool precise;
  };
  // Two overshoots of 15600 us still leave the record precise and the third in a row ends that.
  // Exactly 1000 us does not count as coarse, and a single 200 starts the run over.
  const Case cases[] = {
      {"none yet", {}, true},
      {"two coarse", {15600, 15600}, true},
      {"three coarse", {15600, 15600, 15600}, false},
      {"a millisecond is precise", {1000, 1000, 1000}, true},
      {"precise again after one", {15600, 15600, 15600, 200}, true},
      {"not in a row", {15600, 15600, 200, 15600, 15600}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(After(Late(c.overshoots)).Precise(), c.precise);
  }
}

TEST(SleepRecord, EndsSoonerByTheLeastOfTheLastFewOvershoots) {
  struct Case {
    const char* name;
    std::vector<int64_t> overshoots;
    int64_t earlyUs;
  };
  // Seven sleeps give 0 and eight give their least, 104. With nine, the leading 50 has dropped out
  // of the last eight, so 190 remains. The 15600 neither raises the answer nor restarts the count,
  // and an early end yields 0 rather than -30.
  const Case cases[] = {
      {"too few to tell", {200, 200, 200, 200, 200, 200, 200}, 0},
      {"the least", {250, 190, 230, 104, 387, 200, 193, 220}, 104},
      {"only the last few", {50, 250, 190, 230, 300, 387, 200, 193, 220}, 190},
      {"a coarse sleep left out", {200, 200, 200, 200, 15600, 200, 200, 200, 200}, 200},
      {"a sleep that ended early counts as on time", {-30, 200, 200, 200, 200, 200, 200, 200}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(After(Late(c.overshoots)).EarlyUs(), c.earlyUs);
  }
}

TEST(SleepRecord, AsksForTheWantedTimeLessTheOvershootAndNeverBelowNothing) {
  // Eight sleeps are the fewest that give an overshoot to subtract: 5000 - 150 = 4850. Wanting 100
  // would come to -50, so the answer stops at 0, while an empty record subtracts nothing.
  const SleepRecord record = After(Late({150, 150, 150, 150, 150, 150, 150, 150}));
  EXPECT_EQ(record.AskUs(5000), 4850);
  EXPECT_EQ(record.AskUs(150), 0);
  EXPECT_EQ(record.AskUs(100), 0);
  EXPECT_EQ(SleepRecord().AskUs(5000), 5000);
}

}  // namespace
}  // namespace kv
