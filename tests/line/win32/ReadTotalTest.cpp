// The serial read's total time-out: kept only while it ends the read within the time left and
// not much before it; set a little short of a long time left, so that the next read keeps it.
#include <gtest/gtest.h>

#include <cstdint>

#include "line/win32/ReadTotal.h"

namespace kv {
namespace {

TEST(ReadTotal, KeptOnlyWhileItEndsWithinTheTimeLeftAndNotMuchBefore) {
  struct Case {
    int64_t setMs;
    int64_t leftMs;
    bool kept;
  };
  const Case cases[] = {
      {296, 306, true},  {296, 296, true}, {296, 316, true}, {296, 317, false},
      {296, 295, false}, {296, 10, false}, {10, 306, false}, {0, 5, false},
      {0, 300, false},   {1, 1, true},     {5, 4, false},    {4, 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "set " << c.setMs << ", left " << c.leftMs);
    EXPECT_EQ(KeepsReadTotal(c.setMs, c.leftMs), c.kept);
  }
}

TEST(ReadTotal, ASetTotalEndsWithinItsTimeLeftAndTheNextReadsKeepIt) {
  for (int64_t left = 1; left <= 2000; ++left) {
    SCOPED_TRACE(left);
    const int64_t total = ReadTotalFor(left);
    EXPECT_GT(total, 0);
    EXPECT_LE(total, left);
    EXPECT_TRUE(KeepsReadTotal(total, left));
    // A millisecond more or less on the next read, as the time after a write varies.
    if (left > 2 * kReadTotalSlackMs) {
      EXPECT_TRUE(KeepsReadTotal(total, left - 1));
      EXPECT_TRUE(KeepsReadTotal(total, left + 1));
    }
  }
}

}  // namespace
}  // namespace kv
