// The write queue as a plain container: order, replacement, the bound, and entries taken out.
#include "hostlibs/kernel/WriteQueue.h"

#include <gtest/gtest.h>

#include <vector>

namespace kv::kernel {
namespace {

WriteValue Value(double number) {
  return {number, true};
}

std::vector<int32_t> Tags(const WriteQueue& queue) {
  std::vector<int32_t> tags;
  for (const QueuedWrite& write : queue.Pending()) tags.push_back(write.tag);
  return tags;
}

std::vector<double> Values(const WriteQueue& queue) {
  std::vector<double> values;
  for (const QueuedWrite& write : queue.Pending()) values.push_back(write.value.number);
  return values;
}

TEST(WriteQueue, KeepsTheOrderWritesCameIn) {
  WriteQueue queue({false, false, 256});
  for (const int32_t tag : {3, 1, 2}) EXPECT_TRUE(queue.Push(tag, Value(tag), 0).refusal.empty());
  EXPECT_EQ(Tags(queue), (std::vector<int32_t>{3, 1, 2}));
}

TEST(WriteQueue, OverwriteReplacesThePendingWriteOfTheTagInItsPlace) {
  WriteQueue queue({true, false, 256});
  queue.Push(1, Value(10), 0);
  queue.Push(2, Value(20), 0);
  const PushResult again = queue.Push(1, Value(11), 0);
  EXPECT_TRUE(again.replaced);
  EXPECT_EQ(Tags(queue), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(Values(queue), (std::vector<double>{11, 20}));
}

// WriteQueueOverrite false: every write of a tag goes out, in order.
TEST(WriteQueue, WithoutOverwriteEveryWriteOfATagIsQueued) {
  WriteQueue queue({false, false, 256});
  queue.Push(1, Value(10), 0);
  const PushResult again = queue.Push(1, Value(11), 0);
  EXPECT_FALSE(again.replaced);
  EXPECT_EQ(Values(queue), (std::vector<double>{10, 11}));
}

TEST(WriteQueue, FullQueueRefusesOrPushesOutTheOldestAndSaysWhich) {
  WriteQueue refusing({false, false, 256});
  for (int32_t tag = 0; tag < 256; ++tag)
    ASSERT_TRUE(refusing.Push(tag, Value(tag), 0).refusal.empty());
  const PushResult refused = refusing.Push(300, Value(1), 0);
  EXPECT_EQ(refused.refusal, "the write queue is full (256 writes)");
  EXPECT_EQ(refusing.Size(), 256u);
  EXPECT_FALSE(refusing.HoldsTag(300));

  WriteQueue overflowing({false, true, 256});
  for (int32_t tag = 0; tag < 256; ++tag) overflowing.Push(tag, Value(tag), 0);
  const PushResult pushed = overflowing.Push(300, Value(1), 0);
  EXPECT_TRUE(pushed.refusal.empty());
  ASSERT_TRUE(pushed.dropped.has_value());
  EXPECT_EQ(pushed.dropped->tag, 0);
  EXPECT_EQ(overflowing.Size(), 256u);
  EXPECT_EQ(Tags(overflowing).back(), 300);
}

// A write taken out for sending is settled only while the queue holds it unchanged: a newer
// value of the tag stays queued.
TEST(WriteQueue, RemovesAWriteOnlyWhileItIsUnchanged) {
  WriteQueue queue({true, false, 256});
  queue.Push(1, Value(10), 0);
  const QueuedWrite sent = queue.Pending().front();
  queue.Push(1, Value(11), 0);
  EXPECT_FALSE(queue.Holds(sent));
  EXPECT_FALSE(queue.Remove(sent));
  EXPECT_EQ(Values(queue), std::vector<double>{11});
  const QueuedWrite newer = queue.Pending().front();
  EXPECT_TRUE(queue.Remove(newer));
  EXPECT_EQ(queue.Size(), 0u);
}

// A write that failed is kept: it goes out again with the next pass until removed.
TEST(WriteQueue, FailedWriteLeftInPlaceGoesOutAgain) {
  WriteQueue queue({true, false, 256});
  queue.Push(1, Value(10), 0);
  queue.Push(2, Value(20), 0);
  const QueuedWrite first = queue.Pending().front();
  EXPECT_TRUE(queue.Holds(first));
  EXPECT_EQ(queue.Pending().front().id, first.id);
}

}  // namespace
}  // namespace kv::kernel
