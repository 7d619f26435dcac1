// Reply decoding: the field each item takes, the fallback of numbers that are not hexadecimal,
// status bits, replies of any length, and the acknowledgement of writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "model/ExtDefine.h"
#include "support/LinkFixture.h"

namespace kv::test {
namespace {

using Decoding = LinkTest;

// clang-format off
const std::string kData1770 = "\x02" "01" "1770" "\x03" "30" "\r";
// Holds no data field, so a test that gets a value after this reply got it from the write value
// and not from the reply.
const std::string kAck = "\x06" "01" "\r";
// Data starts at index 3, right after these characters. Cases append short data to it with no ETX,
// sum or CR, to see what the decoder does at the end of the text.
const std::string kReplyHead = "\x02" "01";  // STX and station 1
// clang-format on

// A read reply from station 1 around `data`; the decoder does not look at the sum.
std::string ReplyWith(const std::string& data) {
  // The sum digits are fixed at 00 and so seldom match the data. Tests that also run CheckReply
  // need a reply with a real sum instead.
  return kReplyHead + data + "\x03" + "00" + "\r";
}

// Equals what IntegerVariant(-99) stores. No hexadecimal field of a reply can give a negative
// number, so finding -99 afterwards means the tag was not written.
constexpr TagValue kUntouched{VT_I4, -99};

// One command serving a tag of every item; each takes its own field of one reply.
TEST_F(Decoding, EveryItemKindFromOneReply) {
  struct Case {
    const char* name;
    int32_t item;
    // Chooses the part of the data: for ALM the pair of digits, 0 giving 17 and 1 giving 70 out of
    // 1770; for STS the bit of the first pair, bit 0 being the lowest.
    int32_t sub;
    TagValue expected;
  };
  const Case cases[] = {
      {"MODE", ItemMode, 0, Number(0x1770)},
      {"FRE_OUTPUT", ItemFreOutput, 0, Number(0x1770)},
      {"CUR_OUTPUT", ItemCurOutput, 0, Number(0x1770)},
      {"VOL_OUTPUT", ItemVolOutput, 0, Number(0x1770)},
      {"FRE_SET", ItemFreSet, 0, Number(0x1770)},
      {"ALM first", ItemAlm, 0, Number(0x17)},
      {"ALM second", ItemAlm, 1, Number(0x70)},
      {"POWER", ItemPower, 0, kUntouched},
      {"STS0", ItemSts, 0, Bit(true)},  // 0x17 = 0001 0111
      {"STS1", ItemSts, 1, Bit(true)},
      {"STS2", ItemSts, 2, Bit(true)},
      {"STS3", ItemSts, 3, Bit(false)},
      {"STS4", ItemSts, 4, Bit(true)},
      {"STS5", ItemSts, 5, Bit(false)},
      {"STS6", ItemSts, 6, Bit(false)},
      {"STS7", ItemSts, 7, Bit(false)},
      {"no item", kNoItem, 0, kUntouched},
  };
  // Sized once and never grown, because the command keeps the address of each element.
  std::vector<FakeTag> tags(std::size(cases));
  FakeCommand command;
  for (size_t i = 0; i < tags.size(); ++i) {
    ReadyTag(tags[i], cases[i].item, 1, cases[i].sub);
    SetVariant(tags[i].value, IntegerVariant(-99));
    command.AddTag(&tags[i]);
  }
  // One call serves all the tags. POWER and the tag without an item have no field to read, yet
  // they do not make the decoding fail.
  ASSERT_EQ(DecodeReply(kData1770, &command), 0);
  for (size_t i = 0; i < tags.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(ValueOf(tags[i].value.Value()), cases[i].expected);
  }
  // Index 7 is the POWER row, so this number must follow if rows are added or moved before it.
  // Counting the calls also catches a write that puts the old value back, which the comparison
  // above cannot see.
  EXPECT_EQ(std::count(tags[7].calls.begin(), tags[7].calls.end(), "SetValue"), 0);
}

// Tags set up one after the other for the same read end up on the first command, which
// decodes each of them from its one reply.
TEST_F(Decoding, MergedTagsShareOneReply) {
  struct Case {
    const char* name;
    int32_t item;
    // One tag and one command are made for each entry, and expected runs parallel to it.
    std::vector<int32_t> subs;
    std::string reply;
    std::vector<TagValue> expected;
  };
  // clang-format off
  const Case cases[] = {
      {"ALM", ItemAlm, {0, 1}, "\x02" "01" "1020" "\x03" "24" "\r", {Number(16), Number(32)}},
      {"STS", ItemSts, {0, 1, 2}, "\x02" "01" "05" "\x03" "C6" "\r",
       {Bit(true), Bit(false), Bit(true)}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both vectors get their full size here, since the list and the commands keep addresses of
    // elements. The tags come first so that they outlive the commands that refer to them.
    std::vector<FakeTag> tags(c.subs.size());
    std::vector<FakeCommand> commands(c.subs.size());
    FakeCommandList list;
    for (size_t i = 0; i < tags.size(); ++i) {
      // Item and station are the same for all, and the sub index is not part of the read frame, so
      // every command builds the same request.
      ReadyTag(tags[i], c.item, 1, c.subs[i]);
      commands[i].AddTag(&tags[i]);
      ASSERT_EQ(SetupCommand(tags[i], commands[i], list), 0);
      // Only the first command is listed, and only after its own set-up. The later ones find it
      // there and hand it their tags.
      if (i == 0) list.commands.push_back(&commands[0]);
    }
    // The first command's own tag plus one for each merged command: two for ALM, three for STS.
    // This is an ASSERT because the decoding below relies on all of them being there.
    ASSERT_EQ(commands[0].tags.size(), tags.size());
    for (size_t i = 1; i < commands.size(); ++i) EXPECT_EQ(commands[i].valid, false);

    // These replies carry true sums, so the check accepts them before they are decoded. Data 1020
    // splits into 0x10 = 16 and 0x20 = 32; status 05 is 0000 0101, so bits 0 and 2 are set and bit
    // 1 is not.
    const ReplyFlags flags = CheckReply(c.reply, &commands[0]);
    EXPECT_EQ(flags.accepted, kTrue16);
    ASSERT_EQ(DecodeReply(c.reply, &commands[0]), 0);
    for (size_t i = 0; i < tags.size(); ++i) {
      SCOPED_TRACE(c.subs[i]);
      EXPECT_EQ(ValueOf(tags[i].value.Value()), c.expected[i]);
    }
  }
}

TEST_F(Decoding, HexadecimalDataOrTheRoundedCurrentValue) {
  struct Case {
    const char* name;
    int32_t item;
    int32_t sub;
    std::string data;
    // The tag's value before decoding. It shows in the result only when the field cannot be read.
    double current;
    int32_t expected;
  };
  const Case cases[] = {
      {"FFFF", ItemFreOutput, 0, "FFFF", 1, 65535},
      {"lower case", ItemFreOutput, 0, "ffff", 1, 65535},
      {"mixed case", ItemCurOutput, 0, "00aB", 1, 0xAB},
      {"12G4, 12.5", ItemFreOutput, 0, "12G4", 12.5, 12},
      {"12G4, 13.5", ItemFreOutput, 0, "12G4", 13.5, 14},
      {"12G4, -2.5", ItemVolOutput, 0, "12G4", -2.5, -2},
      {"leading blank", ItemMode, 0, " 123", 7, 7},
      {"sign", ItemMode, 0, "+123", 7, 7},
      {"minus", ItemMode, 0, "-001", 7, 7},
      {"ALM first not hexadecimal", ItemAlm, 0, "1G20", 7.5, 8},
      {"ALM second still read", ItemAlm, 1, "1G20", 7.5, 0x20},
      {"ALM second not hexadecimal", ItemAlm, 1, "10 2", 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeTag tag;
    ReadyTag(tag, c.item, 1, c.sub);
    SetVariant(tag.value, RealVariant(c.current));
    FakeCommand command;
    command.AddTag(&tag);
    ASSERT_EQ(DecodeReply(ReplyWith(c.data), &command), 0);
    EXPECT_EQ(ValueOf(tag.value.Value()), Number(c.expected));
    // The value is set exactly once on either path. The fallback is written too, so a real 12.5
    // turns into the integer 12.
    EXPECT_EQ(std::count(tag.calls.begin(), tag.calls.end(), "SetValue"), 1);
  }
}

// A fallback that does not convert to a 32-bit integer fails the decoding.
TEST_F(Decoding, FallbackThatDoesNotConvertFails) {
  struct Case {
    const char* name;
    // The tag's value before decoding. 3e9 is a whole number but lies above 2147483647, the
    // largest 32-bit integer.
    Variant current;
  };
  Case cases[] = {
      {"not a number", RealVariant(std::numeric_limits<double>::quiet_NaN())},
      {"infinity", RealVariant(std::numeric_limits<double>::infinity())},
      {"1e300", RealVariant(1e300)},
      {"3e9", RealVariant(3e9)},
      {"text", TextValue("fast")},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeTag tag;
    ReadyTag(tag, ItemFreOutput, 1);
    SetVariant(tag.value, c.current);
    FakeCommand command;
    command.AddTag(&tag);
    // The G makes the field unreadable, which is what sends the decoder to the current value.
    EXPECT_EQ(DecodeReply(ReplyWith("12G4"), &command), 1);
    EXPECT_EQ(std::count(tag.calls.begin(), tag.calls.end(), "SetValue"), 0);
  }
}

// A status byte that is not hexadecimal ends the decoding; tags before it keep their values.
TEST_F(Decoding, StatusByteNotHexadecimalFails) {
  // Unlike a number, a status byte has no fallback. From 0G12 the ALM tags take the second pair,
  // 12, and the STS tag takes 0G, which fails.
  FakeTag before, status, after;
  ReadyTag(before, ItemAlm, 1, 1);
  ReadyTag(status, ItemSts, 1, 0);
  ReadyTag(after, ItemAlm, 1, 1);
  for (FakeTag* tag : {&before, &status, &after}) SetVariant(tag->value, IntegerVariant(-99));
  FakeCommand command;
  // The order of adding is the order of decoding, and the expectations below depend on it.
  for (FakeTag* tag : {&before, &status, &after}) command.AddTag(tag);
  EXPECT_EQ(DecodeReply(ReplyWith("0G12"), &command), 1);
  EXPECT_EQ(ValueOf(before.value.Value()), Number(0x12));
  EXPECT_EQ(ValueOf(status.value.Value()), kUntouched);
  // This tag would have got 0x12 like the first one, so the old value shows that decoding stopped
  // at the status tag.
  EXPECT_EQ(ValueOf(after.value.Value()), kUntouched);
}

TEST_F(Decoding, StatusBitOutsideTheByteFails) {
  // Valid bits are 0 to 7. The values 32 and the minimum matter because shifting a 32-bit number
  // by them is undefined in C++, so the range must be checked before any shift.
  for (const int32_t bit : {-1, 8, 32, std::numeric_limits<int32_t>::min()}) {
    SCOPED_TRACE(bit);
    FakeTag tag;
    ReadyTag(tag, ItemSts, 1, bit);
    FakeCommand command;
    command.AddTag(&tag);
    // FF is a readable byte with all bits set, so only the bit number can cause the failure.
    EXPECT_EQ(DecodeReply(ReplyWith("FF"), &command), 1);
  }
}

// Fields are taken from what the reply holds, never from beyond it.
TEST_F(Decoding, RepliesOfAnyLength) {
  struct Case {
    const char* name;
    std::string reply;
    int32_t item;
    // An ALM pair starts at index 3 + 2 * sub. With -2 that is -1, before the reply; with the
    // largest or smallest 32-bit value the sum does not fit 32 bits, and the field must still
    // count as missing.
    int32_t sub;
    int32_t result;
    TagValue expected;
  };
  const Case cases[] = {
      {"two data digits", kReplyHead + "17", ItemFreOutput, 0, 0, Number(0x17)},
      {"no data", kReplyHead, ItemFreOutput, 0, 0, Number(4)},
      {"empty", "", ItemFreOutput, 0, 0, Number(4)},
      {"empty, ALM", "", ItemAlm, 1, 0, Number(4)},
      {"ALM second missing", kReplyHead + "17", ItemAlm, 1, 0, Number(4)},
      {"ALM second cut", kReplyHead + "177", ItemAlm, 1, 0, Number(7)},
      {"ALM before the reply", kData1770, ItemAlm, -2, 0, Number(4)},
      {"ALM far beyond", kData1770, ItemAlm, 1000000, 0, Number(4)},
      {"ALM at the limit", kData1770, ItemAlm, std::numeric_limits<int32_t>::max(), 0, Number(4)},
      {"ALM below the limit", kData1770, ItemAlm, std::numeric_limits<int32_t>::min(), 0,
       Number(4)},
      {"STS one digit", kReplyHead + "5", ItemSts, 0, 0, Bit(true)},
      {"STS empty", "", ItemSts, 0, 1, Number(4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeTag tag;
    ReadyTag(tag, c.item, 1, c.sub);
    // Doubles as the fallback: a field with no digits left gives 4. A field cut short is read from
    // what remains, so 177 gives 7 for the second ALM pair. An empty status byte fails instead and
    // leaves the 4 in place.
    SetVariant(tag.value, IntegerVariant(4));
    FakeCommand command;
    command.AddTag(&tag);
    EXPECT_EQ(DecodeReply(c.reply, &command), c.result);
    EXPECT_EQ(ValueOf(tag.value.Value()), c.expected);
  }
}

// The last reply to a write confirms the written value, whatever the reply holds.
TEST_F(Decoding, WriteAcknowledgement) {
  struct Case {
    const char* name;
    int32_t item;
    int32_t count;
    // The reply is the last one when index is count - 1. Index 0 of 2 is not, so that row decodes
    // 1770 as for a read.
    int32_t index;
    std::string reply;
    TagValue expected;
  };
  const Case cases[] = {
      {"only request", ItemMode, 1, 0, kAck, {VT_R8, 125}},
      {"reply not looked at", ItemMode, 1, 0, "garbage", {VT_R8, 125}},
      {"empty reply", ItemPower, 1, 0, "", {VT_R8, 125}},
      {"POWER from a framed reply", ItemPower, 1, 0, kData1770, {VT_R8, 125}},
      {"last of two", ItemFreSet, 2, 1, kData1770, {VT_R8, 125}},
      {"first of two: a read reply", ItemFreSet, 2, 0, kData1770, Number(0x1770)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeTag tag;
    ReadyTag(tag, c.item, 1);
    // Differs from both the written value and 0x1770, so each outcome can be told apart. The
    // written 12.5 appears as 125 in the expected column.
    SetVariant(tag.value, IntegerVariant(3));
    SetVariant(tag.writeValue, RealVariant(12.5));
    FakeCommand command(true);
    command.AddTag(&tag);
    command.requestCount = c.count;
    command.requestIndex = c.index;
    EXPECT_EQ(DecodeReply(c.reply, &command), 0);
    EXPECT_EQ(ValueOf(tag.value.Value()), c.expected);
  }
}

// After the sink built the request, its one reply is the last one.
TEST_F(Decoding, WriteAcknowledgementAfterTheSinkBuiltTheRequest) {
  FakeTag tag;
  ReadyTag(tag, ItemFreSet, 1);
  SetVariant(tag.writeValue, IntegerVariant(5000));
  FakeCommand command(true);
  // A stale count that the set-up must replace with 1. If it stayed at 4, the reply would not
  // count as the last and 5000 would not be confirmed.
  command.requestCount = 4;
  command.AddTag(&tag);
  FakeCommandList list;
  ASSERT_EQ(SetupCommand(tag, command, list), 0);
  ASSERT_EQ(DecodeReply(kAck, &command), 0);
  EXPECT_EQ(ValueOf(tag.value.Value()), Number(5000));
}

// A read without tags has nothing to decode and succeeds. The last reply to a write needs a tag
// whose value it confirms, so without one the decoding fails.
TEST_F(Decoding, CommandWithoutTagsOrWithoutATagToConfirm) {
  FakeCommand read;
  EXPECT_EQ(DecodeReply(kData1770, &read), 0);
  FakeCommand write(true);
  write.requestCount = 1;
  EXPECT_EQ(DecodeReply(kData1770, &write), 1);
}

}  // namespace
}  // namespace kv::test
