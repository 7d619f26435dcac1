// From the tag's address to its value: the tag check, the command set-up with its frame, and
// the inverter's reply checked and decoded, all through the slots the kernel calls.
#include <gtest/gtest.h>

#include "event/MyEvent.h"
#include "model/VariantNumber.h"
#include "support/AttachedSinkFixture.h"
#include "support/BlockFixture.h"
#include "support/HostDoubles.h"
#include "support/LinkFixture.h"
#include "support/RawSlots.h"

namespace kv::test {
namespace {

class TagToValue : public AttachedSinkTest<TMyEvent> {
 protected:
  TagToValue() {
    UseEntry(Block(), 0, 1, "1");  // the default device: lowest station
    UseEntry(Block(), 3, 3, "31");
  }
};

// clang-format off
struct Case {
  const char* address;
  bool write;
  int32_t writeValue;
  std::string request;
  std::string reply;
  uint16_t vt;
  int32_t value;  // the integer, or 0/1 for a boolean
};

const Case kCases[] = {
  {"FRE_OUTPUT0", false, 0, "\x05" "01" "6F" "5" "12" "\r",
   "\x02" "01" "1770" "\x03" "30" "\r", VT_I4, 6000},
  {"cur_output0", false, 0, "\x05" "01" "70" "5" "FD" "\r",
   "\x02" "01" "0123" "\x03" "27" "\r", VT_I4, 0x123},
  {"ALM1", false, 0, "\x05" "01" "74" "5" "01" "\r",
   "\x02" "01" "1020" "\x03" "24" "\r", VT_I4, 0x20},
  {"sts3:1", false, 0, "\x05" "1F" "7A" "5" "24" "\r",
   "\x02" "1F" "05" "\x03" "DC" "\r", VT_BOOL, 0},
  {"STS3:2", false, 0, "\x05" "1F" "7A" "5" "24" "\r",
   "\x02" "1F" "05" "\x03" "DC" "\r", VT_BOOL, 1},
  {"FRE_SET0", true, 5000, "\x05" "01" "EE" "5" "1388" "F4" "\r",
   "\x06" "01" "\r", VT_I4, 5000},
  {"POWER0:0", true, 2, "\x05" "01" "FA" "5" "02" "7F" "\r",
   "\x06" "01" "\r", VT_I4, 2},
  {"MODE0", true, 2, "\x05" "01" "FB" "5" "0002" "E0" "\r",
   "\x06" "01" "\r", VT_I4, 2},
};
// clang-format on

TEST_F(TagToValue, CheckedTagGetsItsFrameAndReplyDecodesIntoItsValue) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.address);
    FakeTag tag(c.address);
    SetVariant(tag.writeValue, IntegerVariant(c.writeValue));
    Bool16 valid = 0;
    ASSERT_EQ(CallSlot<int32_t>(Event(), 7, static_cast<ITag*>(&tag), &valid), 0);
    ASSERT_EQ(valid, kTrue16);

    FakeCommand command(c.write);
    command.AddTag(&tag);
    FakeCommandList list;
    FakeTagMgr manager;
    ASSERT_EQ(
        CallSlot<int32_t>(Event(), 3, static_cast<ITag*>(&tag), static_cast<ICommand*>(&command),
                          static_cast<ICommandList*>(&list), static_cast<ITagMgr*>(&manager)),
        0);
    EXPECT_EQ(command.request(0), c.request);
    EXPECT_EQ(command.requestCount, 1);
    EXPECT_EQ(command.valid, true);
    EXPECT_EQ(command.timeout, 500);
    EXPECT_EQ(command.statusCommand, false);

    OwnedBstr reply(WideBytes(c.reply));
    Bool16 accepted = 0, refused = 0;
    EXPECT_EQ(CallSlot<int32_t>(Event(), 10, reply.Get(), static_cast<ICommand*>(&command),
                                &accepted, &refused, static_cast<void*>(nullptr)),
              0);
    EXPECT_EQ(accepted, kTrue16);
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(CallSlot<int32_t>(Event(), 11, reply.Get(), static_cast<ICommand*>(&command)), 0);
    ASSERT_EQ(tag.value.Value().vt, c.vt);
    if (c.vt == VT_BOOL) {
      EXPECT_EQ(tag.value.Value().boolVal, c.value ? kTrue16 : kFalse16);
    } else {
      EXPECT_EQ(tag.value.Value().lVal, c.value);
    }
    sink->ReleaseHostObjects();
  }
}

TEST_F(TagToValue, ReplyOfAnotherStationIsNotTaken) {
  FakeTag tag("FRE_OUTPUT0");
  Bool16 valid = 0;
  ASSERT_EQ(Event()->CheckTag(&tag, &valid), 0);
  FakeCommand command;
  command.AddTag(&tag);
  FakeCommandList list;
  ASSERT_EQ(Event()->SetupCommand(&tag, &command, &list, nullptr), 0);
  // Station 31's answer to the same instruction, late on the line.
  OwnedBstr reply(
      WideBytes("\x02"
                "1F"
                "1770"
                "\x03"
                "6E"
                "\r"));
  Bool16 accepted = 0, refused = 0;
  EXPECT_EQ(Event()->CheckReply(reply.Get(), &command, &accepted, &refused, nullptr), 0);
  EXPECT_EQ(accepted, 0);
  EXPECT_EQ(refused, 0);
}

}  // namespace
}  // namespace kv::test
