// The bus: the driver's frames, splits and noise, waiting times, faults and pacing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "line/LineFormat.h"
#include "stations/Bus.h"
#include "stations/Frame.h"

namespace invsim {
namespace {

using std::chrono::milliseconds;
using namespace std::string_literals;

// clang-format off
const std::string kReadFrequency1 = "\x05" "01" "6F" "5" "12" "\r";
// The sum check is the low byte of the characters' sum, without STX and ETX: "010000" adds up to
// 0x121, sent as "21". The control bytes stand in literals of their own because "\x0201" would be
// read as one long hex escape.
const std::string kZeroReply1 = "\x02" "01" "0000" "\x03" "21" "\r";
// clang-format on

class BusTest : public ::testing::Test {
 protected:
  BusTest() : bus_(clock_) {
    bus_.AddStation(1);
    bus_.AddStation(2);
    bus_.AddStation(31);
  }

  // Sends a frame and lets the line run for a second.
  std::string Exchange(const std::string& bytes) {
    // A second of simulated time is longer than the longest waiting time of 150 ms, so any reply
    // is due by then. The same second also passes for the stations' motors.
    bus_.Receive(bytes);
    clock_.Advance(milliseconds(1000));
    return bus_.TakeDue();
  }

  // The clock must stay declared before the bus: members are built in this order, and the bus is
  // given the clock in its constructor.
  ManualClock clock_;
  Bus bus_;
};

// clang-format off
TEST(Bus, AnswersTheDriversFrames) {
  struct Case {
    const char* name;
    std::string request;
    std::string reply;
  };
  // Apart from the wrong sum, the short frame and the overlong one, the requests carry a correct
  // sum, so the NAK code comes from the fault the row is named for. In "bad data" the sum DC
  // covers the blank in "13 8". "no CR" is answered because a frame is complete once its sum check
  // is in.
  const Case cases[] = {
      {"read 6F station 1", kReadFrequency1, kZeroReply1},
      {"read 7A station 31", "\x05" "1F" "7A" "5" "24" "\r", "\x02" "1F" "00" "\x03" "D7" "\r"},
      {"write EE 5000", "\x05" "01" "EE" "5" "1388" "F4" "\r", "\x06" "01" "\r"},
      {"write EE at station 2", "\x05" "02" "EE" "5" "1388" "F5" "\r", "\x06" "02" "\r"},
      {"write FA 02", "\x05" "01" "FA" "5" "02" "7F" "\r", "\x06" "01" "\r"},
      {"write FB 0002", "\x05" "01" "FB" "5" "0002" "E0" "\r", "\x06" "01" "\r"},
      {"wrong sum", "\x05" "01" "6F" "5" "13" "\r", "\x15" "01" "2" "\r"},
      {"too short", "\x05" "01" "6F" "\r", "\x15" "01" "3" "\r"},
      {"unknown instruction", "\x05" "01" "E5" "1" "07AD" "F8" "\r", "\x15" "01" "B" "\r"},
      {"bad data", "\x05" "01" "EE" "5" "13 8" "DC" "\r", "\x15" "01" "7" "\r"},
      {"no CR", "\x05" "01" "6F" "5" "12", kZeroReply1},
      {"longer than its instruction allows", "\x05" "01" + std::string(40, '0') + "\r",
       "\x15" "01" "2" "\r"},
      {"data out of range", "\x05" "01" "FA" "5" "01" "7E" "\r", "\x15" "01" "C" "\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own clock and bus, since the writes in the table change a station and
    // would alter what later cases meet.
    ManualClock clock;
    Bus bus(clock);
    bus.AddStation(1);
    bus.AddStation(2);
    bus.AddStation(31);
    bus.Receive(c.request);
    clock.Advance(milliseconds(1000));
    // Printable makes the control bytes readable when a comparison fails.
    EXPECT_EQ(Printable(bus.TakeDue()), Printable(c.reply));
  }
}

TEST_F(BusTest, WritesDriveTheModel) {
  EXPECT_EQ(Exchange("\x05" "01" "EE" "5" "1388" "F4" "\r"), "\x06" "01" "\r");
  EXPECT_EQ(Exchange("\x05" "01" "FA" "5" "02" "7F" "\r"), "\x06" "01" "\r");
  // The ten simulated seconds give the output time to reach the set value before it is read: 5000
  // is 0x1388, or 50.00 Hz in steps of 0.01.
  clock_.Advance(milliseconds(10000));
  EXPECT_EQ(Exchange(kReadFrequency1), "\x02" "01" "1388" "\x03" "35" "\r");
  EXPECT_EQ(Exchange("\x05" "01" "7A" "5" "0E" "\r"), "\x02" "01" "4B" "\x03" "D7" "\r");
  // Station 2 was never started and still reads zero, so the writes reached station 1 alone.
  EXPECT_EQ(Exchange("\x05" "02" "6F" "5" "13" "\r"), "\x02" "02" "0000" "\x03" "22" "\r");
  // The order counts from here on. FB is refused with A while the motor runs, is taken after the
  // stop and the time to run down, and from then on the EE write that worked at the start is
  // refused with A.
  EXPECT_EQ(Exchange("\x05" "01" "FB" "5" "0002" "E0" "\r"), "\x15" "01" "A" "\r");
  EXPECT_EQ(Exchange("\x05" "01" "FA" "5" "00" "7D" "\r"), "\x06" "01" "\r");
  clock_.Advance(milliseconds(10000));
  EXPECT_EQ(Exchange("\x05" "01" "FB" "5" "0002" "E0" "\r"), "\x06" "01" "\r");
  EXPECT_EQ(Exchange("\x05" "01" "EE" "5" "1388" "F4" "\r"), "\x15" "01" "A" "\r");
}

TEST_F(BusTest, SilentForOtherStationsAndBrokenFrames) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // A NAK carries a station number, so a frame without a usable one must get no answer at all, or
  // two stations could speak at once. The sums of the well-formed rows are right, which leaves the
  // station as the only cause of silence. "20" is hex for 32, one above the highest station.
  const Case cases[] = {
      {"station not on the line", "\x05" "03" "6F" "5" "14" "\r"},
      {"station 32", "\x05" "20" "6F" "5" "13" "\r"},
      {"no ENQ", "01" "6F" "5" "12" "\r"},
      {"station not hex", "\x05" "0G" "6F" "5" "28" "\r"},
      {"one character", "\x05" "0" "\r"},
      {"empty frame", "\x05" "\r"},
      {"overlong, for another station", "\x05" "03" + std::string(40, '0') + "\r"},
      {"noise", "\xFF\x00\x7F\x0A\x0D"s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bus_.Receive(c.bytes);
    // Nothing may even be scheduled, which is checked before the clock moves.
    EXPECT_FALSE(bus_.NextDue());
    clock_.Advance(milliseconds(1000));
    EXPECT_EQ(bus_.TakeDue(), "");
    bus_.Receive("\x05" "\r");  // drops a frame left open by the case
  }
}

TEST_F(BusTest, FramesSurviveSplitsNoiseAndRestarts) {
  struct Case {
    const char* name;
    std::vector<std::string> chunks;
  };
  // All cases share one bus, so each must also leave it ready for the next. An ENQ drops whatever
  // was collected before it and starts a new frame. The overlong frame begins with station "11",
  // hex for 17, which is not on this line and so adds no NAK of its own.
  const Case cases[] = {
      {"byte by byte", {"\x05", "0", "1", "6", "F", "5", "1", "2", "\r"}},
      {"noise before", {"\xFF\x0A" "xyz", kReadFrequency1}},
      {"line feed after", {kReadFrequency1 + "\n"}},
      {"ENQ restarts", {"\x05" "01" "6F", kReadFrequency1}},
      {"after an overlong frame", {"\x05" + std::string(40, '1'), kReadFrequency1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& chunk : c.chunks) bus_.Receive(chunk);
    clock_.Advance(milliseconds(1000));
    EXPECT_EQ(Printable(bus_.TakeDue()), Printable(kZeroReply1));
  }
}

TEST_F(BusTest, RepliesAfterTheWaitingTime) {
  struct Case {
    const char* name;
    std::string request;
    milliseconds wait;
  };
  // The digit after the instruction is the waiting time in steps of 10 ms, in hex: F is 15 steps,
  // 150 ms. It is part of the sum check, which is why the sums differ.
  const Case cases[] = {
      {"digit 0", "\x05" "01" "6F" "0" "0D" "\r", milliseconds(0)},
      {"digit 5", kReadFrequency1, milliseconds(50)},
      {"digit F", "\x05" "01" "6F" "F" "23" "\r", milliseconds(150)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Micros sent = clock_.Now();
    bus_.Receive(c.request);
    ASSERT_TRUE(bus_.NextDue());
    EXPECT_EQ(*bus_.NextDue(), sent + c.wait);
    if (c.wait.count() > 0) {
      // One microsecond early nothing may come out; the last microsecond then makes the reply due
      // exactly on time. With no wait there is no earlier moment to test.
      clock_.Advance(c.wait - Micros(1));
      EXPECT_EQ(bus_.TakeDue(), "");
    }
    clock_.Advance(c.wait.count() > 0 ? Micros(1) : Micros(0));
    EXPECT_EQ(Printable(bus_.TakeDue()), Printable(kZeroReply1));
  }
}

TEST_F(BusTest, FaultsApplyToTheirStationOnly) {
  bus_.FindFaults(1)->Add(ParseFault("nak=C"));
  // The "*1" uses the fault up after one request, so station 2 is silent once and then answers.
  // Station 31 has no fault and shows that the others' do not spread.
  bus_.FindFaults(2)->Add(ParseFault("no-reply*1"));
  EXPECT_EQ(Exchange(kReadFrequency1), "\x15" "01" "C" "\r");
  EXPECT_EQ(Exchange("\x05" "02" "6F" "5" "13" "\r"), "");
  EXPECT_EQ(Exchange("\x05" "02" "6F" "5" "13" "\r"), "\x02" "02" "0000" "\x03" "22" "\r");
  EXPECT_EQ(Exchange("\x05" "1F" "6F" "5" "28" "\r"), "\x02" "1F" "0000" "\x03" "37" "\r");
}
// A refused write leaves the station as it was, whatever the NAK's code; the other faults
// spoil only the reply of a write the station carried out.
TEST_F(BusTest, NakFaultRefusesTheWriteUndone) {
  const std::string write = "\x05" "01" "EE" "5" "1388" "F4" "\r";
  for (const char* code : {"A", "C", "0", "2"}) {
    // Each fault lasts for one request, so the next code does not meet a leftover of the one
    // before.
    bus_.FindFaults(1)->Add(ParseFault(std::string("nak=") + code + "*1"));
    EXPECT_EQ(Exchange(write), "\x15" "01" + std::string(code) + "\r");
    EXPECT_EQ(bus_.FindStation(1)->set_frequency(), 0u) << "NAK " << code;
  }
  // Silence does not mean that the write was refused: the station has taken 5000 although the
  // sender hears nothing.
  bus_.FindFaults(1)->Add(ParseFault("no-reply*1"));
  EXPECT_EQ(Exchange(write), "");
  EXPECT_EQ(bus_.FindStation(1)->set_frequency(), 5000u);
}
// clang-format on

TEST_F(BusTest, DelayFaultAddsToTheWaitingTime) {
  bus_.FindFaults(1)->Add(ParseFault("delay=200"));
  const Micros sent = clock_.Now();
  bus_.Receive(kReadFrequency1);
  ASSERT_TRUE(bus_.NextDue());
  // The fault's 200 ms come on top of the 50 ms that digit 5 asks for.
  EXPECT_EQ(*bus_.NextDue(), sent + milliseconds(250));
}

TEST(LineFormat, BitsAndByteTimes) {
  struct Case {
    const char* frame;
    int baud;
    int bits;
    long long micros;
  };
  // A byte takes a start bit, the data bits, a parity bit unless N, and the stop bits: 8E2 is 1 +
  // 8 + 1 + 2 = 12 bits. At 19200 baud that is 625 us; 10 bits at 9600 are 1041.7 us, rounded to
  // 1042.
  const Case cases[] = {
      {"8N2", 19200, 11, 573}, {"8E2", 19200, 12, 625}, {"8N1", 9600, 10, 1042},
      {"7E1", 9600, 10, 1042}, {"8O1", 4800, 11, 2292},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    const LineFormat format = ParseLineFormat(c.frame);
    EXPECT_EQ(FormatLineFormat(format), c.frame);
    EXPECT_EQ(BitsPerByte(format), c.bits);
    EXPECT_EQ(ByteTime(c.baud, format).count(), c.micros);
  }
  // The whole text has to fit the form, so a trailing character as in "8N12" is refused just like
  // a part left out.
  for (const char* bad : {"", "8N", "9N1", "8X1", "8N3", "8N12"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(ParseLineFormat(bad), std::invalid_argument);
  }
}

// 19200 baud, 8N2: 573 us a byte both ways.
TEST(PacedBus, BytesTakeTheirTimeOnTheLine) {
  ManualClock clock;
  const Micros byte = ByteTime(19200, ParseLineFormat("8N2"));
  Bus bus(clock, byte);
  bus.AddStation(1);
  bus.Receive(kReadFrequency1);  // complete at its sum check, in at 8 byte times
  // ENQ, station, instruction, waiting digit and sum make 8 bytes; the CR would be the ninth and
  // is not waited for. The last byte time is the reply's first byte crossing the line: a byte is
  // due when it has fully arrived.
  const Micros first = byte * 8 + milliseconds(50) + byte;
  ASSERT_TRUE(bus.NextDue());
  EXPECT_EQ(*bus.NextDue(), first);

  clock.Advance(first - Micros(1));
  EXPECT_EQ(bus.TakeDue(), "");
  // Four more byte times after the first byte make five bytes in all; the other six of the 11-byte
  // reply follow one by one.
  clock.Advance(Micros(1) + byte * 4);
  EXPECT_EQ(Printable(bus.TakeDue()), Printable(kZeroReply1.substr(0, 5)));
  clock.Advance(byte * 6);
  EXPECT_EQ(Printable(bus.TakeDue()), Printable(kZeroReply1.substr(5)));
  EXPECT_FALSE(bus.NextDue());
}

// clang-format off
TEST(PacedBus, RepliesDoNotOverlap) {
  ManualClock clock;
  const Micros byte(1000);
  Bus bus(clock, byte);
  bus.AddStation(1);
  bus.FindFaults(1)->Add(ParseFault("delay=100*1"));
  // Both requests are handed over at once, but the bus still spaces their bytes at 1 ms each.
  bus.Receive(kReadFrequency1);                   // answered at 9 + 150 ms
  bus.Receive("\x05" "01" "6F" "0" "0D" "\r");  // at 18 ms, wait 0, but the line is busy
  clock.Advance(milliseconds(1000));
  // The second reply has to wait for the end of the first although its own waiting time is over
  // long before; otherwise their bytes would mix on the line.
  EXPECT_EQ(Printable(bus.TakeDue()), Printable(kZeroReply1 + kZeroReply1));
}
// clang-format on

TEST(Bus, RefusesBadStationNumbers) {
  ManualClock clock;
  Bus bus(clock);
  // 0 and 31 are the ends of the allowed range and both are taken. A number already on the line is
  // refused like one outside the range, and a refused call leaves the list of stations as it was.
  bus.AddStation(0);
  bus.AddStation(31);
  EXPECT_THROW(bus.AddStation(32), std::invalid_argument);
  EXPECT_THROW(bus.AddStation(-1), std::invalid_argument);
  EXPECT_THROW(bus.AddStation(0), std::invalid_argument);
  EXPECT_EQ(bus.StationNumbers(), (std::vector<int>{0, 31}));
}

}  // namespace
}  // namespace invsim
