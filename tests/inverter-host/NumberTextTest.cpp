// Numbers typed by people: commands and options refuse what is no finite number in range and
// name the range.
#include <gtest/gtest.h>

#include <string>

#include "cli/Arguments.h"
#include "cli/Commands.h"
#include "session/InputCommands.h"
#include "values/Failure.h"
#include "values/TagFormat.h"

namespace kvhost {
namespace {

// Gives the message of the UsageError from ParseInput, or "taken" when the line is read; other
// exceptions fail the test.
std::string Refusal(const std::string& line) {
  try {
    ParseInput(line);
  } catch (const UsageError& e) {
    return e.what();
  }
  return "taken";
}

TEST(NumberText, CommandsRefuseNumbersOutsideTheirRangeAndSayIt) {
  struct Case {
    const char* line;
    const char* refusal;  // a part of the message; "taken" when the line is read
  };
  // The refused values include forms that common number parsers accept: "nan", "inf", hexadecimal
  // "0x10", and "1e400", which is too large for a double. For freq, write and mode the parser asks
  // only for a finite number, as the range depends on the tag, and "on" passes as a word.
  const Case cases[] = {
      {"wait 1.5", "taken"},
      {"wait 0", "taken"},
      {"wait nan", "from 0 to 3600"},
      {"wait inf", "from 0 to 3600"},
      {"wait -1", "from 0 to 3600"},
      {"wait 1e400", "from 0 to 3600"},
      {"wait 0x10", "from 0 to 3600"},
      {"wait 3601", "'3601' is not a number from 0 to 3600"},
      {"scans 3", "taken"},
      {"scans 0", "from 1 to 100000"},
      {"scans 2.5", "from 1 to 100000"},
      {"scans 99999999999999999999", "from 1 to 100000"},
      {"scans -5", "from 1 to 100000"},
      {"freq T 30.5", "taken"},
      {"freq T nan", "'nan' is not a finite number"},
      {"freq T -Inf", "not a finite number"},
      {"freq T 1e400", "not a finite number"},
      {"write T NaN", "not a finite number"},
      {"write T on", "taken"},
      {"mode T infinity", "not a finite number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_NE(Refusal(c.line).find(c.refusal), std::string::npos) << Refusal(c.line);
  }
  EXPECT_DOUBLE_EQ(ParseInput("wait 1.5").seconds, 1.5);
  EXPECT_EQ(ParseInput("scans 3").scans, 3);
}

TEST(NumberText, AWriteValueBeyondTheKernelsRangeNamesTheRange) {
  // Frequencies are scaled by 100, so 30.5 becomes 3050, while MODE0 takes its number as it is.
  EXPECT_EQ(RawValue("FRE_SET1:0", "30.5"), "3050");
  EXPECT_EQ(RawValue("MODE0", "2"), "2");
  try {
    RawValue("FRE_SET1:0", "3e33");
    ADD_FAILURE() << "taken";
  } catch (const UsageError& e) {
    const std::string what = e.what();
    // The limits are those of a signed 32-bit integer divided by 100, so the message speaks in the
    // Hz the user typed.
    EXPECT_NE(what.find("'3e33' Hz is not a number from -21474836.48 to 21474836.47"),
              std::string::npos)
        << what;
    // This is 2 to the power 63, a 64-bit limit that would mislead the user here.
    EXPECT_EQ(what.find("9223372036854775808"), std::string::npos) << what;
  }
  // One more than the largest signed 32-bit integer, 2147483647.
  EXPECT_THROW(RawValue("MODE0", "2147483648"), UsageError);
  // A word is no error: the empty result says that there is no raw number for it.
  EXPECT_EQ(RawValue("MODE0", "on"), "");
}

TEST(NumberText, OptionsRefuseNumbersOutsideTheirRange) {
  for (const char* value : {"0", "2147483648", "nan", "1.5", "", "-3"}) {
    SCOPED_TRACE(value);
    // Built outside the EXPECT_THROW, so the constructor must accept the text and the refusal must
    // come from Number.
    const Arguments arguments({"--scans", value}, kRunSubcommand);
    EXPECT_THROW(arguments.Number("--scans", 0, 1), UsageError);
  }
  const Arguments arguments({"--scans", "12"}, kRunSubcommand);
  EXPECT_EQ(arguments.Number("--scans", 0, 1), 12);
}

}  // namespace
}  // namespace kvhost
