// The channel's table as host programs see it: writes queued by tag name, the full queue's
// refusal or the write it pushed out, named.
#include "hostlibs/kernel/ChannelTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kv::kernel {
namespace {

// "t7": built by appending, which GCC 12 at -O3 does not misread (-Wrestrict).
std::string Name(int32_t index) {
  std::string name = "t";
  name += std::to_string(index);
  return name;
}

// A table of `count` writable tags named t0, t1, ...
std::unique_ptr<ChannelTable> Table(WritePolicy policy, int32_t count) {
  // Static, so that the clock outlives every table made with it, including those returned to the
  // tests.
  static const SystemClock clock;
  auto table = std::make_unique<ChannelTable>(1, policy, clock);
  for (int32_t i = 0; i < count; ++i) {
    // All tags share one address and differ only in name. Rows are handed out in order from 0,
    // which the tests rely on when they read row 0 or row 256.
    const int32_t row = table->AddTag(Name(i), "FRE_SET1:0");
    // The first 1 is what makes the tag writable; WritesAreRefusedByName passes 0 in its place and
    // gets the read-only refusal.
    table->SetTagInfo(row, 1, 1, true);
  }
  return table;
}

TEST(ChannelTable, FullQueueRefusesTheWriteAndSaysSo) {
  // The last policy field is the queue's limit, and the one before it decides what a full queue
  // does: false refuses the new write, true pushes out the oldest. The 257 tags give every write a
  // name of its own, one more than fits.
  const auto held = Table({false, false, 256}, 257);
  ChannelTable& table = *held;
  for (int32_t i = 0; i < 256; ++i) ASSERT_EQ(table.QueueWrite(Name(i), "1"), "");
  EXPECT_EQ(table.QueueWrite("t256", "1"), "the write queue is full (256 writes)");
  KvChannelRecord channel{};
  table.ReadChannel(channel);
  // The refused write has not been counted, and the 256 already queued are still there.
  EXPECT_EQ(channel.pendingWrites, 256);
}

TEST(ChannelTable, FullQueuePushesOutTheOldestAndNamesIt) {
  const auto held = Table({false, true, 256}, 257);
  ChannelTable& table = *held;
  for (int32_t i = 0; i < 256; ++i) table.QueueWrite(Name(i), "5");
  EXPECT_EQ(table.QueueWrite("t256", "7"), "");
  EXPECT_EQ(table.TakeDropped(), std::vector<std::string>{"t0 = 5"});
  // Taking the dropped writes also clears them, so each is reported once.
  EXPECT_TRUE(table.TakeDropped().empty());
  KvTagRecord record{};
  ASSERT_TRUE(table.ReadTag(0, record));
  EXPECT_EQ(record.writeState, KV_WRITE_DROPPED);
  EXPECT_STREQ(record.writeMessage, "dropped: the write queue was full");
  ASSERT_TRUE(table.ReadTag(256, record));
  EXPECT_EQ(record.writeState, KV_WRITE_PENDING);
}

TEST(ChannelTable, WritesAreRefusedByName) {
  const auto held = Table({true, false, 256}, 1);
  ChannelTable& table = *held;
  const int32_t readOnly = table.AddTag("speed", "FRE_OUTPUT1:0");
  table.SetTagInfo(readOnly, 0, 1, true);
  EXPECT_EQ(table.QueueWrite("nosuch", "1"), "channel 1 has no tag 'nosuch'");
  EXPECT_EQ(table.QueueWrite("speed", "1"), "tag 'speed' (FRE_OUTPUT1:0) is read-only");
  EXPECT_EQ(table.QueueWrite("t0", "fast"),
            "'fast' is not a value (decimal, 0x hexadecimal, true or false)");
}

TEST(ChannelTable, WriteDoneSettlesOnlyTheValueThatWasSent) {
  const auto held = Table({true, false, 256}, 1);
  ChannelTable& table = *held;
  table.QueueWrite("t0", "10");
  // This has to be a copy, as the next QueueWrite changes the queue's entry for t0.
  const QueuedWrite sent = table.Writes().front();
  table.QueueWrite("t0", "11");
  // The acknowledgement is for 10 while 11 is now waiting. Settling by tag name alone would lose
  // the 11 without ever sending it.
  table.WriteDone(sent, 1);
  ASSERT_EQ(table.Writes().size(), 1u);
  EXPECT_EQ(table.Writes().front().value.number, 11);
  table.WriteDone(table.Writes().front(), 2);
  EXPECT_TRUE(table.Writes().empty());
  KvTagRecord record{};
  table.ReadTag(0, record);
  EXPECT_EQ(record.writeState, KV_WRITE_DONE);
}

}  // namespace
}  // namespace kv::kernel
