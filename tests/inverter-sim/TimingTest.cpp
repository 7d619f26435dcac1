// The inverters' timing on the line: the data check time after the waiting time, and the
// receive time-out that answers a request left incomplete.
#include <gtest/gtest.h>

#include <string>

#include "common/Hex.h"
#include "stations/Bus.h"
#include "stations/Frame.h"
#include "stations/Settings.h"

namespace invsim {
namespace {

using std::chrono::milliseconds;

// ENQ, the body, its sum check.
std::string Framed(const std::string& body) {
  // No CR is added, so the bus has to recognise the end of a request by its length and sum check.
  return kEnq + body + SumCheck(body);
}

// With 9999 in Pr.123 each request brings its own waiting digit, in steps of 10 ms. Another value
// is the waiting time in milliseconds, and the requests then leave the digit out.
Settings Station1(const char* waiting = "9999") {
  Settings settings = ProfileSettings(Profile::kDriver, Series::kA500, 1);
  SetParameter(settings, 123, waiting);
  return settings;
}

TEST(CheckTime, FollowsTheWaitingTimeByWhatTheRequestAsks) {
  struct Case {
    const char* name;
    bool check;
    const char* waiting;  // Pr.123
    std::string request;
    milliseconds delay;
  };
  // The delay is the waiting time plus the check time: 12 ms as a rule, 30 ms for the frequency in
  // EEPROM and for parameters, reading as well as writing. Digit 5 gives 50 + 12 = 62 or 50 + 30 =
  // 80; Pr.123 = 20 gives 20 + 12 = 32. A request refused for its sum check takes the 12 ms too.
  const Case cases[] = {
      {"monitor read, check times off", false, "9999", Framed("016F5"), milliseconds(50)},
      {"monitor read", true, "9999", Framed("016F5"), milliseconds(62)},
      {"status monitor, digit 0", true, "9999", Framed("017A0"), milliseconds(12)},
      {"alarm history", true, "9999", Framed("01745"), milliseconds(62)},
      {"operation mode write", true, "9999", Framed("01FB50000"), milliseconds(62)},
      {"run command", true, "9999", Framed("01FA502"), milliseconds(62)},
      {"RAM frequency", true, "9999", Framed("01ED51388"), milliseconds(62)},
      {"EEPROM frequency write", true, "9999", Framed("01EE51388"), milliseconds(80)},
      {"EEPROM frequency read", true, "9999", Framed("016E5"), milliseconds(80)},
      {"parameter read", true, "9999", Framed("01485"), milliseconds(80)},
      {"parameter write", true, "9999", Framed("01C850002"), milliseconds(80)},
      {"link parameter expansion", true, "9999", Framed("01FF501"), milliseconds(62)},
      {"refused: sum check", true, "9999",
       "\x05"
       "016F5"
       "13",
       milliseconds(62)},
      {"Pr.123 = 20, no digit", true, "20", Framed("016F"), milliseconds(32)},
      {"EEPROM write, Pr.123 = 0", true, "0", Framed("01EE1388"), milliseconds(30)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new clock and bus for each row, so NextDue can be compared with the delay itself.
    ManualClock clock;
    Bus bus(clock);
    bus.SetCheckTimes(c.check);
    bus.AddStation(1, {}, Station1(c.waiting));
    bus.Receive(c.request);
    // Asserted because the next line dereferences the value, which is undefined when nothing is
    // due.
    ASSERT_TRUE(bus.NextDue());
    EXPECT_EQ(*bus.NextDue(), Micros(c.delay));
    // Stops one microsecond short to show that the reply is not early; the next step lands exactly
    // on the due time.
    clock.Advance(c.delay - Micros(1));
    EXPECT_EQ(bus.TakeDue(), "");
    clock.Advance(Micros(1));
    EXPECT_NE(bus.TakeDue(), "");  // a reply came
  }
}

TEST(CheckTime, TheResetIsNeverAnswered) {
  ManualClock clock;
  Bus bus(clock);
  bus.SetCheckTimes(true);
  bus.AddStation(1, {}, Station1());
  bus.Receive(Framed("01FD59696"));
  // Nothing may even be scheduled; the second that follows is far longer than the 62 ms another
  // request with digit 5 would take.
  EXPECT_FALSE(bus.NextDue());
  clock.Advance(milliseconds(1000));
  EXPECT_EQ(bus.TakeDue(), "");
}

class ReceiveTimeout : public ::testing::Test {
 protected:
  ReceiveTimeout() {
    bus_.SetReceiveTimeout(kTimeout);
    bus_.AddStation(1, {}, Station1());
  }

  static constexpr milliseconds kTimeout{100};
  ManualClock clock_;
  // Has to stay below clock_: members are built in the order of declaration, and the bus is given
  // the clock when it is built.
  Bus bus_{clock_};
};

TEST_F(ReceiveTimeout, AnswersARequestLeftIncompleteAsOneEndedEarly) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string reply;           // empty: none ever
    milliseconds after_timeout;  // the waiting time its digit asks
  };
  // The error depends on how far the request got: a known code cut short is a protocol error, an
  // unknown code an instruction error, a lower-case one a character error. Where the waiting digit
  // had arrived, here 5, its 50 ms are still kept; without it the reply comes at the time-out.
  // Silence is right when no station here is addressed.
  const Case cases[] = {
      {"read without its sum check",
       "\x05"
       "016F5",
       NakReply(1, kProtocolError), milliseconds(50)},
      {"write cut in its data",
       "\x05"
       "01EE513",
       NakReply(1, kProtocolError), milliseconds(50)},
      {"station only",
       "\x05"
       "01",
       NakReply(1, kProtocolError), milliseconds(0)},
      {"unknown code",
       "\x05"
       "0173",
       NakReply(1, kInstructionError), milliseconds(0)},
      {"lower-case code",
       "\x05"
       "016f",
       NakReply(1, kCharacterError), milliseconds(0)},
      {"for a station not here",
       "\x05"
       "036F5",
       "", milliseconds(0)},
      {"no station readable",
       "\x05"
       "0",
       "", milliseconds(0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The clock runs on from row to row, so due times are counted from this moment.
    const Micros sent = clock_.Now();
    bus_.Receive(c.bytes);
    clock_.Advance(kTimeout - Micros(1));
    EXPECT_EQ(bus_.TakeDue(), "");
    clock_.Advance(Micros(1));
    if (c.reply.empty()) {
      clock_.Advance(milliseconds(1000));
      EXPECT_EQ(bus_.TakeDue(), "");
      EXPECT_FALSE(bus_.NextDue());
      continue;
    }
    EXPECT_EQ(bus_.TakeDue(), c.after_timeout.count() ? "" : c.reply);
    if (!c.after_timeout.count()) continue;
    ASSERT_TRUE(bus_.NextDue());
    // For the rows with digit 5 this is 100 + 50 = 150 ms after the bytes were sent.
    EXPECT_EQ(*bus_.NextDue(), sent + kTimeout + c.after_timeout);
    clock_.Advance(c.after_timeout);
    EXPECT_EQ(Printable(bus_.TakeDue()), Printable(c.reply));
  }
}

TEST_F(ReceiveTimeout, BytesThatKeepComingKeepTheRequestOpen) {
  std::string out;
  for (char c : std::string("\x05"
                            "016F512")) {
    bus_.Receive(std::string(1, c));
    // Each byte starts the time-out afresh: the eight bytes take almost 800 ms in all, yet no
    // single gap reaches 100 ms. An error reply sent on the way would be collected in out and
    // spoil the comparison at the end.
    clock_.Advance(kTimeout - Micros(1));
    out += bus_.TakeDue();
  }
  clock_.Advance(milliseconds(1000));
  out += bus_.TakeDue();
  EXPECT_EQ(Printable(out), Printable(DataReply(1, "0000")));
}

TEST_F(ReceiveTimeout, ATimedOutRequestCountsTowardTheRetries) {
  // With no retries allowed the first error already trips the station, so the reply carries
  // kRetriesExceeded instead of the protocol error.
  bus_.SetParameter(1, 121, "0");
  bus_.Receive(
      "\x05"
      "016F5");
  clock_.Advance(milliseconds(1000));
  EXPECT_EQ(Printable(bus_.TakeDue()), Printable(NakReply(1, kRetriesExceeded)));
  EXPECT_TRUE(bus_.FindStation(1)->tripped());
}

TEST(ReceiveTimeoutOff, WaitsForTheNextEnq) {
  ManualClock clock;
  Bus bus(clock);
  bus.AddStation(1, {}, Station1());
  bus.Receive(
      "\x05"
      "016F5");
  EXPECT_FALSE(bus.NextDue());
  clock.Advance(milliseconds(10000));
  EXPECT_EQ(bus.TakeDue(), "");
  // The new ENQ discards the unfinished request, so exactly one reply comes, the one to the
  // complete request.
  bus.Receive(Framed("016F5"));
  clock.Advance(milliseconds(1000));
  EXPECT_EQ(Printable(bus.TakeDue()), Printable(DataReply(1, "0000")));
}

}  // namespace
}  // namespace invsim
