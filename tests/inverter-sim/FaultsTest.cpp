// Faults: their text form and how they spoil replies.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "stations/Faults.h"
#include "stations/Frame.h"

namespace invsim {
namespace {

using namespace std::string_literals;

// clang-format off
const std::string kReply = "\x02" "01" "1770" "\x03" "30" "\r";
// clang-format on

TEST(ParseFault, ReadsEveryKindAndFormatsItBack) {
  // arg is -1 for a fault without an argument, and for nak it holds the error character. times is
  // 0 when the fault has no limit.
  struct Case {
    const char* text;
    FaultKind kind;
    int arg;
    int times;
    const char* formatted;
  };
  // Formatting gives a settled form rather than the input: nak=a becomes nak=A, 0x10 becomes 16,
  // and garbage and trail print their default of 4. A plain "short" keeps -1, since its length
  // depends on the reply it cuts.
  const Case cases[] = {
      {"no-reply", FaultKind::kNoReply, -1, 0, "no-reply"},
      {"bad-sum", FaultKind::kBadSum, -1, 0, "bad-sum"},
      {"nak=C", FaultKind::kNak, 'C', 0, "nak=C"},
      {"nak=a", FaultKind::kNak, 'A', 0, "nak=A"},
      {"short", FaultKind::kShort, -1, 0, "short"},
      {"short=3", FaultKind::kShort, 3, 0, "short=3"},
      {"garbage", FaultKind::kGarbage, 4, 0, "garbage=4"},
      {"garbage=0x10", FaultKind::kGarbage, 16, 0, "garbage=16"},
      {"trail", FaultKind::kTrail, 4, 0, "trail=4"},
      {"trail=2*1", FaultKind::kTrail, 2, 1, "trail=2*1"},
      {"delay=200", FaultKind::kDelay, 200, 0, "delay=200"},
      {"no-reply*2", FaultKind::kNoReply, -1, 2, "no-reply*2"},
      {"delay=50*3", FaultKind::kDelay, 50, 3, "delay=50*3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Fault fault = ParseFault(c.text);
    EXPECT_EQ(fault.kind, c.kind);
    EXPECT_EQ(fault.arg, c.arg);
    EXPECT_EQ(fault.times, c.times);
    EXPECT_EQ(FormatFault(fault), c.formatted);
  }
}

TEST(ParseFault, RefusesWhatItCannotRead) {
  // The texts cover unknown kinds, missing, malformed or excessive arguments, an argument on a
  // kind that takes none, and bad counts. "*0" has to be refused because a times of 0 already
  // stands for a fault without limit.
  const char* const texts[] = {
      "",           "silence",   "nak",       "nak=",        "nak=CC",    "nak=G",
      "delay",      "delay=x",   "delay=-1",  "delay=60001", "short=300", "trail=257",
      "no-reply=1", "bad-sum*0", "no-reply*", "no-reply*x"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    EXPECT_THROW(ParseFault(text), std::invalid_argument);
  }
}

// clang-format off
TEST(FaultSet, SpoilsTheReply) {
  // reply is what the station would have sent and sent is what must reach the line. The delay is
  // returned beside the bytes and does not change them.
  struct Case {
    const char* name;
    std::vector<const char*> faults;
    std::string reply;
    std::string sent;
    int delay_ms;
  };
  // The plain reply has 11 bytes, so "short" alone keeps 11 / 2 = 5 of them. A wrong sum is the
  // digits in the reply plus one, wrapping at 256: the FF in the wrapping case is not the true sum
  // of 01FFF0, which is 63, yet 00 is expected. The combined case fixes the order: the NAK
  // replaces the reply, is cut to 2 bytes, and only then gets noise in front. Noise literals need
  // the s suffix because they contain a zero byte, where a plain C string would end.
  const Case cases[] = {
      {"none", {}, kReply, kReply, 0},
      {"no reply", {"no-reply"}, kReply, "", 0},
      {"wrong sum", {"bad-sum"}, kReply, "\x02" "01" "1770" "\x03" "31" "\r", 0},
      {"wrong sum wraps", {"bad-sum"}, "\x02" "01" "FFF0" "\x03" "FF" "\r",
       "\x02" "01" "FFF0" "\x03" "00" "\r", 0},
      {"no sum in an ACK", {"bad-sum"}, "\x06" "01" "\r", "\x06" "01" "\r", 0},
      {"NAK instead", {"nak=C"}, kReply, "\x15" "01" "C" "\r", 0},
      {"NAK instead of ACK", {"nak=A"}, "\x06" "01" "\r", "\x15" "01" "A" "\r", 0},
      {"cut to half", {"short"}, kReply, "\x02" "01" "17", 0},
      {"cut to 9", {"short=9"}, kReply, "\x02" "01" "1770" "\x03" "3", 0},
      {"cut always drops the CR", {"short=50"}, kReply, "\x02" "01" "1770" "\x03" "30", 0},
      {"noise first", {"garbage"}, kReply, "\xFF\x7E\x00\xA5"s + kReply, 0},
      {"6 bytes of noise", {"garbage=6"}, kReply, "\xFF\x7E\x00\xA5\xFF\x7E"s + kReply, 0},
      {"noise after", {"trail=2"}, kReply, kReply + "\xFF\x7E"s, 0},
      {"noise on both sides", {"garbage=1", "trail=1"}, kReply, "\xFF"s + kReply + "\xFF"s, 0},
      {"later", {"delay=200"}, kReply, kReply, 200},
      {"combined", {"nak=3", "short=2", "garbage=1", "delay=5"}, kReply, "\xFF" "\x15" "0", 5},
      {"silent wins", {"no-reply", "garbage"}, kReply, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new set for each case keeps the faults of one row from spoiling the next.
    FaultSet set;
    for (const char* fault : c.faults) set.Add(ParseFault(fault));
    const SpoiltReply spoilt = set.Apply(c.reply, 1);
    // Both sides go through Printable so that a failure shows readable names instead of raw
    // control bytes.
    EXPECT_EQ(Printable(spoilt.bytes), Printable(c.sent));
    EXPECT_EQ(spoilt.delay, std::chrono::milliseconds(c.delay_ms));
  }
}
// clang-format on

// clang-format off
TEST(FaultSet, KnowsWhereTheReplyEnds) {
  // end is whatever follows the sum check. Apply has to be told, because the sum digits and the
  // cut are counted from there and not from the last byte.
  struct Case {
    const char* name;
    const char* fault;
    std::string end;
    std::string sent;
  };
  // A cut to 50 is longer than the reply, yet something must still be lost. With no end characters
  // that is the last sum digit, leaving 9 of 10 bytes; with CR LF both go and the 10 bytes before
  // them stay.
  const Case cases[] = {
      {"wrong sum, no CR", "bad-sum", "", "\x02" "01" "1770" "\x03" "31"},
      {"wrong sum, CR LF", "bad-sum", "\r\n", "\x02" "01" "1770" "\x03" "31" "\r\n"},
      {"cut, no CR: the sum is cut", "short=50", "", "\x02" "01" "1770" "\x03" "3"},
      {"cut, CR LF: neither goes", "short=50", "\r\n", "\x02" "01" "1770" "\x03" "30"},
      {"NAK, CR LF", "nak=C", "\r\n", "\x15" "01" "C" "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FaultSet set;
    set.Add(ParseFault(c.fault));
    const std::string reply = "\x02" "01" "1770" "\x03" "30" + c.end;
    EXPECT_EQ(Printable(set.Apply(reply, 1, c.end).bytes), Printable(c.sent));
  }
}
// clang-format on

TEST(FaultSet, LimitedFaultsRunOut) {
  FaultSet set;
  // Each Apply uses up one count: *2 becomes *1, and after the second use the fault leaves the
  // set. The delay has no count, so it is still there after the third.
  set.Add(ParseFault("no-reply*2"));
  set.Add(ParseFault("delay=10"));
  EXPECT_EQ(set.Describe(), "no-reply*2,delay=10");
  EXPECT_EQ(set.Apply(kReply, 1).bytes, "");
  EXPECT_EQ(set.Describe(), "no-reply*1,delay=10");
  EXPECT_EQ(set.Apply(kReply, 1).bytes, "");
  EXPECT_EQ(set.Describe(), "delay=10");
  EXPECT_EQ(set.Apply(kReply, 1).bytes, kReply);
  EXPECT_EQ(set.Describe(), "delay=10");
}

TEST(FaultSet, OneFaultOfEachKind) {
  FaultSet set;
  set.Add(ParseFault("nak=C"));
  // A second fault of the same kind replaces the first instead of joining it, so a station never
  // has two NAK codes to choose from.
  set.Add(ParseFault("nak=2"));
  EXPECT_EQ(set.Describe(), "nak=2");
  set.Clear();
  EXPECT_TRUE(set.empty());
  // An empty set is described as "none", the word that also ends the station lines of the status
  // command.
  EXPECT_EQ(set.Describe(), "none");
}

}  // namespace
}  // namespace invsim
