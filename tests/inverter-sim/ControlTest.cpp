// The control language against a bus of stations.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "control/Control.h"
#include "stations/Bus.h"

namespace invsim {
namespace {

using std::chrono::milliseconds;
using Lines = std::vector<std::string>;

// Drives the control language line by line and checks both its text answers and its effect on the
// line. Each test gets a fresh bus with stations 1 and 2. Commands go in through Execute, which
// returns the answer as lines, while Exchange sends raw request bytes to the same bus, so a test
// can set something by command and see it in a station's reply, or the reverse. Time passes where
// a test advances the clock, so ramps, delays and recorded times come out exact.
class ControlTest : public ::testing::Test {
 protected:
  ControlTest() : bus_(clock_), control_(bus_) {
    bus_.AddStation(1);
    bus_.AddStation(2);
  }

  // Returns the bytes due within one second of the request, unframed and unchecked. An empty
  // string means that no station replied in that time. Every call moves the clock by a full
  // second, which shows in recorded times.
  std::string Exchange(const std::string& bytes) {
    bus_.Receive(bytes);
    clock_.Advance(milliseconds(1000));
    return bus_.TakeDue();
  }

  // Members are built in the order of declaration. The bus is constructed from the clock and the
  // control from the bus, so this order must stay.
  ManualClock clock_;
  Bus bus_;
  Control control_;
};

// clang-format off
const std::string kReadFrequency1 = "\x05" "01" "6F" "5" "12" "\r";
// clang-format on

TEST_F(ControlTest, StatusDescribesEveryStation) {
  EXPECT_EQ(control_.Execute("status"),
            (Lines{"station 1 mode 0 run stop set 0 out 0 current 0 voltage 0 status 00 alarms "
                   "0000 load 50 faults none",
                   "station 2 mode 0 run stop set 0 out 0 current 0 voltage 0 status 00 alarms "
                   "0000 load 50 faults none",
                   "ok"}));
}

// clang-format off
TEST_F(ControlTest, SetAlarmAndResetChangeTheModel) {
  // The count in delay=20*2 limits the fault to two uses. The later status lines show how many are
  // left.
  const char* const commands[] = {"set 1 freq 6000", "set 1 run fwd", "set 1 load 100",
                                  "fault 1 delay=20*2"};
  for (const char* command : commands) EXPECT_EQ(control_.Execute(command), Lines{"ok"});
  // Ten seconds let the output climb all the way to the set 6000, so the status line holds settled
  // values rather than a point on the ramp.
  clock_.Advance(milliseconds(10000));
  EXPECT_EQ(control_.Execute("status 1"),
            (Lines{"station 1 mode 0 run fwd set 6000 out 6000 current 1100 voltage 2000 status "
                   "4B alarms 0000 load 100 faults delay=20*2",
                   "ok"}));
  EXPECT_EQ(control_.Execute("alarm 1 0x10"), Lines{"ok"});
  // The alarm stops the run and drops output, current and voltage to 0 at once. Set frequency,
  // load and faults stay as they were.
  EXPECT_EQ(control_.Execute("status 1"),
            (Lines{"station 1 mode 0 run stop set 6000 out 0 current 0 voltage 0 status 80 "
                   "alarms 0010 load 100 faults delay=20*2",
                   "ok"}));
  // This reply uses up one of the two delays, hence delay=20*1 in the last status. The literals
  // are split because a hex escape takes in every hex digit that follows it: "\x0201" would be
  // read as one escape.
  EXPECT_EQ(Exchange("\x05" "01" "74" "5" "01" "\r"), "\x02" "01" "0010" "\x03" "22" "\r");
  EXPECT_EQ(control_.Execute("reset 1"), Lines{"ok"});
  // The mode has to be set after the reset, since a reset goes back to the power-on mode and would
  // undo it.
  EXPECT_EQ(control_.Execute("set 1 mode 2"), Lines{"ok"});
  EXPECT_EQ(control_.Execute("set 1 ipf 1"), Lines{"ok"});
  // The reset has cleared status 80, but the alarm word still reads 0010: alarms outlive a reset.
  EXPECT_EQ(control_.Execute("status 1"),
            (Lines{"station 1 mode 2 run stop set 6000 out 0 current 0 voltage 0 status 20 "
                   "alarms 0010 load 100 faults delay=20*1",
                   "ok"}));
}

TEST_F(ControlTest, FaultsAreSetAndCleared) {
  EXPECT_EQ(control_.Execute("fault 1 no-reply"), Lines{"ok"});
  EXPECT_EQ(control_.Execute("fault 2 nak=C"), Lines{"ok"});
  EXPECT_EQ(Exchange(kReadFrequency1), "");
  // The request is good, with sum 0x113 sent as 13. The NAK with code C comes from the fault
  // alone.
  EXPECT_EQ(Exchange("\x05" "02" "6F" "5" "13" "\r"), "\x15" "02" "C" "\r");
  EXPECT_EQ(control_.Execute("clear 1"), Lines{"ok"});
  EXPECT_EQ(Exchange(kReadFrequency1), "\x02" "01" "0000" "\x03" "21" "\r");
  EXPECT_EQ(control_.Execute("fault 1 bad-sum"), Lines{"ok"});
  // Station 1 has a new fault here and station 2 still has the one set at the start, so "clear
  // all" has something to remove on both.
  EXPECT_EQ(control_.Execute("clear all"), Lines{"ok"});
  EXPECT_EQ(Exchange(kReadFrequency1), "\x02" "01" "0000" "\x03" "21" "\r");
  EXPECT_EQ(Exchange("\x05" "02" "6F" "5" "13" "\r"), "\x02" "02" "0000" "\x03" "22" "\r");
}
// clang-format on

TEST_F(ControlTest, RefusesBadCommands) {
  // The list mixes unknown words, missing or surplus arguments, stations that are not on the bus
  // and values out of range. "param 1 117 2" is refused because station 2 already holds that
  // number.
  const char* const commands[] = {
      "explode",       "fault 1",          "fault 3 no-reply", "fault 1 sleep",  "clear",
      "clear 9",       "alarm 1 0",        "alarm 1 256",      "alarm x 16",     "reset",
      "set 1 freq",    "set 1 freq 70000", "set 1 mode 3",     "set 1 run back", "set 1 load 301",
      "set 1 speed 5", "status 1 2",       "status 7",         "set 300 freq 1", "param",
      "param 1 124 3", "param 1 125",      "param 9 124",      "param 1 117 2",  "param 1 124 0 x",
      "param 1 79 x",
  };
  for (const char* command : commands) {
    SCOPED_TRACE(command);
    const Lines answer = control_.Execute(command);
    // A refusal is a single line with no "ok" after it. The ASSERT also protects the access to
    // answer[0] below.
    ASSERT_EQ(answer.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(answer[0].rfind("err ", 0), 0u) << answer[0];
  }
  EXPECT_FALSE(control_.quit_requested());
}

// clang-format off
TEST_F(ControlTest, ParamShowsAndSetsTheParameters) {
  EXPECT_EQ(control_.Execute("param 1 124"), (Lines{"Pr.124 = 1 (CR)", "ok"}));
  EXPECT_EQ(control_.Execute("param 1 124 0"), Lines{"ok"});
  // The parameter can be named with or without "Pr.".
  EXPECT_EQ(control_.Execute("param 1 Pr.124"), (Lines{"Pr.124 = 0 (no CR, no LF)", "ok"}));
  // The change applies to the next reply, which now ends at its sum check. The request still ends
  // in CR and is taken all the same.
  EXPECT_EQ(Exchange(kReadFrequency1), "\x02" "01" "0000" "\x03" "21");
  EXPECT_EQ(control_.Execute("param 1 122 0.5"), Lines{"ok"});
  EXPECT_EQ(control_.Execute("param 1 122"),
            (Lines{"Pr.122 = 0.5 (trips after 0.5 s without a request)", "ok"}));

  const Lines all = control_.Execute("param 2");
  // A heading, ten parameter lines and "ok" make 12. The indexes below rely on this size.
  ASSERT_EQ(all.size(), 12u);
  EXPECT_EQ(all[0], "station 2 A500");
  EXPECT_EQ(all[1], "Pr.79 = 0 (PU or external, switchable)");
  EXPECT_EQ(all[4], "Pr.119 = 1 (8 data bits, 2 stop bits)");
  EXPECT_EQ(all.back(), "ok");

  // The station number is itself a parameter, so this renames the station: 9 answers from now on
  // and 2 no longer exists.
  EXPECT_EQ(control_.Execute("param 2 117 9"), Lines{"ok"});
  EXPECT_EQ(control_.Execute("status 9")[0].rfind("station 9 mode 0 ", 0), 0u);
  EXPECT_EQ(control_.Execute("param 2 117")[0].rfind("err no station 2", 0), 0u);
}

TEST_F(ControlTest, ResetReturnsToThePowerOnMode) {
  // Mode 1 and the run command both differ from the power-on state, so the status line shows that
  // the reset undid each of them.
  EXPECT_EQ(control_.Execute("set 1 mode 1"), Lines{"ok"});
  EXPECT_EQ(control_.Execute("set 1 run fwd"), Lines{"ok"});
  EXPECT_EQ(control_.Execute("reset 1"), Lines{"ok"});
  EXPECT_EQ(control_.Execute("status 1")[0].rfind("station 1 mode 0 run stop ", 0), 0u);
}

TEST_F(ControlTest, BlankLinesAndCommentsAnswerNothing) {
  EXPECT_TRUE(control_.Execute("").empty());
  EXPECT_TRUE(control_.Execute("   \t").empty());
  // The text after the # would be a valid command. The exchange below shows that it was not
  // carried out, since station 1 still replies.
  EXPECT_TRUE(control_.Execute("# fault 1 no-reply").empty());
  EXPECT_EQ(Exchange(kReadFrequency1), "\x02" "01" "0000" "\x03" "21" "\r");
}
// clang-format on

// clang-format off
TEST_F(ControlTest, RecordWritesEachStationsValuesWhenItTakesARequest) {
  // The process number in the name keeps test runs going on at the same time from writing to one
  // file.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("invsim-record-" + std::to_string(getpid()));
  // Starting at 5 ms makes the first recorded time 5000 us instead of 0.
  clock_.Advance(milliseconds(5));
  EXPECT_EQ(control_.Execute("set 2 mode 1"), Lines{"ok"});
  // Recording begins with a heading and one row for each station as it stands, so the mode set
  // before already shows in station 2's first row.
  EXPECT_EQ(control_.Execute("record " + file.string()), Lines{"ok"});
  // The row for this write already holds 5000 (hex 1388) as the set frequency: a row shows the
  // station after the request took effect, not before.
  EXPECT_EQ(Exchange("\x05" "01" "ED" "5" "1388" "F3" "\r"), "\x06" "01" "\r");  // at 5 ms
  EXPECT_EQ(control_.Execute("fault 2 no-reply"), Lines{"ok"});
  EXPECT_EQ(Exchange("\x05" "02" "7B" "5" "10" "\r"), "");  // at 1005 ms, taken, not answered
  EXPECT_EQ(control_.Execute("record off"), Lines{"ok"});
  // This request comes after "record off" and must leave no row.
  EXPECT_EQ(Exchange(kReadFrequency1), "\x02" "01" "0000" "\x03" "21" "\r");

  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // The file is removed before the comparison, so a mismatch leaves nothing behind in the
  // temporary folder.
  std::filesystem::remove(file);
  EXPECT_EQ(lines, (Lines{"# time_us station mode run set out current voltage status alarms",
                          "5000 1 0 0 0 0 0 0 00 0000",
                          "5000 2 1 0 0 0 0 0 00 0000",
                          "5000 1 0 0 5000 0 0 0 00 0000",
                          "1005000 2 1 0 0 0 0 0 00 0000"}));
  EXPECT_EQ(control_.Execute("record /nonexistent-folder/record").back().rfind("err", 0), 0u);
}
// clang-format on

TEST_F(ControlTest, HelpAndQuit) {
  const Lines help = control_.Execute("help");
  ASSERT_GT(help.size(), 2u);
  EXPECT_EQ(help.back(), "ok");
  // An answer is a list of lines, so a line feed inside one entry would turn it into two for
  // whoever prints it.
  for (const std::string& line : help) EXPECT_EQ(line.find('\n'), std::string::npos);
  // The command only raises a flag and still answers "ok". Ending the program is left to the
  // caller.
  EXPECT_EQ(control_.Execute("quit"), Lines{"ok"});
  EXPECT_TRUE(control_.quit_requested());
}

}  // namespace
}  // namespace invsim
