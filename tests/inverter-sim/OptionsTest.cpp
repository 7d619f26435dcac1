// The command line: every option and the refusals.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "control/Options.h"
#include "control/Setup.h"

namespace invsim {
namespace {

// ParseOptions takes the arguments without the program name, so an empty list is a start with no
// options. The device and baud stay empty optionals rather than holding a default.
TEST(Options, DefaultsToStationsOneAndTwoOnAPty) {
  const Options options = ParseOptions({});
  EXPECT_FALSE(options.device);
  EXPECT_FALSE(options.baud);
  EXPECT_EQ(options.stations, (std::vector<int>{1, 2}));
  EXPECT_TRUE(options.faults.empty());
  EXPECT_TRUE(options.read_stdin);
  EXPECT_EQ(FormatLineFormat(options.format), "8E2");
}

// Mixes the forms "--name value" and "--name=value", which must give the same result.
// "--fault=5:nak=C" has to be split at its first "=" alone, as the second belongs to the fault.
// The range 5-7 includes both ends, so "0,2,5-7" gives five stations.
TEST(Options, ReadsEveryOption) {
  const Options options =
      ParseOptions({"--device", "/dev/ttyS0", "--baud=19200", "--frame", "8N2", "--stations",
                    "0,2,5-7", "--fault", "2:bad-sum", "--fault=5:nak=C", "--control",
                    "/tmp/sim.sock", "--link", "/tmp/line", "--no-stdin", "-v"});
  EXPECT_EQ(options.device, "/dev/ttyS0");
  EXPECT_EQ(options.baud, 19200);
  EXPECT_EQ(FormatLineFormat(options.format), "8N2");
  EXPECT_EQ(options.stations, (std::vector<int>{0, 2, 5, 6, 7}));
  // An assertion, as the lines below index into the list.
  ASSERT_EQ(options.faults.size(), 2u);
  EXPECT_EQ(options.faults[0].first, 2);
  EXPECT_EQ(FormatFault(options.faults[0].second), "bad-sum");
  EXPECT_EQ(options.faults[1].first, 5);
  EXPECT_EQ(FormatFault(options.faults[1].second), "nak=C");
  EXPECT_EQ(options.control, "/tmp/sim.sock");
  EXPECT_EQ(options.link, "/tmp/line");
  EXPECT_FALSE(options.read_stdin);
  EXPECT_TRUE(options.verbose);
  EXPECT_FALSE(options.help);
}

TEST(Options, TcpAndEcho) {
  const Options options = ParseOptions({"--tcp", "localhost:4001", "--echo"});
  ASSERT_TRUE(options.tcp);
  EXPECT_EQ(options.tcp->host, "127.0.0.1");
  EXPECT_EQ(options.tcp->port, 4001);
  EXPECT_TRUE(options.echo);
  EXPECT_FALSE(ParseOptions({}).echo);
  EXPECT_FALSE(ParseOptions({}).tcp);
}

// An explicit --check-time wins over the profile: factory alone turns the check on, factory with
// "=off" leaves it off.
TEST(Options, CheckTimesOnInTheFactoryProfileOrAsGiven) {
  struct Case {
    std::vector<std::string> args;
    bool check;
  };
  const Case cases[] = {
      {{}, false},
      {{"--profile", "factory"}, true},
      {{"--check-time"}, true},
      {{"--check-time=on"}, true},
      {{"--profile", "factory", "--check-time=off"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    EXPECT_EQ(CheckTimes(ParseOptions(c.args)), c.check);
  }
  // The time-out is in milliseconds. Zero is a valid value, not a missing one; 60001 is among the
  // refusals below.
  EXPECT_EQ(ParseOptions({}).receive_timeout_ms, 100);
  EXPECT_EQ(ParseOptions({"--receive-timeout", "0"}).receive_timeout_ms, 0);
}

TEST(Options, RefusesBadCommandLines) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
  };
  // Keep each command line wrong in one way, or the refusal may come from another rule: the tcp
  // combinations use port 0, which is accepted by itself. Cases that name no stations rely on the
  // default 1 and 2. A parameter without a station prefix goes to both, so "117=5" gives both the
  // number 5, and "2:118=96" leaves station 1 at another speed, with no common pace.
  const Case cases[] = {
      {"unknown option", {"--speed", "9600"}},
      {"check time neither on nor off", {"--check-time=yes"}},
      {"tcp without a port", {"--tcp", "127.0.0.1"}},
      {"tcp port too high", {"--tcp", "127.0.0.1:65536"}},
      {"tcp host by name", {"--tcp", "plant.example:4001"}},
      {"tcp and a device", {"--tcp", "127.0.0.1:0", "--device", "/dev/ttyS0"}},
      {"tcp and a link", {"--tcp", "127.0.0.1:0", "--link", "/tmp/line"}},
      {"echo with a value", {"--echo=1"}},
      {"receive time-out not a number", {"--receive-timeout", "soon"}},
      {"receive time-out too long", {"--receive-timeout", "60001"}},
      {"missing value", {"--baud"}},
      {"baud zero", {"--baud", "0"}},
      {"baud not a number", {"--baud", "fast"}},
      {"bad frame", {"--frame", "8Q1"}},
      {"station 32", {"--stations", "1,32"}},
      {"station twice", {"--stations", "1,1"}},
      {"range backwards", {"--stations", "5-3"}},
      {"empty station list", {"--stations", ""}},
      {"fault without station", {"--fault", "no-reply"}},
      {"unknown fault", {"--fault", "1:explode"}},
      {"fault for a station not simulated", {"--fault", "3:no-reply"}},
      {"flag with value", {"--verbose=yes"}},
      {"parameter without a value", {"--param", "124"}},
      {"parameter not simulated", {"--param", "125=0"}},
      {"parameter value out of range", {"--param", "124=3"}},
      {"no programmed operation on the E500", {"--series", "E500", "--param", "79=5"}},
      {"parameter for a station not simulated", {"--param", "3:124=0"}},
      {"series for a station not simulated", {"--series", "3:E500"}},
      {"two stations with one number", {"--param", "117=5"}},
      {"renumbered onto another", {"--param", "1:117=2"}},
      {"unknown profile", {"--profile", "plant"}},
      {"unknown series", {"--series", "A700"}},
      {"pace with baud", {"--pace", "--baud", "9600"}},
      {"pace with frame", {"--frame", "8N2", "--pace"}},
      {"pace, stations set apart", {"--pace", "--param", "2:118=96"}},
      {"pace with a value", {"--pace=1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The type matters: a std::out_of_range from a number conversion, for example, would fail
    // here.
    EXPECT_THROW(ParseOptions(c.args), std::invalid_argument);
  }
}

TEST(Options, ReadsTheCommunicationSettings) {
  // E500's Pr.340 = 10 is taken before --series: the series applies first, wherever given.
  const Options options =
      ParseOptions({"--profile", "factory", "--param=1:340=10", "--series", "E500",
                    "--series=2:F500", "--param", "124=0", "--param", "2:Pr.79=1"});
  EXPECT_EQ(options.profile, Profile::kFactory);
  // The settings follow the order of the stations, so index 0 is station 1 and index 1 is station
  // 2. "--series E500" applies to both and "2:F500" then overrides it for station 2.
  const std::vector<Settings> settings = StationSettings(options);
  ASSERT_EQ(settings.size(), 2u);
  EXPECT_EQ(settings[0].series, Series::kE500);
  EXPECT_EQ(settings[1].series, Series::kF500);
  EXPECT_EQ(settings[0].line_end, 0);
  EXPECT_EQ(settings[1].line_end, 0);
  EXPECT_EQ(settings[0].operation_mode, 0);
  EXPECT_EQ(settings[1].operation_mode, 1);
  EXPECT_EQ(settings[0].link_startup, 10);
  EXPECT_EQ(settings[1].link_startup, 0);
  // No --param here sets Pr.121, so this value comes from the defaults that the profile and series
  // give.
  EXPECT_EQ(settings[0].retries, 1);
}

TEST(Options, PaceFollowsTheStations) {
  // Without --pace the baud stays empty, even though --frame still sets the format.
  const Pacing unpaced = LinePacing(ParseOptions({"--frame", "8N2"}));
  EXPECT_FALSE(unpaced.baud);
  EXPECT_EQ(FormatLineFormat(unpaced.format), "8N2");
  const Pacing factory = LinePacing(ParseOptions({"--pace", "--profile", "factory"}));
  EXPECT_EQ(factory.baud, 19200);
  EXPECT_EQ(FormatLineFormat(factory.format), "8E2");
  // Pr.118 counts in hundreds of baud, so 96 gives 9600. Pr.119 = 10 gives 7 data bits and one
  // stop bit, and Pr.120 = 1 odd parity: 7O1. With no prefix both stations get them, which --pace
  // needs.
  const Pacing slow = LinePacing(
      ParseOptions({"--pace", "--param", "118=96", "--param", "119=10", "--param", "120=1"}));
  EXPECT_EQ(slow.baud, 9600);
  EXPECT_EQ(FormatLineFormat(slow.format), "7O1");
}

// Prefixes in --param and --fault mean the number from --stations, not the new one. Station 1
// becomes 5 and takes its fault along; station 2 becomes 1 and has none. Clashes must be judged on
// the final numbers, since 1 is free just because its first holder moves.
TEST(Options, RenumberedStationsKeepTheirFaults) {
  ManualClock clock;
  Bus bus(clock);
  AddStations(bus, ParseOptions({"--stations", "1,2", "--param", "1:117=5", "--param", "2:117=1",
                                 "--fault", "1:nak=C"}));
  EXPECT_EQ(bus.StationNumbers(), (std::vector<int>{1, 5}));
  EXPECT_EQ(bus.FindFaults(5)->Describe(), "nak=C");
  EXPECT_EQ(bus.FindFaults(1)->Describe(), "none");
}

TEST(Options, HelpDocumentsFaultsAndControl) {
  EXPECT_TRUE(ParseOptions({"--help"}).help);
  const std::string usage = UsageText();
  // The phrases are searched for literally, so rewording the usage text means changing this list
  // too.
  for (const char* word :
       {"--fault ST:FAULT", "nak=X", "delay=MS", "fault ST FAULT", "status", "computer-link mode",
        "--param [ST:]N=V", "--profile", "--pace", "param ST", "Examples:", "124  reply end"}) {
    SCOPED_TRACE(word);
    EXPECT_NE(usage.find(word), std::string::npos);
  }
}

}  // namespace
}  // namespace invsim
