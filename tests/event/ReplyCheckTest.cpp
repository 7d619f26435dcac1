// Reply checks: which replies are refused, accepted or left to the kernel (neither flag).
#include <gtest/gtest.h>

#include "model/ExtDefine.h"
#include "support/LinkFixture.h"

namespace kv::test {
namespace {

using ReplyChecks = LinkTest;

// Expectation for a flag the check must write as true.
constexpr Bool16 kSet = kTrue16;
// Expectation for a flag cell that still holds its value from before the call. It differs from
// kFalse16, which FailureClearsAccepted expects, so a check that writes false where it should
// write nothing fails here.
constexpr Bool16 kNone = kUnwritten;

// The first reply of the examples, from station 1: FRE_OUTPUT 6000.
// clang-format off
const std::string kGood = "\x02" "01" "1770" "\x03" "30" "\r";
// Carries no sum: the station's two digits are followed directly by CR.
const std::string kAck = "\x06" "01" "\r";
// clang-format on

struct CheckCase {
  // Printed through SCOPED_TRACE, so that a failing row can be told from the others.
  const char* name;
  int32_t item;
  int32_t station;
  // Makes the command a write. The same bytes can then get another answer: ACK, 01, CR is accepted
  // for a write of MODE and left undecided for a read of it.
  bool write;
  // A std::string and not a C string, because one row starts with a NUL byte.
  std::string reply;
  // At most one of the two expected flags is kSet in a row; with neither set, the reply is left to
  // the kernel.
  Bool16 accepted;
  Bool16 refused;
};

// clang-format off
const CheckCase kChecks[] = {
    {"good", ItemFreOutput, 1, false, kGood, kSet, kNone},
    {"empty", ItemFreOutput, 1, false, "", kNone, kNone},
    {"empty, write", ItemMode, 1, true, "", kNone, kNone},
    {"NAK alone", ItemFreOutput, 1, false, "\x15", kNone, kSet},
    {"NAK before a good reply", ItemFreOutput, 1, false, "\x15" + kGood, kNone, kSet},
    {"NAK inside STX and CR", ItemFreOutput, 1, false, "\x02" "01" "17" "\x15" "\x03" "30" "\r", kNone, kSet},
    {"NAK to a write", ItemMode, 1, true, "\x15" "01" "1" "\r", kNone, kSet},
    {"NAK with ACK", ItemMode, 1, true, "\x15" "\x06" "01" "\r", kNone, kSet},
    {"STX without CR", ItemFreOutput, 1, false, "\x02" "01" "1770" "\x03" "30", kNone, kNone},
    {"CR without STX", ItemFreOutput, 1, false, "*" "01" "1770" "\x03" "30" "\r", kNone, kNone},
    {"STX and CR alone", ItemFreOutput, 1, false, "\x02" "\r", kNone, kNone},
    {"wrong sum", ItemFreOutput, 1, false, "\x02" "01" "1770" "\x03" "31" "\r", kNone, kNone},
    {"framed reply with a wrong sum to a write", ItemFreSet, 1, true, "\x02" "01" "1770" "\x03" "31" "\r", kNone, kNone},
    {"good read reply of its station to a write", ItemFreSet, 1, true, kGood, kNone, kNone},
    {"STX 0 1 CR to a write", ItemFreSet, 1, true, "\x02" "01" "\r", kNone, kNone},
    {"STX before ACK", ItemFreSet, 1, true, "\x02" "\x06" "01" "\r", kNone, kNone},
    {"ACK with more after the station", ItemMode, 1, true, "\x06" "011" "\r", kNone, kNone},
    {"noise before ACK", ItemMode, 1, true, "*" "\x06" "01" "\r", kSet, kNone},
    {"trailing line feed", ItemFreOutput, 1, false, kGood + "\n", kNone, kNone},
    {"leading noise", ItemFreOutput, 1, false, std::string(1, '\0') + kGood, kNone, kNone},
    {"sum digits in lower case", ItemSts, 1, false, "\x02" "01" "05" "\x03" "c6" "\r", kSet, kNone},
    {"another station", ItemFreOutput, 1, false, "\x02" "02" "1770" "\x03" "31" "\r", kNone, kNone},
    {"station 31", ItemFreOutput, 31, false, "\x02" "1F" "1770" "\x03" "46" "\r", kSet, kNone},
    {"station 31 in lower case", ItemFreOutput, 31, false, "\x02" "1f" "1770" "\x03" "66" "\r", kSet, kNone},
    {"STS reply to FRE_OUTPUT", ItemFreOutput, 1, false, "\x02" "01" "05" "\x03" "C6" "\r", kNone, kNone},
    {"FRE_OUTPUT reply to STS", ItemSts, 1, false, kGood, kNone, kNone},
    {"framed reply to a write from another station", ItemMode, 1, true, "\x02" "02" "1770" "\x03" "31" "\r", kNone, kNone},
    {"ACK", ItemMode, 1, true, "\x06" "01" "\r", kSet, kNone},
    {"ACK from station 31 in lower case", ItemPower, 31, true, "\x06" "1f" "\r", kSet, kNone},
    {"ACK from another station", ItemMode, 1, true, "\x06" "02" "\r", kNone, kNone},
    {"ACK without CR", ItemMode, 1, true, "\x06" "01", kNone, kNone},
    {"ACK and a line feed", ItemMode, 1, true, "\x06" "01" "\r" "\n", kNone, kNone},
    {"ACK cut short", ItemMode, 1, true, "\x06" "\r", kNone, kNone},
    {"ACK alone", ItemMode, 1, true, "\x06", kNone, kNone},
    {"ACK to a read", ItemMode, 1, false, "\x06" "01" "\r", kNone, kNone},
    {"CR alone, write", ItemMode, 1, true, "\r", kNone, kNone},
};
// clang-format on

TEST_F(ReplyChecks, Flags) {
  // Rows with a sum add up the characters between STX and ETX and keep the low byte. For station
  // 01 and data 1770 that is 0x61 + 0xCF = 0x130, so the digits are 30. Lower-case station digits
  // change the sum: 1F gives 46 and 1f gives 66.
  for (const CheckCase& c : kChecks) {
    SCOPED_TRACE(c.name);
    // Tag and command are new for each row, so no flag or value carries over. The tag is declared
    // first because the command keeps a reference to it and must be destroyed before it.
    FakeTag tag;
    ReadyTag(tag, c.item, c.station);
    FakeCommand command(c.write);
    command.AddTag(&tag);
    const ReplyFlags flags = CheckReply(c.reply, &command);
    // The call answers 0 even for a refused reply; the verdict travels in the flags alone.
    EXPECT_EQ(flags.result, 0);
    EXPECT_EQ(flags.accepted, c.accepted);
    EXPECT_EQ(flags.refused, c.refused);
  }
}

// The real inverter's acknowledgement of a write: ACK, station 01, CR.
TEST_F(ReplyChecks, WriteAcknowledgementOfARealInverter) {
  FakeTag tag;
  ReadyTag(tag, ItemFreSet, 1);
  FakeCommand command(true);
  command.AddTag(&tag);
  // Spelled as byte values, these are the same four bytes as kAck, here checked against a write of
  // FRE_SET.
  const ReplyFlags flags = CheckReply(std::string{0x06, 0x30, 0x31, 0x0D}, &command);
  EXPECT_EQ(flags.accepted, kTrue16);
  EXPECT_EQ(flags.refused, kUnwritten);
}

// A check that cannot finish clears the accepted flag and still answers success.
TEST_F(ReplyChecks, FailureClearsAccepted) {
  struct Case {
    const char* name;
    bool write;
    std::string reply;
  };
  // Both replies are accepted in the Flags test when the command has a tag of station 1, so the
  // missing tag alone makes the difference here.
  const Case cases[] = {{"read", false, kGood}, {"ACK", true, kAck}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeCommand command(c.write);  // no tag: no station to compare
    const ReplyFlags flags = CheckReply(c.reply, &command);
    EXPECT_EQ(flags.result, 0);
    // False and not unwritten: this is how a failed check differs from an undecided one, which
    // leaves both cells alone.
    EXPECT_EQ(flags.accepted, kFalse16);
    EXPECT_EQ(flags.refused, kUnwritten);
  }
}

// The three trailing arguments may be null, and the check must then run to its end without writing
// through them.
TEST_F(ReplyChecks, MissingFlagCellsAreTolerated) {
  FakeTag tag;
  ReadyTag(tag, ItemFreOutput, 1);
  FakeCommand command;
  command.AddTag(&tag);
  // Owns the string for both calls below; Get only lends it.
  OwnedBstr reply(WideBytes(kGood));
  // The same check is reached in two ways: through the event interface it answers 0 for success,
  // and called directly on the sink it answers true.
  EXPECT_EQ(Event()->CheckReply(reply.Get(), &command, nullptr, nullptr, nullptr), 0);
  EXPECT_TRUE(sink->CheckReply(reply.Get(), &command, nullptr, nullptr, nullptr));
}

}  // namespace
}  // namespace kv::test
