// The line options: every value the inverters allow written as the kernel's codes, and a
// value outside them refused with what is allowed.
#include <gtest/gtest.h>

#include "cli/Arguments.h"
#include "cli/Commands.h"
#include "config/LineOptions.h"
#include "line/LineBytes.h"
#include "values/Failure.h"

namespace kvhost {
namespace {

// With no options given, this block has to read as "19200 8E2" in the first row below. Only the
// data bits and the baud code are set; parity and stop bits stay zero.
Block Default() {
  Block block(64, 0);
  block[kv::kLineDataBitsOffset] = 8;
  block[kv::kLineBaudOffset] = 4;
  return block;
}

TEST(LineOptions, GivenSettingsReachTheBlockAsItsCodes) {
  struct Row {
    std::vector<std::string> args;
    const char* line;
  };
  const Row rows[] = {
      {{}, "19200 8E2"},
      {{"--baud", "1200"}, "1200 8E2"},
      {{"--baud", "2400"}, "2400 8E2"},
      {{"--baud", "4800"}, "4800 8E2"},
      {{"--baud", "9600", "--parity", "none", "--stop-bits", "1"}, "9600 8N1"},
      {{"--baud", "38400", "--parity", "odd"}, "38400 8O2"},
      {{"--baud", "57600", "--data-bits", "7"}, "57600 7E2"},
      {{"--baud=115200", "--parity=even", "--stop-bits=2", "--data-bits=8"}, "115200 8E2"},
  };
  for (const Row& row : rows) {
    // Each row starts from a new block, so a setting written by one row cannot make the next one
    // pass. Only the settings a row names may differ from 19200 8E2.
    Block block = Default();
    ApplyLineOptions(ReadLineOptions(Arguments(row.args, kRunSubcommand)), block);
    EXPECT_EQ(LineText(block), row.line);
  }
}

TEST(LineOptions, AValueOutsideTheInvertersListIsRefusedWithTheList) {
  // Each expected text is the start of the message only, so the list of baud rates may go on after
  // 2400. An empty value is refused like a wrong one and shown as ''.
  const std::vector<std::pair<std::vector<std::string>, std::string>> rows = {
      {{"--baud", "19201"}, "--baud '19201': one of 1200, 2400"},
      {{"--baud", ""}, "--baud '': one of"},
      {{"--parity", "evn"}, "--parity 'evn': none, even or odd"},
      {{"--stop-bits", "3"}, "--stop-bits '3': 1 or 2"},
      {{"--data-bits", "9"}, "--data-bits '9': 7 or 8"},
  };
  for (const auto& [args, message] : rows) {
    try {
      ReadLineOptions(Arguments(args, kTagsSubcommand));
      // Reached only when nothing was thrown; without it a value wrongly taken would pass
      // unnoticed.
      ADD_FAILURE() << args[0] << " taken";
    } catch (const UsageError& e) {
      // rfind with position 0 can match only at the start, so 0 means that the message begins with
      // the expected text.
      EXPECT_EQ(std::string(e.what()).rfind(message, 0), 0U) << e.what();
    }
  }
}

}  // namespace
}  // namespace kvhost
