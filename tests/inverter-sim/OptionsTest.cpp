#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Options.h"

namespace invsim {
namespace {

TEST(Options, DefaultsToStationsOneAndTwoOnAPty) {
  const Options options = ParseOptions({});
  EXPECT_FALSE(options.device);
  EXPECT_FALSE(options.baud);
  EXPECT_EQ(options.stations, (std::vector<int>{1, 2}));
  EXPECT_TRUE(options.faults.empty());
  EXPECT_TRUE(options.read_stdin);
  EXPECT_EQ(FormatLineFormat(options.format), "8E2");
}

TEST(Options, ReadsEveryOption) {
  const Options options =
      ParseOptions({"--device", "/dev/ttyS0", "--baud=19200", "--frame", "8N2", "--stations",
                    "0,2,5-7", "--fault", "2:bad-sum", "--fault=5:nak=C", "--control",
                    "/tmp/sim.sock", "--link", "/tmp/line", "--no-stdin", "-v"});
  EXPECT_EQ(options.device, "/dev/ttyS0");
  EXPECT_EQ(options.baud, 19200);
  EXPECT_EQ(FormatLineFormat(options.format), "8N2");
  EXPECT_EQ(options.stations, (std::vector<int>{0, 2, 5, 6, 7}));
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

TEST(Options, RefusesBadCommandLines) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"unknown option", {"--speed", "9600"}},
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(ParseOptions(c.args), std::invalid_argument);
  }
}

TEST(Options, HelpDocumentsFaultsAndControl) {
  EXPECT_TRUE(ParseOptions({"--help"}).help);
  const std::string usage = UsageText();
  for (const char* word : {"--fault ST:FAULT", "nak=X", "delay=MS", "fault ST FAULT", "status",
                           "computer-link mode"}) {
    SCOPED_TRACE(word);
    EXPECT_NE(usage.find(word), std::string::npos);
  }
}

}  // namespace
}  // namespace invsim
