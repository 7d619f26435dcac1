// The shared read loop of the serial line: kept bytes after a terminator, and a deadline that
// partial reads do not move, on a clock of the test's own.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "line/LineReceive.h"

namespace kv {
namespace {

using std::chrono::milliseconds;
using TimePoint = std::chrono::steady_clock::time_point;

// A line that hands out one chunk per wait and takes `step` of the test's clock each time; an
// empty chunk waits out the whole time it was given.
struct FakeLine {
  // Handed out in order, one per wait; waits beyond the last chunk get an empty one.
  std::vector<std::string> chunks;
  milliseconds step{0};
  TimePoint clock{};
  // The time left passed to each wait. Its size also tells which chunk is next, so a test that
  // checks it sees both how often the loop waited and for how long.
  std::vector<int64_t> waits;

  auto Receive() {
    return [this](int64_t leftMs, std::string& pending) {
      waits.push_back(leftMs);
      // This wait is already counted, so the first one takes chunks[0].
      const std::string chunk = waits.size() <= chunks.size() ? chunks[waits.size() - 1] : "";
      // An empty chunk uses up the whole wait, which brings the clock to the deadline and lets a
      // read without a terminator end.
      clock += chunk.empty() ? milliseconds(leftMs) : step;
      pending += chunk;
    };
  }
  auto Now() {
    return [this] { return clock; };
  }
  bool Read(std::string& pending, TimePoint deadline, std::string& reply) {
    return ReceiveThrough(pending, '\r', deadline, reply, Receive(), Now());
  }
};

TEST(LineReceive, KeepsTheBytesAfterTheTerminatorForTheNextRead) {
  // The literals are split because a hex escape takes every hex digit that follows: joined, the
  // 01A would become part of the \x02.
  FakeLine line{{"\x02"
                 "01A\r\x06"
                 "02",
                 "\r"},
                milliseconds(1)};
  std::string pending;
  std::string first;
  ASSERT_TRUE(line.Read(pending, line.clock + milliseconds(100), first));
  EXPECT_EQ(first,
            "\x02"
            "01A\r");
  EXPECT_EQ(pending,
            "\x06"
            "02");
  std::string second;
  ASSERT_TRUE(line.Read(pending, line.clock + milliseconds(100), second));
  EXPECT_EQ(second,
            "\x06"
            "02\r");
  EXPECT_EQ(pending, "");
  // One wait per read: the second starts from the kept bytes and lacks only the terminator.
  EXPECT_EQ(line.waits.size(), 2U);
}

TEST(LineReceive, AKeptReplyIsTakenWithoutWaitingEvenPastTheDeadline) {
  FakeLine line;
  std::string pending = "A1\rB2\rC";
  std::string reply;
  ASSERT_TRUE(line.Read(pending, line.clock - milliseconds(5), reply));
  EXPECT_EQ(reply, "A1\r");
  EXPECT_EQ(pending, "B2\rC");
  EXPECT_TRUE(line.waits.empty());
}

TEST(LineReceive, PartialReadsDoNotMoveTheDeadline) {
  FakeLine line{{"a", "b", "c", "d", "e"}, milliseconds(30)};
  // The waits start at 0, 30, 60 and 90 ms. The fourth ends at 120 ms, past the deadline, so "e"
  // is never asked for.
  const TimePoint deadline = line.clock + milliseconds(100);
  std::string pending;
  std::string reply = "kept";
  EXPECT_FALSE(line.Read(pending, deadline, reply));
  EXPECT_EQ(line.waits, (std::vector<int64_t>{100, 70, 40, 10}));
  // What came before the time-out is appended to the caller's reply, which is not cleared first,
  // and pending is left empty.
  EXPECT_EQ(reply, "keptabcd");
  EXPECT_EQ(pending, "");
}

TEST(LineReceive, WaitsTheTimeLeftRoundedUpAndNoneOncePast) {
  struct Case {
    const char* name;
    milliseconds::rep leftUs;
    std::vector<int64_t> waits;
  };
  // 300 us are waited as 1 ms; rounded down they would be a wait of 0 that leaves the clock where
  // it is.
  const Case cases[] = {
      {"a fraction left", 300, {1}},
      {"exactly at the deadline", 0, {}},
      {"past the deadline", -2000, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeLine line;
    std::string pending;
    std::string reply;
    EXPECT_FALSE(line.Read(pending, line.clock + std::chrono::microseconds(c.leftUs), reply));
    EXPECT_EQ(line.waits, c.waits);
  }
}

TEST(LineReceive, ATerminatorThatCameAsTheDeadlinePassedIsTaken) {
  // Two steps of 50 ms end exactly at the deadline, so the terminator has to be looked for before
  // the time is checked again.
  FakeLine line{{"12", "34\r5"}, milliseconds(50)};
  std::string pending;
  std::string reply;
  EXPECT_TRUE(line.Read(pending, line.clock + milliseconds(100), reply));
  EXPECT_EQ(reply, "1234\r");
  EXPECT_EQ(pending, "5");
  EXPECT_EQ(line.waits, (std::vector<int64_t>{100, 50}));
}

}  // namespace
}  // namespace kv
