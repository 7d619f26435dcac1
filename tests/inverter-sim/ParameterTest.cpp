// Parameters by instruction code: reads 00 to 63, writes 80 to E3, the hundred they address
// set with FF and read with 7F; the simulated ones within their ranges, the others as written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Hex.h"
#include "stations/Bus.h"
#include "stations/Frame.h"
#include "stations/Settings.h"

namespace invsim {
namespace {

using std::chrono::milliseconds;

// A line of stations without the waiting digit (Pr.123 = 0), replies ending in CR.
class ParameterTest : public ::testing::Test {
 protected:
  // The reference must outlive later additions: the first test still reads station 1 through it
  // after adding station 2.
  Station& Add(int number, Series series = Series::kA500) {
    Settings settings = ProfileSettings(Profile::kDriver, series, number);
    SetParameter(settings, 123, "0");
    return bus_.AddStation(number, {}, settings);
  }

  // The reply to ENQ, `body`, its sum check.
  std::string Ask(const std::string& body) {
    // The sum check covers the body without ENQ, and no CR is sent. For "0148" the characters add
    // up to 30 + 31 + 34 + 38 = CD in hex, so "CD" follows.
    bus_.Receive(kEnq + body + SumCheck(body));
    // The clock moves by hand, so a reply falls due only once time is advanced. A station that
    // doesn't answer leaves an empty string.
    clock_.Advance(milliseconds(1000));
    return Printable(bus_.TakeDue());
  }

  struct Step {
    const char* name;
    std::string body;
    std::string reply;
  };
  // The steps share one bus and build on each other, so their order matters: an expansion or a
  // value set in one step holds for the next.
  void Run(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
      SCOPED_TRACE(step.name);
      EXPECT_EQ(Ask(step.body), Printable(step.reply));
    }
  }

  // Must stay declared before bus_, which is constructed with it.
  ManualClock clock_;
  Bus bus_{clock_};
};

// clang-format off
TEST_F(ParameterTest, SimulatedParametersAnswerWithTheirRanges) {
  Station& station = Add(1);
  // Station 2 is there so that the write of Pr.117 = 2 below meets a number already taken.
  Add(2);
  // A code is the parameter's last two digits in hex, plus 80 for a write: Pr.118 is read with 12
  // and written with 92. Without expansion 01 the same codes would address Pr.18. Values are hex
  // too: 00C0 is 192, for 19200 baud, and 270F is 9999. The expansion itself takes two digits, a
  // parameter four.
  Run({
      {"expansion 00 at power-on", "017F", DataReply(1, "00")},
      {"Pr.79 read", "014F", DataReply(1, "0000")},
      {"expansion 02 is out of range", "01FF02", NakReply(1, kRangeError)},
      {"expansion 01", "01FF01", AckReply(1)},
      {"expansion read back", "017F", DataReply(1, "01")},
      {"Pr.118 read", "0112", DataReply(1, "00C0")},
      {"Pr.118 = 9600", "019200" "60", AckReply(1)},
      {"Pr.118 = 14400 is no speed", "019200" "90", NakReply(1, kRangeError)},
      {"Pr.118 read back", "0112", DataReply(1, "0060")},
      {"Pr.121 = 10", "019500" "0A", AckReply(1)},
      {"Pr.121 = 11", "019500" "0B", NakReply(1, kRangeError)},
      {"Pr.121 = 9999", "0195270F", AckReply(1)},
      {"Pr.122 = 1.5 s", "019600" "0F", AckReply(1)},
      {"Pr.122 read in 0.1 s", "0116", DataReply(1, "000F")},
      {"Pr.122 = 9999", "0196270F", AckReply(1)},
      {"Pr.122 read 9999", "0116", DataReply(1, "270F")},
      {"Pr.123 = 151", "019700" "97", NakReply(1, kRangeError)},
      {"Pr.119 = 2", "019300" "02", NakReply(1, kRangeError)},
      {"Pr.119 = 10", "019300" "0A", AckReply(1)},
      {"Pr.117 = 2, which station 2 has", "019100" "02", NakReply(1, kRangeError)},
  });
  // The refused 144 must leave the 96 written before it.
  EXPECT_EQ(station.settings().speed, 96);
  EXPECT_EQ(station.settings().retries, kNotSet);
  EXPECT_EQ(station.settings().check_interval, kNoCheck);
  EXPECT_EQ(station.settings().stop_and_length, 10);
  EXPECT_EQ(bus_.StationNumbers(), (std::vector<int>{1, 2}));
}

TEST_F(ParameterTest, CommunicationParametersChangeAfterTheirReply) {
  Add(1);
  // Code 16 reads Pr.122. Station 7 answers it without a new FF, so the expansion survives the
  // renumbering.
  Run({
      {"expansion 01", "01FF01", AckReply(1)},
      {"Pr.124 = 0: acknowledged with CR", "019800" "00", AckReply(1)},
      {"then no CR", "0116", DataReply(1, "270F", "")},
      {"Pr.117 = 7: acknowledged as station 1", "019100" "07", AckReply(1, "")},
      {"station 1 gone", "0116", ""},
      {"station 7 answers", "0716", DataReply(7, "270F", "")},
  });
  EXPECT_EQ(bus_.StationNumbers(), std::vector<int>{7});
}

TEST_F(ParameterTest, OthersAreKeptAsWrittenInEitherHundred) {
  Add(1);
  Add(2);
  // Pr.72 is 48 in hex and Pr.150 is 32 in the second hundred. FFFF is taken as it is, since these
  // parameters have no range, and each station keeps its own values.
  Run({
      {"Pr.72 never written", "0148", DataReply(1, "0000")},
      {"Pr.72 = 2", "01C8" "0002", AckReply(1)},
      {"Pr.72 read", "0148", DataReply(1, "0002")},
      {"Pr.72 of another station", "0248", DataReply(2, "0000")},
      {"expansion 01", "01FF01", AckReply(1)},
      {"Pr.150 = FFFF", "01B2" "FFFF", AckReply(1)},
      {"Pr.150 read", "0132", DataReply(1, "FFFF")},
      {"code 48 here is Pr.172, never written", "0148", DataReply(1, "0000")},
      {"expansion 00", "01FF00", AckReply(1)},
      {"Pr.72 still 2", "0148", DataReply(1, "0002")},
  });
}

TEST_F(ParameterTest, WritesNeedComputerLinkModeAndPr79AStoppedMotor) {
  Station& station = Add(1, Series::kE500);
  // Tried before the motor runs, so that the refusal is for the value and not for the running
  // motor.
  Run({
      {"Pr.79 = 5 on an E500", "01CF" "0005", NakReply(1, kRangeError)},
  });
  station.SetFrequency(6000, clock_.Now());
  station.SetRun(RunCommand::kForward, clock_.Now());
  Run({
      {"Pr.79 while running", "01CF" "0001", NakReply(1, kModeError)},
      {"Pr.72 while running", "01C8" "0002", AckReply(1)},
  });
  station.SetRun(RunCommand::kStop, clock_.Now());
  // The stop command alone isn't enough for Pr.79; simulated time has to pass until the motor
  // stands still.
  clock_.Advance(milliseconds(10000));
  // The new mode applies at once, so the write of 3 is refused and the read still gives the 2
  // written while running.
  Run({
      {"Pr.79 = 1 when stopped", "01CF" "0001", AckReply(1)},
      {"now in PU mode: no writes", "01C8" "0003", NakReply(1, kModeError)},
      {"reads still answer", "0148", DataReply(1, "0002")},
      {"Pr.79 read", "014F", DataReply(1, "0001")},
  });
  EXPECT_EQ(station.mode(), OperationMode::kPu);
  EXPECT_EQ(station.settings().operation_mode, 1);
}

TEST_F(ParameterTest, AResetBringsTheExpansionBackToZero) {
  Station& station = Add(1);
  Run({{"expansion 01", "01FF01", AckReply(1)}});
  // Called directly on the station, so no request on the line is involved.
  station.Reset(clock_.Now());
  Run({{"expansion after reset", "017F", DataReply(1, "00")}});
}

// The outside client: 9600 8N1, no waiting digit, no CR, station 0.
TEST_F(ParameterTest, AnOutsideClientsFramesAreAnswered) {
  Settings settings = ProfileSettings(Profile::kDriver, Series::kA500, 0);
  // The first pair names its type so that the list's element type can be deduced for the bare
  // braces after it.
  for (const auto& [number, value] :
       {std::pair{118, "96"}, {119, "0"}, {120, "0"}, {123, "0"}, {124, "0"}}) {
    SetParameter(settings, number, value);
  }
  bus_.AddStation(0, {}, settings);
  // Reads end at 63 and writes at E3, so 73 and E5 are instruction errors, while FF with 02 is a
  // known code with a bad value.
  Run({
      {"write Pr.72", "00C8" "0002", AckReply(0, "")},
      {"expansion 02", "00FF" "02", NakReply(0, kRangeError, "")},
      {"unknown read code", "0073", NakReply(0, kInstructionError, "")},
      {"unknown write code", "00E5" "0002", NakReply(0, kInstructionError, "")},
  });
}
// clang-format on

}  // namespace
}  // namespace invsim
