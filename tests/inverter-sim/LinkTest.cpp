// The stations' communication parameters on the line: request lengths, reply ends, waiting
// time, error codes, retries, the communication check and resets.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "stations/Bus.h"
#include "stations/Frame.h"
#include "stations/Settings.h"

namespace invsim {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using Params = std::vector<std::pair<int, const char*>>;

// Sets up stations with chosen communication parameters, sends them raw request bytes and compares
// the replies, due times, modes and alarms. Make starts from a profile's settings and applies the
// given parameters in order, so a test names only what differs. Most table tests build a clock and
// a bus for each row, so that error counts, modes and timers from one row cannot reach the next.
// The remaining tests use the fixture's bus, where such state is meant to build up from one
// exchange to the next.
Settings Make(const Params& params, Profile profile = Profile::kDriver,
              Series series = Series::kA500) {
  Settings settings = ProfileSettings(profile, series, 1);
  for (const auto& [number, value] : params) SetParameter(settings, number, value);
  return settings;
}

// clang-format off
class LinkTest : public ::testing::Test {
 protected:
  // The station always gets number 1. The reference returned is to the bus's own station, so a
  // test can look at it directly between exchanges.
  Station& Add(const Params& params, Profile profile = Profile::kDriver,
               Series series = Series::kA500) {
    return bus_.AddStation(1, {}, Make(params, profile, series));
  }

  // The reply comes back spelled out by Printable, so expected bytes must go through it as well.
  // The second added by each call counts toward the communication check of Pr.122.
  std::string Exchange(const std::string& bytes) {
    bus_.Receive(bytes);
    clock_.Advance(milliseconds(1000));
    return Printable(bus_.TakeDue());
  }

  // The bus is constructed from the clock, so the clock has to be declared first.
  ManualClock clock_;
  Bus bus_{clock_};
};

// The manuals' examples: station 1, 60.00 Hz set, read with 6D; the write example's code E1
// writes Pr.97, which the simulator keeps as written.
TEST_F(LinkTest, ManualFramesInEveryCrLfModeWithAndWithoutTheWaitingDigit) {
  struct Case {
    const char* name;
    const char* waiting;  // Pr.123
    const char* end;      // Pr.124
    std::string request;
    std::string reply;
  };
  // Without a waiting digit the request is one character shorter and its sum changes: "016D1" adds
  // up to 0x10C, "016D" to 0xDB. In the last row the station has its request complete at the sum,
  // and the CR LF that follows must neither draw a reply nor spoil the next request.
  const Case cases[] = {
      {"digit, CR", "9999", "1", "\x05" "01" "6D" "1" "0C" "\r",
       "\x02" "01" "1770" "\x03" "30" "\r"},
      {"digit, no CR", "9999", "0", "\x05" "01" "6D" "1" "0C",
       "\x02" "01" "1770" "\x03" "30"},
      {"digit, CR LF", "9999", "2", "\x05" "01" "6D" "1" "0C" "\r\n",
       "\x02" "01" "1770" "\x03" "30" "\r\n"},
      {"no digit, CR", "0", "1", "\x05" "01" "6D" "DB" "\r",
       "\x02" "01" "1770" "\x03" "30" "\r"},
      {"no digit, no CR", "0", "0", "\x05" "01" "6D" "DB",
       "\x02" "01" "1770" "\x03" "30"},
      {"no digit, CR LF", "0", "2", "\x05" "01" "6D" "DB" "\r\n",
       "\x02" "01" "1770" "\x03" "30" "\r\n"},
      {"write example, no CR", "9999", "0", "\x05" "01" "E1" "1" "07AD" "F4",
       "\x06" "01"},
      {"write example, CR LF", "9999", "2", "\x05" "01" "E1" "1" "07AD" "F4" "\r\n",
       "\x06" "01" "\r\n"},
      {"write without digit, CR LF", "0", "2", "\x05" "01" "ED" "1770" "B9" "\r\n",
       "\x06" "01" "\r\n"},
      {"run command without digit, no CR", "0", "0", "\x05" "01" "FA" "02" "4A",
       "\x06" "01"},
      {"CR LF sent to a station set to none", "9999", "0",
       "\x05" "01" "6D" "1" "0C" "\r\n", "\x02" "01" "1770" "\x03" "30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ManualClock clock;
    Bus bus(clock);
    bus.AddStation(1, {}, Make({{123, c.waiting}, {124, c.end}})).SetFrequency(6000, {});
    bus.Receive(c.request);
    clock.Advance(milliseconds(1000));
    EXPECT_EQ(Printable(bus.TakeDue()), Printable(c.reply));
    bus.Receive(c.request);  // nothing left over from the first
    clock.Advance(milliseconds(1000));
    EXPECT_EQ(Printable(bus.TakeDue()), Printable(c.reply));
  }
}

TEST_F(LinkTest, WaitingTimeFromTheParameterOrTheRequest) {
  struct Case {
    const char* waiting;
    std::string request;
    milliseconds wait;
  };
  // With Pr.123 at 9999 the request brings the waiting digit, and digit 1 means 10 ms. With
  // another value the request has no digit and the parameter gives the milliseconds itself.
  const Case cases[] = {
      {"9999", "\x05" "01" "6F" "1" "0E", milliseconds(10)},
      {"20", "\x05" "01" "6F" "DD", milliseconds(20)},
      {"150", "\x05" "01" "6F" "DD", milliseconds(150)},
      {"0", "\x05" "01" "6F" "DD", milliseconds(0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.waiting);
    ManualClock clock;
    Bus bus(clock);
    bus.AddStation(1, {}, Make({{123, c.waiting}}));
    bus.Receive(c.request);
    // The clock is not advanced, so the due time is exactly the wait. The ASSERT guards the
    // dereference in case no reply is pending.
    ASSERT_TRUE(bus.NextDue());
    EXPECT_EQ(*bus.NextDue(), c.wait);
  }
}

TEST_F(LinkTest, AnswersEachErrorCodeOfTheSeries) {
  struct Case {
    const char* name;
    Params params;
    std::string request;
    char error;
  };
  // The length a station expects decides which code comes back. With Pr.123 = 9999 it counts on a
  // digit, so "016FDD" is one character short when the CR arrives: code 3. With Pr.123 = 50 it
  // looks for the sum right after the code and finds 51 where DD belongs: code 2.
  const Case cases[] = {
      {"3: ended by a CR before its length", {}, "\x05" "01" "6F" "5" "\r", kProtocolError},
      {"3: write cut short", {}, "\x05" "01" "EE" "5" "13" "88" "\r", kProtocolError},
      {"3: digit missing, Pr.123 = 9999", {}, "\x05" "01" "6F" "DD" "\r", kProtocolError},
      {"2: sum check", {}, "\x05" "01" "6F" "5" "13", kSumError},
      {"2: digit sent, Pr.123 = 50: one character too long", {{123, "50"}},
       "\x05" "01" "6F" "5" "12" "\r", kSumError},
      {"7: letter in the data", {}, "\x05" "01" "EE" "5" "13X8" "DC", kCharacterError},
      {"7: line feed in the code", {}, "\x05" "01" "6\n" "5" "12", kCharacterError},
      {"7: blank as waiting digit", {}, "\x05" "01" "6F" " " "DD", kCharacterError},
      {"7: lower-case code, no CR", {}, "\x05" "01" "ee" "5" "1388" "34", kCharacterError},
      {"B: unknown read code", {}, "\x05" "01" "73" "5" "00", kInstructionError},
      {"B: unknown write code ended by a CR", {}, "\x05" "01" "E5" "5" "12" "\r", kInstructionError},
      {"C: run command 01", {}, "\x05" "01" "FA" "5" "01" "7E", kRangeError},
      {"C: reset with other data", {}, "\x05" "01" "FD" "5" "1234" "EA", kRangeError},
      {"A: frequency in external mode", {}, "\x05" "01" "EE" "5" "1388" "F4", kModeError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ManualClock clock;
    Bus bus(clock);
    Station& station = bus.AddStation(1, {}, Make(c.params));
    // The driver profile powers on in link mode, where the frequency write would be accepted, so
    // the mode error needs this change first.
    if (c.error == kModeError) station.SetMode(OperationMode::kExternal, {});
    bus.Receive(c.request);
    clock.Advance(milliseconds(1000));
    EXPECT_EQ(Printable(bus.TakeDue()), Printable(NakReply(1, c.error)));
  }
}

// The right sum is 12. Neither constant ends in CR: the station knows from the code how long a
// request is and answers without one.
const std::string kBadSum = "\x05" "01" "6F" "5" "13";
const std::string kRead = "\x05" "01" "6F" "5" "12";

// With Pr.121 = 2 two errors in a row are tolerated and the third trips.
TEST_F(LinkTest, MoreErrorsInARowThanPr121AllowsGiveNak0AndTrip) {
  Station& station = Add({{121, "2"}});
  EXPECT_EQ(Exchange(kBadSum), Printable(NakReply(1, kSumError)));
  // A request cut short counts just like a wrong sum, so two errors have now been counted.
  EXPECT_EQ(Exchange("\x05" "01" "6F" "\r"), Printable(NakReply(1, kProtocolError)));
  EXPECT_EQ(Exchange(kRead), Printable(DataReply(1, "0000")));  // a good one starts over
  EXPECT_EQ(Exchange(kBadSum), Printable(NakReply(1, kSumError)));
  EXPECT_EQ(Exchange(kBadSum), Printable(NakReply(1, kSumError)));
  EXPECT_FALSE(station.tripped());
  // The third error in a row is answered with the retry code in place of its own.
  EXPECT_EQ(Exchange(kBadSum), Printable(NakReply(1, kRetriesExceeded)));
  EXPECT_TRUE(station.tripped());
  EXPECT_EQ(station.Read(clock_.Now()).alarms, kCommunicationAlarm);
  // The count began again with the trip, so this is a first error and gets its own code. A tripped
  // station still answers.
  EXPECT_EQ(Exchange(kBadSum), Printable(NakReply(1, kSumError)));  // counting again
}

TEST_F(LinkTest, RetryLimitsAtTheirEdges) {
  struct Case {
    const char* retries;
    int errors;
    bool trips;
  };
  // A limit of n lets n errors pass and trips at n + 1, so 0 trips at the very first. With 9999
  // even 50 errors do not trip.
  const Case cases[] = {{"0", 1, true},    {"1", 1, false},  {"1", 2, true},
                        {"10", 10, false}, {"10", 11, true}, {"9999", 50, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.retries) + " retries, errors: " + std::to_string(c.errors));
    ManualClock clock;
    Bus bus(clock);
    Station& station = bus.AddStation(1, {}, Make({{121, c.retries}}));
    // All requests arrive at the same instant. The 5 s that follow are there for every reply to
    // fall due before they are collected.
    for (int i = 0; i < c.errors; ++i) bus.Receive(kBadSum);
    clock.Advance(milliseconds(5000));
    const std::string replies = bus.TakeDue();
    EXPECT_EQ(station.tripped(), c.trips);
    EXPECT_EQ(replies.find(NakReply(1, kRetriesExceeded)) != std::string::npos, c.trips);
  }
}

// Character, instruction and range errors never trip and break a run of line errors.
TEST_F(LinkTest, OtherErrorsDoNotCountTowardTheRetries) {
  // With a limit of 0 a single counted error would trip, so the station staying up shows that none
  // of these was counted.
  Station& station = Add({{121, "0"}});
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Exchange("\x05" "01" "6F" "5" "1X"), Printable(NakReply(1, kCharacterError)));
    EXPECT_EQ(Exchange("\x05" "01" "73" "5" "00"), Printable(NakReply(1, kInstructionError)));
    EXPECT_EQ(Exchange("\x05" "01" "FA" "5" "01" "7E"), Printable(NakReply(1, kRangeError)));
  }
  EXPECT_FALSE(station.tripped());
}

TEST_F(LinkTest, CommunicationCheckTripsWhenNoRequestCame) {
  // The check is set to 1.5 s, and the times noted below are those at which each request arrives.
  Station& station = Add({{122, "1.5"}});
  station.SetFrequency(6000, clock_.Now());
  clock_.Advance(seconds(100));  // no check before the first request
  EXPECT_FALSE(station.Read(clock_.Now()).status & kStatusAlarm);

  EXPECT_EQ(Exchange("\x05" "01" "FA" "5" "02" "7F"), Printable(AckReply(1)));  // at 100 s
  clock_.Advance(milliseconds(400));
  // This read restarts the 1.5 s, which moves the limit to 102.9 s. Exchange ends at 102.4 s, so
  // 499 ms more is just inside and one further millisecond is the limit itself. The output of 1680
  // after 1.4 s is a ramp of 12 Hz per second.
  EXPECT_EQ(Exchange(kRead), Printable(DataReply(1, "0690")));  // at 101.4 s: 16.80 Hz
  clock_.Advance(milliseconds(499));  // 102.899 s
  EXPECT_FALSE(station.Read(clock_.Now()).status & kStatusAlarm);
  clock_.Advance(milliseconds(1));
  EXPECT_TRUE(station.Read(clock_.Now()).status & kStatusAlarm);
  // The trip cuts the output to 0 at once, with no ramp down.
  EXPECT_EQ(station.Read(clock_.Now()).output_frequency, 0u);
  EXPECT_EQ(station.run(), RunCommand::kStop);
  // The alarm can still be read over the link after the trip.
  EXPECT_EQ(Exchange("\x05" "01" "74" "5" "01"), Printable(DataReply(1, "00B1")));

  // A reset also disarms the check. Otherwise the silence of 100 s would trip the station again.
  station.Reset(clock_.Now());
  clock_.Advance(seconds(100));  // quiet again until the next request
  EXPECT_FALSE(station.Read(clock_.Now()).status & kStatusAlarm);
}

TEST_F(LinkTest, BadRequestsDoNotKeepTheCheckAlive) {
  Station& station = Add({{122, "2"}});
  Exchange(kRead);  // t = 0 .. 1 s
  Exchange(kBadSum);
  Exchange("\x05" "01" "6F" "5" "1X");
  // Only the read at 0 s counts, so the 2 s are over by now, at 3 s. If the last bad request, sent
  // at 2 s, had restarted the check, it would run until 4 s and there would be no alarm yet.
  EXPECT_TRUE(station.Read(clock_.Now()).status & kStatusAlarm);
}

TEST_F(LinkTest, Pr122ZeroTakesNoRequests) {
  Add({{122, "0"}});
  // The request is a correct one, so the silence comes from Pr.122 = 0 alone.
  EXPECT_EQ(Exchange(kRead + "\r"), "");
}

// Factory-set, Pr.122 = 0: no reply to anything until Pr.122 is changed as at the panel.
TEST_F(LinkTest, FactorySetStationsAreSilentUntilPr122Changes) {
  Add({}, Profile::kFactory);
  EXPECT_EQ(Exchange(kRead + "\r"), "");
  EXPECT_EQ(Exchange("\x05" "01" "FB" "5" "0000" "DE"), "");
  // The new value applies to the next request, with no reset in between.
  bus_.SetParameter(1, 122, "9999");
  EXPECT_EQ(Exchange(kRead + "\r"), Printable(DataReply(1, "0000")));
}

TEST_F(LinkTest, ResetWhileRunningActsAsAPowerOnReset) {
  // The reset is given either as a request on the line or as a direct call, and both must leave
  // the station in the same state.
  struct Case {
    const char* name;
    Profile profile;
    bool by_instruction;
    OperationMode after;
  };
  const Case cases[] = {
      {"reset instruction, driver profile", Profile::kDriver, true, OperationMode::kComputerLink},
      {"reset instruction, factory profile", Profile::kFactory, true, OperationMode::kExternal},
      {"control reset, factory profile", Profile::kFactory, false, OperationMode::kExternal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ManualClock clock;
    Bus bus(clock);
    Settings settings = ProfileSettings(c.profile, Series::kA500, 1);
    SetParameter(settings, 122, "9999");  // a factory-set inverter takes no request before
    Station& station = bus.AddStation(1, {}, settings);
    // The alarm is raised and reset beforehand so that the alarm word holds 10 before the run. The
    // last check shows that the second reset keeps it.
    station.RaiseAlarm(0x10, clock.Now());
    station.Reset(clock.Now());
    // Link mode has to come first. A factory-set station starts in external mode, where the two
    // writes that follow would be refused.
    bus.Receive("\x05" "01" "FB" "5" "0000" "DE");
    bus.Receive("\x05" "01" "EE" "5" "1388" "F4");
    bus.Receive("\x05" "01" "FA" "5" "02" "7F");
    clock.Advance(seconds(10));
    EXPECT_EQ(Printable(bus.TakeDue()), Printable(AckReply(1) + AckReply(1) + AckReply(1)));
    // The motor must really be turning, or the checks after the reset would pass without proving
    // anything.
    ASSERT_EQ(station.Read(clock.Now()).output_frequency, 5000u);

    if (c.by_instruction) {
      bus.Receive("\x05" "01" "FD" "5" "9696" "FE");
    } else {
      station.Reset(clock.Now());
    }
    // Ten seconds give a reply time to appear if one had been queued, and an output that came back
    // time to show.
    clock.Advance(seconds(10));
    EXPECT_EQ(bus.TakeDue(), "");  // the reset instruction gets no reply
    EXPECT_EQ(station.run(), RunCommand::kStop);
    EXPECT_EQ(station.mode(), c.after);
    // The set frequency survives the reset, while the run command and the mode do not.
    EXPECT_EQ(station.set_frequency(), 5000u);
    const Readings after = station.Read(clock.Now());
    EXPECT_EQ(after.output_frequency, 0u);
    EXPECT_EQ(after.status, 0);
    EXPECT_EQ(after.alarms, 0x10u);
  }
}

TEST_F(LinkTest, OperationModeFollowsPr79AndPr340) {
  struct Case {
    const char* name;
    Profile profile;
    Params params;
    OperationMode power_on;
    char link_write;  // reply code to FB 0000: 0 for ACK
  };
  // Pr.340 decides the power-on mode only while Pr.79 is 0: with 6 even the driver profile starts
  // in external mode. Values 1, 2 and 3 of Pr.79 refuse link mode, while 0, 6 and 7 let a request
  // switch to it.
  const Case cases[] = {
      {"driver: link at power-on", Profile::kDriver, {}, OperationMode::kComputerLink, 0},
      {"factory: external at power-on", Profile::kFactory, {}, OperationMode::kExternal, 0},
      {"factory, Pr.340 = 1", Profile::kFactory, {{340, "1"}}, OperationMode::kComputerLink, 0},
      {"Pr.340 needs Pr.79 = 0", Profile::kDriver, {{79, "6"}}, OperationMode::kExternal, 0},
      {"PU only", Profile::kFactory, {{79, "1"}}, OperationMode::kPu, kModeError},
      {"external only", Profile::kFactory, {{79, "2"}}, OperationMode::kExternal, kModeError},
      {"combined", Profile::kFactory, {{79, "3"}}, OperationMode::kExternal, kModeError},
      {"PU interlock allows the link", Profile::kFactory, {{79, "7"}},
       OperationMode::kExternal, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ManualClock clock;
    Bus bus(clock);
    Params params = c.params;
    params.emplace_back(122, "9999");  // a factory-set inverter takes no request before
    Station& station = bus.AddStation(1, {}, Make(params, c.profile));
    EXPECT_EQ(station.mode(), c.power_on);
    // Outside link mode a frequency write must be refused, which shows that the mode is enforced
    // and not merely reported.
    if (c.power_on != OperationMode::kComputerLink) {
      bus.Receive("\x05" "01" "EE" "5" "1388" "F4");
      clock.Advance(seconds(1));
      EXPECT_EQ(Printable(bus.TakeDue()), Printable(NakReply(1, kModeError)));
    }
    // FB with data 0000 asks for link mode. In a station already there it is accepted as well.
    bus.Receive("\x05" "01" "FB" "5" "0000" "DE");
    clock.Advance(seconds(1));
    EXPECT_EQ(Printable(bus.TakeDue()),
              Printable(c.link_write ? NakReply(1, c.link_write) : AckReply(1)));
  }
}

TEST_F(LinkTest, SwitchOverChangesModeWhileRunning) {
  struct Case {
    const char* selection;
    std::string reply;
  };
  // The same request while the motor runs is refused with Pr.79 = 0 and accepted with 6.
  const Case cases[] = {{"0", NakReply(1, kModeError)}, {"6", AckReply(1)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selection);
    ManualClock clock;
    Bus bus(clock);
    Station& station = bus.AddStation(1, {}, Make({{79, c.selection}}));
    // With Pr.79 = 6 the station powers on in external mode, so both rows are brought to link mode
    // before the run starts.
    station.SetMode(OperationMode::kComputerLink, clock.Now());
    station.SetFrequency(6000, clock.Now());
    station.SetRun(RunCommand::kForward, clock.Now());
    clock.Advance(seconds(10));
    bus.Receive("\x05" "01" "FB" "5" "0001" "DF");
    clock.Advance(seconds(1));
    EXPECT_EQ(Printable(bus.TakeDue()), Printable(c.reply));
  }
}

TEST_F(LinkTest, ParametersSetLiveOnTheBus) {
  Add({});
  EXPECT_EQ(Exchange(kRead + "\r"), Printable(DataReply(1, "0000")));
  bus_.SetParameter(1, 124, "2");
  EXPECT_EQ(Exchange(kRead + "\r\n"), Printable(DataReply(1, "0000", "\r\n")));
  bus_.SetParameter(1, 123, "0");
  EXPECT_EQ(Exchange("\x05" "01" "6F" "DD" "\r\n"), Printable(DataReply(1, "0000", "\r\n")));
  // Pr.117 is the station number, so the bus must find the station under 7 from here on. The line
  // end and waiting time set above go with it.
  bus_.SetParameter(1, 117, "7");
  EXPECT_EQ(bus_.StationNumbers(), std::vector<int>{7});
  EXPECT_EQ(Exchange("\x05" "07" "6F" "E3"), Printable(DataReply(7, "0000", "\r\n")));
  // This request was answered a moment ago. The old number now belongs to no station, so nothing
  // comes back.
  EXPECT_EQ(Exchange("\x05" "01" "6F" "DD"), "");

  // Station 2 is needed so that there is a number already taken.
  bus_.AddStation(2);
  // The three refusals are a number in use, a value the parameter does not allow and a station
  // that is not on the bus.
  EXPECT_THROW(bus_.SetParameter(7, 117, "2"), std::invalid_argument);
  EXPECT_THROW(bus_.SetParameter(7, 124, "3"), std::invalid_argument);
  EXPECT_THROW(bus_.SetParameter(1, 124, "0"), std::invalid_argument);
  // The refused calls changed nothing, and the numbers come in ascending order although 7 was on
  // the bus before 2.
  EXPECT_EQ(bus_.StationNumbers(), (std::vector<int>{2, 7}));
}

TEST_F(LinkTest, Pr79DoesNotChangeWhileTheMotorRuns) {
  Station& station = Add({});
  station.SetFrequency(6000, clock_.Now());
  station.SetRun(RunCommand::kForward, clock_.Now());
  // The motor has to be turning when the change is tried, not merely told to run.
  clock_.Advance(seconds(1));
  EXPECT_THROW(bus_.SetParameter(1, 79, "1"), std::invalid_argument);
  station.SetRun(RunCommand::kStop, clock_.Now());
  // The output needs time to run down after the stop command before Pr.79 may change.
  clock_.Advance(seconds(10));
  bus_.SetParameter(1, 79, "1");
  // The new value moves the station to PU mode at once, with no reset.
  EXPECT_EQ(station.mode(), OperationMode::kPu);
}

// A client with its own habits: no CR, waiting digit 1, every reply ending at its sum check.
TEST(NoCrClient, GetsRepliesWithoutCr) {
  ManualClock clock;
  Bus bus(clock);
  bus.AddStation(1, {}, Make({{124, "0"}}));
  // The exchanges share one bus and build on each other: the 1388 read back in the second is what
  // the first wrote. The output in the third stays 0 because no run command was given. The last
  // code is unknown, and its NAK has no CR either.
  const std::pair<std::string, std::string> exchanges[] = {
      {"\x05" "01" "EE" "1" "1388" "F0", "\x06" "01"},
      {"\x05" "01" "6D" "1" "0C", "\x02" "01" "1388" "\x03" "35"},
      {"\x05" "01" "6F" "1" "0E", "\x02" "01" "0000" "\x03" "21"},
      {"\x05" "01" "73" "1" "FC", "\x15" "01" "B"},
  };
  for (const auto& [request, reply] : exchanges) {
    SCOPED_TRACE(Printable(request));
    bus.Receive(request);
    clock.Advance(milliseconds(1000));
    EXPECT_EQ(Printable(bus.TakeDue()), Printable(reply));
  }
}

// clang-format on

}  // namespace
}  // namespace invsim
