// From the tag's address to its value: the tag check, the command set-up with its frame, and
// the inverter's reply checked and decoded, all through the slots the kernel calls.
#include <gtest/gtest.h>

#include <optional>

#include "support/BlockFixture.h"
#include "support/LinkFixture.h"

namespace kv::test {
namespace {

class TagToValue : public LinkTest {
 protected:
  TagToValue() {
    UseEntry(Block(), 0, DeviceTypeA500, "1");  // the default device: lowest station
    UseEntry(Block(), 3, DeviceTypeF500, "31");
  }
};

// clang-format off
struct Case {
  const char* address;
  std::optional<int32_t> write;  // the write value of a write command
  std::string request;
  std::string reply;
  TagValue value;
};

const Case kCases[] = {
  {"FRE_OUTPUT0", {}, "\x05" "01" "6F" "5" "12" "\r",
   "\x02" "01" "1770" "\x03" "30" "\r", Number(6000)},
  {"cur_output0", {}, "\x05" "01" "70" "5" "FD" "\r",
   "\x02" "01" "0123" "\x03" "27" "\r", Number(0x123)},
  {"ALM1", {}, "\x05" "01" "74" "5" "01" "\r",
   "\x02" "01" "1020" "\x03" "24" "\r", Number(0x20)},
  {"sts3:1", {}, "\x05" "1F" "7A" "5" "24" "\r",
   "\x02" "1F" "05" "\x03" "DC" "\r", Bit(false)},
  {"STS3:2", {}, "\x05" "1F" "7A" "5" "24" "\r",
   "\x02" "1F" "05" "\x03" "DC" "\r", Bit(true)},
  {"FRE_SET0", 5000, "\x05" "01" "EE" "5" "1388" "F4" "\r",
   "\x06" "01" "\r", Number(5000)},
  {"POWER0:0", 2, "\x05" "01" "FA" "5" "02" "7F" "\r",
   "\x06" "01" "\r", Number(2)},
  {"MODE0", 2, "\x05" "01" "FB" "5" "0002" "E0" "\r",
   "\x06" "01" "\r", Number(2)},
};
// clang-format on

TEST_F(TagToValue, CheckedTagGetsItsFrameAndReplyDecodesIntoItsValue) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.address);
    FakeTag tag(c.address);
    SetVariant(tag.writeValue, IntegerVariant(c.write.value_or(0)));
    FakeCommand command(c.write.has_value());

    const Exchange exchange = Run(FromTagCheck, tag, command, Replying(c.reply));
    ASSERT_EQ(exchange.checked.result, 0);
    ASSERT_EQ(exchange.checked.valid, kTrue16);
    ASSERT_EQ(exchange.setup, 0);
    EXPECT_EQ(exchange.request, c.request);
    EXPECT_EQ(command.requestCount, 1);
    EXPECT_EQ(command.valid, true);
    EXPECT_EQ(command.timeout, 500);
    EXPECT_EQ(command.statusCommand, false);

    EXPECT_EQ(exchange.flags.result, 0);
    EXPECT_EQ(exchange.flags.accepted, kTrue16);
    EXPECT_EQ(exchange.flags.refused, kUnwritten);
    EXPECT_EQ(exchange.decoded, 0);
    EXPECT_EQ(exchange.value, c.value);
  }
}

TEST_F(TagToValue, ReplyOfAnotherStationIsNotTaken) {
  FakeTag tag("FRE_OUTPUT0");
  FakeCommand command;
  // Station 31's answer to the same instruction, late on the line, with its own right sum:
  // only the station tells it apart.
  // clang-format off
  const Exchange exchange = Run(FromTagCheck, tag, command,
                                Replying("\x02" "1F" "1770" "\x03" "46" "\r"));
  // clang-format on
  ASSERT_EQ(exchange.checked.result, 0);
  ASSERT_EQ(exchange.setup, 0);
  EXPECT_EQ(exchange.flags.result, 0);
  EXPECT_EQ(exchange.flags.accepted, kUnwritten);
  EXPECT_EQ(exchange.flags.refused, kUnwritten);
  EXPECT_EQ(exchange.decoded, kNotRun);
}

}  // namespace
}  // namespace kv::test
