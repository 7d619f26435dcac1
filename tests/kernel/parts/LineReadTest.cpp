// The line's read loop as the kernel relies on it: bytes after a terminator kept for the next
// read, and no terminator taken once the deadline has passed.
#include "line/LineReceive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

namespace kv {
namespace {

using Clock = std::chrono::steady_clock;

TEST(LineRead, BytesAfterTheTerminatorStayForTheNextRead) {
  std::string pending;
  int receives = 0;
  const auto receive = [&](int64_t, std::string& into) {
    ++receives;
    into +=
        "\x06"
        "02\r\x06"
        "01\r";
  };
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  std::string first;
  std::string second;
  EXPECT_TRUE(ReceiveThrough(pending, '\r', deadline, first, receive));
  EXPECT_TRUE(ReceiveThrough(pending, '\r', deadline, second, receive));
  EXPECT_EQ(first,
            "\x06"
            "02\r");
  EXPECT_EQ(second,
            "\x06"
            "01\r");
  EXPECT_EQ(receives, 1);
}

// Bytes trickling in keep no read alive beyond its deadline.
TEST(LineRead, PartialReadsDoNotMoveTheDeadline) {
  std::string pending;
  int receives = 0;
  const auto receive = [&](int64_t left, std::string& into) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min<int64_t>(left, 20)));
    into += ++receives < 20 ? "x" : "\r";
  };
  std::string reply;
  EXPECT_FALSE(
      ReceiveThrough(pending, '\r', Clock::now() + std::chrono::milliseconds(60), reply, receive));
  EXPECT_LT(receives, 20);
}

}  // namespace
}  // namespace kv
