// One station's model: modes, ramps, readings and alarms.
#include <gtest/gtest.h>

#include <string>

#include "stations/Frame.h"
#include "stations/Station.h"

namespace invsim {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// The station's reply to a whole request frame.
std::string Ask(Station& station, const std::string& frame, Micros now) {
  // Drops the leading ENQ and the closing CR, as ParseFrame takes what lies between them: the 9
  // characters of kReadFrequency become 016F512, sum check included. The frame must have at least
  // these two characters.
  const ParsedFrame parsed = ParseFrame(frame.substr(1, frame.size() - 2));
  EXPECT_EQ(parsed.kind, ParsedFrame::Kind::kRequest) << Printable(frame);
  // EXPECT_EQ does not stop the function, so it has to return here before using a request that was
  // not parsed. The empty string then fails the caller's comparison as well.
  if (parsed.kind != ParsedFrame::Kind::kRequest) return {};
  return station.Handle(parsed.request, now);
}

// clang-format off
const std::string kReadFrequency = "\x05" "01" "6F" "5" "12" "\r";
// Station 01, code EE, waiting digit 5, data 1388 (hexadecimal for 5000, or 50.00 Hz), then the
// sum check: the character codes from station to data add up to 0x1F4, of which the low byte F4 is
// sent. The literal is split because a hex escape takes in the hex digits that follow it; "\x0501"
// would be read as a single escape.
const std::string kWriteFrequency5000 = "\x05" "01" "EE" "5" "1388" "F4" "\r";
// The run command carries two data digits, while frequency and mode carry four.
const std::string kForward = "\x05" "01" "FA" "5" "02" "7F" "\r";
const std::string kModePu = "\x05" "01" "FB" "5" "0002" "E0" "\r";
const std::string kAck1 = "\x06" "01" "\r";

TEST(Station, AnswersEveryItemAtFullSpeed) {
  Station station(1);
  station.SetFrequency(6000, seconds(0));
  station.SetRun(RunCommand::kForward, seconds(0));
  // Reaching 60.00 Hz takes 5 s, so after 10 s the output is steady and the replies below do not
  // depend on the ramp.
  station.Advance(seconds(10));
  struct Case {
    const char* name;
    std::string request;
    std::string reply;
  };
  // Values are hexadecimal: 1770 is 6000 (60.00 Hz), 07D0 is 2000 (200.0 V) and 02CB is 715. The
  // sum check of a reply stands after the ETX and leaves it out: for station 01 and data 0000 the
  // codes add up to 0x121, giving 21.
  const Case cases[] = {
      {"mode 7B", "\x05" "01" "7B" "5" "0F" "\r", "\x02" "01" "0000" "\x03" "21" "\r"},
      {"output frequency 6F", kReadFrequency, "\x02" "01" "1770" "\x03" "30" "\r"},
      {"output current 70", "\x05" "01" "70" "5" "FD" "\r", "\x02" "01" "02CB" "\x03" "48" "\r"},
      {"output voltage 71", "\x05" "01" "71" "5" "FE" "\r", "\x02" "01" "07D0" "\x03" "3C" "\r"},
      {"alarm history 74", "\x05" "01" "74" "5" "01" "\r", "\x02" "01" "0000" "\x03" "21" "\r"},
      {"status 7A, 2 digits", "\x05" "01" "7A" "5" "0E" "\r", "\x02" "01" "4B" "\x03" "D7" "\r"},
      {"set frequency 6D", "\x05" "01" "6D" "5" "10" "\r", "\x02" "01" "1770" "\x03" "30" "\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Ask(station, c.request, seconds(10)), c.reply);
  }
}
// clang-format on

TEST(Station, StartsReadyForTheDriversWrites) {
  const std::string writes[] = {kWriteFrequency5000, kForward, kModePu};
  for (const std::string& write : writes) {
    SCOPED_TRACE(Printable(write));
    // A fresh station for each write keeps them independent: a mode write after the forward
    // command would be refused, because the station would be running.
    Station station(1);
    EXPECT_EQ(Ask(station, write, seconds(0)), kAck1);
  }
}

// clang-format off
TEST(Station, WritesChangeWhatIsRead) {
  Station station(1);
  EXPECT_EQ(Ask(station, kWriteFrequency5000, seconds(0)), kAck1);
  EXPECT_EQ(station.set_frequency(), 5000u);
  EXPECT_EQ(Ask(station, kForward, seconds(0)), kAck1);
  EXPECT_EQ(station.run(), RunCommand::kForward);
  // The stop has to come before the mode write, which is refused while a run command stands.
  // Slowing from 50.00 Hz takes about 4.2 s, so by second 20 the output is at zero.
  EXPECT_EQ(Ask(station, "\x05" "01" "FA" "5" "00" "7D" "\r", seconds(10)), kAck1);
  station.Advance(seconds(20));
  EXPECT_EQ(Ask(station, kModePu, seconds(20)), kAck1);
  EXPECT_EQ(Ask(station, "\x05" "01" "7B" "5" "0F" "\r", seconds(20)),
            "\x02" "01" "0002" "\x03" "23" "\r");
}

TEST(Station, RefusesWritesTheModeOrRangeForbids) {
  struct Case {
    const char* name;
    OperationMode mode;
    RunCommand run;
    std::string request;
    char error;
  };
  // Rows with a forbidden mode expect kModeError, rows with a bad value kRangeError. 9C41 is
  // 40001, one step above 400.00 Hz. The last row breaks both rules at once and fixes the order:
  // the mode is judged before the value.
  const Case cases[] = {
      {"frequency in external mode", OperationMode::kExternal, RunCommand::kStop,
       kWriteFrequency5000, kModeError},
      {"frequency in PU mode", OperationMode::kPu, RunCommand::kStop, kWriteFrequency5000,
       kModeError},
      {"run command in PU mode", OperationMode::kPu, RunCommand::kStop, kForward, kModeError},
      {"mode while running", OperationMode::kComputerLink, RunCommand::kForward, kModePu,
       kModeError},
      {"mode 0003", OperationMode::kComputerLink, RunCommand::kStop,
       "\x05" "01" "FB" "5" "0003" "E1" "\r", kRangeError},
      {"frequency above 400 Hz", OperationMode::kComputerLink, RunCommand::kStop,
       "\x05" "01" "EE" "5" "9C41" "01" "\r", kRangeError},
      {"run command 01", OperationMode::kComputerLink, RunCommand::kStop,
       "\x05" "01" "FA" "5" "01" "7E" "\r", kRangeError},
      {"run command 06", OperationMode::kComputerLink, RunCommand::kStop,
       "\x05" "01" "FA" "5" "06" "83" "\r", kRangeError},
      {"mode error before range error", OperationMode::kPu, RunCommand::kStop,
       "\x05" "01" "EE" "5" "9C41" "01" "\r", kModeError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Station station(1);
    // The state is set by direct calls instead of frames, so a row can start in a mode without
    // first passing the checks it is meant to test.
    station.SetMode(c.mode, seconds(0));
    station.SetRun(c.run, seconds(0));
    EXPECT_EQ(Ask(station, c.request, seconds(0)), std::string("\x15" "01") + c.error + "\r");
  }
}

// The limit itself is allowed: 9C40 is 40000, and one more is refused in the test above.
TEST(Station, AcceptsTheHighestFrequency) {
  Station station(1);
  EXPECT_EQ(Ask(station, "\x05" "01" "EE" "5" "9C40" "00" "\r", seconds(0)), kAck1);
  EXPECT_EQ(station.set_frequency(), 40000u);
}
// clang-format on

// Acceleration and deceleration take 5 s per 60 Hz, i.e. 1200 units of 0.01 Hz per second.
TEST(Station, OutputRampsTowardTheSetFrequency) {
  Station station(1);
  station.SetFrequency(6000, seconds(0));
  station.SetRun(RunCommand::kForward, seconds(0));
  struct Step {
    milliseconds at;
    // Applied at the time of its own row, so its effect shows in the next one: the stop given at
    // 9000 ms is first seen at 10000 ms, as 6000 - 1200 = 4800.
    RunCommand run;  // applied after reading
    // Carries no direction: 1200 is read both while slowing forward at 13000 ms and while speeding
    // up in reverse at 15000 ms.
    uint32_t frequency;
  };
  const Step steps[] = {
      {milliseconds(0), RunCommand::kForward, 0},
      {milliseconds(1000), RunCommand::kForward, 1200},
      {milliseconds(2500), RunCommand::kForward, 3000},
      {milliseconds(5000), RunCommand::kForward, 6000},
      {milliseconds(9000), RunCommand::kStop, 6000},
      {milliseconds(10000), RunCommand::kStop, 4800},
      {milliseconds(11000), RunCommand::kReverse, 3600},
      {milliseconds(13000), RunCommand::kReverse, 1200},  // still slowing before turning
      {milliseconds(15000), RunCommand::kReverse, 1200},  // 1 s to zero, 1 s up in reverse
      {milliseconds(25000), RunCommand::kReverse, 6000},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.at.count());
    EXPECT_EQ(station.Read(step.at).output_frequency, step.frequency);
    // Most rows repeat the command already in force, which must not restart the ramp: 1200 at 1000
    // ms goes on to 3000 at 2500 ms.
    station.SetRun(step.run, step.at);
  }
}

TEST(Station, SlowsToANewLowerSetFrequency) {
  Station station(1);
  station.SetFrequency(6000, seconds(0));
  station.SetRun(RunCommand::kForward, seconds(0));
  station.SetFrequency(3000, seconds(10));
  EXPECT_EQ(station.Read(seconds(11)).output_frequency, 4800u);
  // The 3000 units down take 2.5 s, so the output has settled and must not fall below the new
  // value.
  EXPECT_EQ(station.Read(seconds(20)).output_frequency, 3000u);
}

TEST(Station, CurrentAndVoltageFollowTheOutput) {
  Station station(1);
  station.SetLoad(100, seconds(0));
  // At standstill the current is zero even with full load set; the 30 % share counts only once
  // there is output.
  EXPECT_EQ(station.Read(seconds(0)).output_current, 0u);
  EXPECT_EQ(station.Read(seconds(0)).output_voltage, 0u);
  station.SetFrequency(3000, seconds(0));
  station.SetRun(RunCommand::kForward, seconds(0));
  const Readings half = station.Read(seconds(10));
  EXPECT_EQ(half.output_voltage, 1000u);  // V/f: half of 200.0 V at half of 60 Hz
  EXPECT_EQ(half.output_current, 715u);   // 30 % + 70 % of full load at half speed
  station.SetFrequency(12000, seconds(10));
  // Going from 3000 to 12000 takes 7.5 s, so the output is steady at second 30.
  const Readings over = station.Read(seconds(30));
  EXPECT_EQ(over.output_voltage, 2000u);  // no higher above the base frequency
  EXPECT_EQ(over.output_current, 1100u);
}

TEST(Station, StatusBitsFollowTheState) {
  struct Case {
    const char* name;
    uint32_t set;
    RunCommand run;
    int load;
    bool power_failure;
    milliseconds read_at;
    uint8_t status;
  };
  // The bits add up: 0x01 output running, 0x02 forward, 0x04 reverse, 0x08 near the set frequency,
  // 0x10 overload, 0x20 power failure, 0x40 at least 6 Hz. At 250 ms the output is 300 (3 Hz), so
  // 0x40 is missing; at 4600 ms it is 5520, within 600 of 6000, so 0x08 joins. Forward with 0 Hz
  // set gives only 0x02, because the run bit follows the output and the direction bit the command.
  const Case cases[] = {
      {"stopped", 6000, RunCommand::kStop, 50, false, milliseconds(5000), 0x00},
      {"forward at 0 Hz set", 0, RunCommand::kForward, 50, false, milliseconds(5000), 0x02},
      {"starting, below 6 Hz", 6000, RunCommand::kForward, 50, false, milliseconds(250), 0x03},
      {"accelerating", 6000, RunCommand::kForward, 50, false, milliseconds(1000), 0x43},
      {"within 10 %", 6000, RunCommand::kForward, 50, false, milliseconds(4600), 0x4B},
      {"up to frequency", 6000, RunCommand::kForward, 50, false, milliseconds(9000), 0x4B},
      {"reverse", 6000, RunCommand::kReverse, 50, false, milliseconds(9000), 0x4D},
      {"overload", 6000, RunCommand::kForward, 150, false, milliseconds(9000), 0x5B},
      {"power failure signal", 6000, RunCommand::kStop, 50, true, milliseconds(0), 0x20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Station station(1);
    station.SetFrequency(c.set, seconds(0));
    station.SetRun(c.run, seconds(0));
    station.SetLoad(c.load, seconds(0));
    station.SetPowerFailure(c.power_failure, seconds(0));
    EXPECT_EQ(station.Read(c.read_at).status, c.status);
  }
}

TEST(Station, RunSignalStaysWhileSlowingDown) {
  Station station(1);
  station.SetFrequency(6000, seconds(0));
  station.SetRun(RunCommand::kForward, seconds(0));
  station.SetRun(RunCommand::kStop, seconds(10));
  // One second after the stop the output is still 4800, so the run and frequency bits stay, while
  // the direction bit went with the command.
  EXPECT_EQ(station.Read(seconds(11)).status, kStatusRun | kStatusFrequencyDetect);
  EXPECT_EQ(station.Read(seconds(20)).status, 0);
}

// clang-format off
TEST(Station, AnAlarmTripsAndIsKeptInTheHistory) {
  Station station(1);
  station.SetFrequency(6000, seconds(0));
  station.SetRun(RunCommand::kForward, seconds(0));
  station.RaiseAlarm(0x10, seconds(10));
  station.Reset(seconds(11));
  station.RaiseAlarm(0x20, seconds(12));

  const Readings tripped = station.Read(seconds(12));
  // A trip cuts the output without a ramp; slowing down from second 10 would still show 3600 here.
  EXPECT_EQ(tripped.output_frequency, 0u);
  EXPECT_EQ(tripped.status, kStatusAlarm);
  EXPECT_EQ(station.run(), RunCommand::kStop);
  // The newest alarm is in the low byte and the older one moves up: 0x10 and then 0x20 read as
  // 1020.
  EXPECT_EQ(Ask(station, "\x05" "01" "74" "5" "01" "\r", seconds(12)),
            "\x02" "01" "1020" "\x03" "24" "\r");

  // A run command while tripped is taken but drives nothing, and the reset clears it.
  EXPECT_EQ(Ask(station, kForward, seconds(12)), kAck1);
  EXPECT_EQ(station.Read(seconds(14)).output_frequency, 0u);
  station.Reset(seconds(14));
  // If the command given while tripped outlived the reset, the drive would start by itself and
  // read 1200 one second later.
  EXPECT_EQ(station.run(), RunCommand::kStop);
  EXPECT_EQ(station.Read(seconds(15)).output_frequency, 0u);
  // The reset ends the trip but keeps the alarm history.
  EXPECT_EQ(station.Read(seconds(15)).alarms, 0x1020u);
}
// clang-format on

TEST(Station, TimeGoingBackDoesNotMoveTheModel) {
  Station station(1);
  station.SetFrequency(6000, seconds(10));
  station.SetRun(RunCommand::kForward, seconds(10));
  EXPECT_EQ(station.Read(seconds(11)).output_frequency, 1200u);
  EXPECT_EQ(station.Read(seconds(5)).output_frequency, 1200u);
  // The earlier time must not become the new starting point: counted from second 5, the ramp would
  // have had 7 s and reached 6000.
  EXPECT_EQ(station.Read(seconds(12)).output_frequency, 2400u);
}

}  // namespace
}  // namespace invsim
