// The frames of the computer link end to end: the request the sink builds for a tag, the
// inverter's reply, the flags the reply check sets and what the decoder stores.
#include <gtest/gtest.h>

#include <optional>

#include "event/LinkFrame.h"
#include "model/ExtDefine.h"
#include "support/LinkFixture.h"

namespace kv::test {
namespace {

using Frames = LinkTest;

// One exchange: what the tag and command hold, the exact request, the reply, and the outcome. A
// request is 05, station and code as two hexadecimal digits each, "5", data, sum and CR. The sum
// is the low byte of the characters between 05 and itself: "016F5" adds up to 0x112, so "12" is
// sent.
struct FrameCase {
  const char* name;
  int32_t item;
  int32_t station;
  // Selects a part of the reply's data: for ALM, 0 is the high byte and 1 the low byte of "1020";
  // for STS it is the bit number, so "05" gives true, false, true for bits 0, 1 and 2.
  int32_t sub;
  // Empty makes the command a read. The number of digits sent depends on the item: 2 goes out as
  // "02" for POWER and as "0002" for MODE.
  std::optional<int32_t> write;  // the write value of a write command
  std::string request;
  // Data comes between 02 and 03, followed by a sum over station and data: "01" and "1770" add up
  // to 0x130, so "30" is right and "31" is wrong. 06 with the station and CR confirms a write; 15
  // refuses.
  std::string reply;
  // kUnwritten means that the check left the flag alone. Noise, a wrong sum or another station
  // touches neither flag, which is a different outcome from a refusal.
  Bool16 accepted;
  Bool16 refused;
  // For a confirmed write this is the value written, since the confirmation carries no data of its
  // own.
  std::optional<TagValue> decoded;  // none: the reply is not decoded
};

// One frame per line, as the bytes go on the line.
// clang-format off
const FrameCase kFrames[] = {
    {"read FRE_OUTPUT", ItemFreOutput, 1, 0, {}, "\x05" "01" "6F" "5" "12" "\r",
     "\x02" "01" "1770" "\x03" "30" "\r", kTrue16, kUnwritten, Number(6000)},
    {"read FRE_OUTPUT, wrong sum", ItemFreOutput, 1, 0, {}, "\x05" "01" "6F" "5" "12" "\r",
     "\x02" "01" "1770" "\x03" "31" "\r", kUnwritten, kUnwritten, std::nullopt},
    {"read FRE_OUTPUT, refused", ItemFreOutput, 1, 0, {}, "\x05" "01" "6F" "5" "12" "\r",
     "\x15" "01" "1" "\r", kUnwritten, kTrue16, std::nullopt},
    {"read ALM, first code", ItemAlm, 1, 0, {}, "\x05" "01" "74" "5" "01" "\r",
     "\x02" "01" "1020" "\x03" "24" "\r", kTrue16, kUnwritten, Number(0x10)},
    {"read ALM, second code", ItemAlm, 1, 1, {}, "\x05" "01" "74" "5" "01" "\r",
     "\x02" "01" "1020" "\x03" "24" "\r", kTrue16, kUnwritten, Number(0x20)},
    {"read ALM, station 0", ItemAlm, 0, 0, {}, "\x05" "00" "74" "5" "00" "\r",
     "\x02" "00" "B100" "\x03" "33" "\r", kTrue16, kUnwritten, Number(0xB1)},
    {"read STS bit 0", ItemSts, 1, 0, {}, "\x05" "01" "7A" "5" "0E" "\r",
     "\x02" "01" "05" "\x03" "C6" "\r", kTrue16, kUnwritten, Bit(true)},
    {"read STS bit 1", ItemSts, 1, 1, {}, "\x05" "01" "7A" "5" "0E" "\r",
     "\x02" "01" "05" "\x03" "C6" "\r", kTrue16, kUnwritten, Bit(false)},
    {"read STS bit 2", ItemSts, 1, 2, {}, "\x05" "01" "7A" "5" "0E" "\r",
     "\x02" "01" "05" "\x03" "C6" "\r", kTrue16, kUnwritten, Bit(true)},
    {"read STS, station 31", ItemSts, 31, 7, {}, "\x05" "1F" "7A" "5" "24" "\r",
     "\x02" "1F" "80" "\x03" "DF" "\r", kTrue16, kUnwritten, Bit(true)},
    {"write FRE_SET 5000", ItemFreSet, 1, 0, 5000, "\x05" "01" "EE" "5" "1388" "F4" "\r",
     "\x06" "01" "\r", kTrue16, kUnwritten, Number(5000)},
    {"write FRE_SET, framed reply with a wrong sum", ItemFreSet, 1, 0, 5000,
     "\x05" "01" "EE" "5" "1388" "F4" "\r", "\x02" "01" "1770" "\x03" "31" "\r", kUnwritten,
     kUnwritten, std::nullopt},
    {"write FRE_SET, answered STX 0 1 CR", ItemFreSet, 1, 0, 3000,
     "\x05" "01" "EE" "5" "0BB8" "0C" "\r", "\x02" "01" "\r", kUnwritten, kUnwritten,
     std::nullopt},
    {"write FRE_SET, a late read reply of its station", ItemFreSet, 1, 0, 5000,
     "\x05" "01" "EE" "5" "1388" "F4" "\r", "\x02" "01" "1770" "\x03" "30" "\r", kUnwritten,
     kUnwritten, std::nullopt},
    {"write FRE_SET, ACK of another station", ItemFreSet, 1, 0, 5000,
     "\x05" "01" "EE" "5" "1388" "F4" "\r", "\x06" "02" "\r", kUnwritten, kUnwritten,
     std::nullopt},
    {"write POWER, ACK without CR", ItemPower, 1, 0, 2, "\x05" "01" "FA" "5" "02" "7F" "\r",
     "\x06" "01", kUnwritten, kUnwritten, std::nullopt},
    {"write POWER, noise", ItemPower, 1, 0, 2, "\x05" "01" "FA" "5" "02" "7F" "\r", "01\r",
     kUnwritten, kUnwritten, std::nullopt},
    {"write POWER 2", ItemPower, 1, 0, 2, "\x05" "01" "FA" "5" "02" "7F" "\r", "\x06" "01" "\r",
     kTrue16, kUnwritten, Number(2)},
    {"write MODE 2", ItemMode, 1, 0, 2, "\x05" "01" "FB" "5" "0002" "E0" "\r", "\x06" "01" "\r",
     kTrue16, kUnwritten, Number(2)},
    {"write MODE, refused", ItemMode, 1, 0, 2, "\x05" "01" "FB" "5" "0002" "E0" "\r",
     "\x15" "01" "1" "\r", kUnwritten, kTrue16, std::nullopt},
};
// clang-format on

TEST_F(Frames, RequestReplyFlagsAndValues) {
  for (const FrameCase& c : kFrames) {
    SCOPED_TRACE(c.name);
    FakeTag tag;
    ReadyTag(tag, c.item, c.station, c.sub);
    // No row expects -99, so a decoder that stores nothing cannot pass by accident.
    SetVariant(tag.value, IntegerVariant(-99));
    if (c.write) SetVariant(tag.writeValue, IntegerVariant(*c.write));
    FakeCommand command(c.write.has_value());

    // Runs the whole path in order: command set-up builds the request, the reply is checked, and
    // the decoder stores the value.
    const Exchange exchange = Run(FromCommandSetUp, tag, command, Replying(c.reply));
    // Without a successful set-up there is no exchange, and the checks below would mean nothing.
    ASSERT_EQ(exchange.setup, 0);
    EXPECT_EQ(exchange.request, c.request);
    EXPECT_EQ(command.requestCount, 1);
    EXPECT_EQ(command.valid, true);

    // The check itself succeeds for bad and refused replies too; its verdict is in the two flags
    // alone.
    EXPECT_EQ(exchange.flags.result, 0);
    EXPECT_EQ(exchange.flags.accepted, c.accepted);
    EXPECT_EQ(exchange.flags.refused, c.refused);

    // Rows without a value end here: their reply was refused or not recognised, so no decoding is
    // expected.
    if (!c.decoded) continue;
    EXPECT_EQ(exchange.decoded, 0);
    EXPECT_EQ(exchange.value, c.decoded);
  }
}

// The data fields of replies: one to eight hexadecimal digits of either case, nothing else.
TEST(HexNumber, OneToEightDigitsOfEitherCase) {
  struct Case {
    const char* digits;
    // Unsigned, so that eight digits fit up to "FFFFFFFF". A ninth is refused even if the number
    // would still fit, and no value is kept apart from a real 0.
    std::optional<uint32_t> value;
  };
  // The single characters at the end are the neighbours of the digit ranges: / and : surround 0 to
  // 9, @ comes just before A, and ` and g surround a to f. Signs, spaces, $ and 0x are refused,
  // since a reply holds bare digits.
  const Case cases[] = {
      {"1770", 6000},
      {"ffff", 65535},
      {"FfFf", 65535},
      {"0", 0},
      {"0A", 10},
      {"FFFFFFFF", 0xFFFFFFFFU},
      {"00000001", 1},
      {"123456789", std::nullopt},
      {"", std::nullopt},
      {"12G4", std::nullopt},
      {" 12", std::nullopt},
      {"12 ", std::nullopt},
      {"+1", std::nullopt},
      {"-1", std::nullopt},
      {"$1", std::nullopt},
      {"0x1", std::nullopt},
      {"g", std::nullopt},
      {"@", std::nullopt},
      {"`", std::nullopt},
      {"/", std::nullopt},
      {":", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.digits);
    EXPECT_EQ(HexNumber(c.digits), c.value);
  }
}

}  // namespace
}  // namespace kv::test
