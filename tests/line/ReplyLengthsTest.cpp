// What a line expects of a reply: the last length per request, the rest to wait for, and the
// time bytes take on the line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "line/ReplyLengths.h"

namespace kv {
namespace {

TEST(ReplyLengths, KeepsTheLastLengthOfEachRequestsReply) {
  ReplyLengths lengths;
  lengths.Wrote("A");
  // 0 stands for a length not yet known.
  EXPECT_EQ(lengths.Expected(), 0U);
  lengths.Replied(11);
  lengths.Wrote("B");
  EXPECT_EQ(lengths.Expected(), 0U);
  lengths.Replied(9);
  lengths.Wrote("A");
  EXPECT_EQ(lengths.Expected(), 11U);
  lengths.Replied(4);
  // The new length replaces the 11 at once, without another Wrote: Expected answers for the
  // request written last.
  EXPECT_EQ(lengths.Expected(), 4U);
  lengths.Wrote("B");
  EXPECT_EQ(lengths.Expected(), 9U);
}

TEST(ReplyLengths, KeepsABoundedNumberOfRequests) {
  ReplyLengths lengths;
  for (size_t i = 0; i < ReplyLengths::kMaxRequests; ++i) {
    lengths.Wrote("request " + std::to_string(i));
    lengths.Replied(5);
  }
  // A request already known takes no new place, so at the full count it can still be written and
  // its length updated.
  lengths.Wrote("request 0");
  lengths.Replied(6);
  EXPECT_EQ(lengths.Expected(), 6U);
  lengths.Wrote("one more");
  lengths.Replied(7);
  EXPECT_EQ(lengths.Expected(), 7U);
  lengths.Wrote("request 0");
  // The request over the bound has cost this one its length, although it was used just before; it
  // is back to unknown.
  EXPECT_EQ(lengths.Expected(), 0U);
}

TEST(ReplyRest, WaitsForTheRestWhileEachWaitBringsMore) {
  struct Case {
    const char* name;
    size_t expected;
    // The bytes in hand at each call in turn; rest holds the answer due to each.
    std::vector<size_t> got;
    std::vector<size_t> rest;
  };
  // With 11 expected, 1 byte in hand leaves 10 to wait for and 6 leave 5. A count that has not
  // grown since the call before gives 0, as does one at or past the length. Bytes kept from an
  // earlier read count from the first call: 2 of 9 leave 7.
  const Case cases[] = {
      {"the first byte alone", 11, {0}, {0}},
      {"the rest after the first", 11, {0, 1}, {0, 10}},
      {"more after a wait that brought some", 11, {0, 1, 6}, {0, 10, 5}},
      {"none after a wait that brought none", 11, {0, 1, 1, 1}, {0, 10, 0, 0}},
      {"none past the length", 4, {0, 1, 4, 6}, {0, 3, 0, 0}},
      {"none when no length is known", 0, {0, 1, 3}, {0, 0, 0}},
      {"kept bytes at the start", 9, {2, 5}, {7, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh one for each case, since its answers depend on the count given before.
    ReplyRest rest(c.expected);
    std::vector<size_t> answers;
    for (const size_t got : c.got) answers.push_back(rest.After(got));
    EXPECT_EQ(answers, c.rest);
  }
}

TEST(ReplyLengths, CharacterTimesAndArrivals) {
  struct Case {
    SerialSettings line;
    uint32_t characterUs;
    size_t count;
    int64_t arrivalMs;
  };
  // A character is the start bit, data bits, parity bit if there is one, and stop bits: 1 + 8 + 1
  // + 2 = 12 bits at 19200 baud take 625 us. An arrival counts two characters more than asked,
  // rounds up to whole milliseconds and adds 2: for 100 at 87 us, 102 x 87 = 8874 us, so 9 + 2 =
  // 11.
  const Case cases[] = {
      {{19200, 8, SerialParity::Even, 2}, 625, 10, 10},   // 12 x 0.625 = 7.5 ms, + 2
      {{9600, 7, SerialParity::None, 1}, 938, 1, 5},      // 9 bits: 937.5 us
      {{115200, 8, SerialParity::None, 1}, 87, 100, 11},  // 10 bits: 86.8 us
      {{1200, 5, SerialParity::Odd, 2}, 7500, 0, 17},     // 9 bits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line.baud);
    EXPECT_EQ(CharacterUs(c.line), c.characterUs);
    EXPECT_EQ(ArrivalMs(c.count, c.characterUs), c.arrivalMs);
  }
}

}  // namespace
}  // namespace kv
