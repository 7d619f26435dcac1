// The communication parameters: ranges per series, profiles and text forms.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "stations/Settings.h"

namespace invsim {
namespace {

// Checks the communication parameters through their text forms: a Settings object is built from a
// profile, a series and a station number, SetParameter changes one value, and ParameterText,
// DescribeParameter, Baud and CharacterFrame read the result back. A value is judged against the
// series the object was built for, so Pr.79 = 5 is taken for A500 but refused for E500 and F500. A
// refusal is a std::invalid_argument and must leave the old value standing. The table rows each
// make their own Settings, so their order does not matter.
TEST(Settings, TakesTheValuesEachSeriesDefines) {
  struct Case {
    Series series;
    int number;
    const char* text;
    const char* shown;
  };
  const Case cases[] = {
      {Series::kA500, 79, "5", "5"},        {Series::kE500, 79, "8", "8"},
      {Series::kF500, 79, "6", "6"},        {Series::kE500, 340, "10", "10"},
      {Series::kA500, 340, "2", "2"},       {Series::kF500, 340, "2", "2"},
      {Series::kA500, 117, "31", "31"},     {Series::kA500, 118, "48", "48"},
      {Series::kA500, 119, "11", "11"},     {Series::kA500, 120, "0", "0"},
      {Series::kA500, 121, "10", "10"},     {Series::kA500, 121, "9999", "9999"},
      {Series::kA500, 122, "0.1", "0.1"},   {Series::kA500, 122, "999.8", "999.8"},
      {Series::kA500, 122, "30", "30"},     {Series::kA500, 122, "9999", "9999"},
      {Series::kA500, 122, "0", "0"},       {Series::kA500, 123, "150", "150"},
      {Series::kA500, 123, "9999", "9999"}, {Series::kA500, 124, "2", "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(SeriesName(c.series)) + " Pr." + std::to_string(c.number) + "=" +
                 c.text);
    Settings settings = ProfileSettings(Profile::kFactory, c.series, 1);
    SetParameter(settings, c.number, c.text);
    // Compares text, not numbers, so a value must read back as it was typed: Pr.122 = 30 may not
    // come back as 30.0.
    EXPECT_EQ(ParameterText(settings, c.number), c.shown);
  }
}

// A refusal has three parts, checked together: the exception type, a message that names the
// parameter and its permitted values, and a setting left as it was.
TEST(Settings, RefusesValuesOutsideTheSeries) {
  struct Case {
    Series series;
    int number;
    const char* text;
    const char* allowed;  // part of the message
  };
  // The text counts as well as the number: 192.0 is refused for Pr.118 although 192 is listed.
  // Pr.122 goes in steps of 0.1, so 0.55 is refused inside the range, and 999.9 falls in the gap
  // between 999.8 and the special value 9999.
  const Case cases[] = {
      {Series::kE500, 79, "5", "0-4, 6-8"},
      {Series::kF500, 79, "5", "0-4, 6-8"},
      {Series::kA500, 79, "9", "0-8"},
      {Series::kE500, 340, "2", "0-1, 10"},
      {Series::kA500, 340, "10", "0-2"},
      {Series::kA500, 117, "32", "0-31"},
      {Series::kA500, 118, "192.0", "48, 96, 192"},
      {Series::kA500, 118, "100", "48, 96, 192"},
      {Series::kA500, 119, "2", "0-1, 10-11"},
      {Series::kA500, 120, "3", "0-2"},
      {Series::kA500, 121, "11", "0-10, 9999"},
      {Series::kA500, 122, "999.9", "0 to 999.8, 9999"},
      {Series::kA500, 122, "1000", "0 to 999.8"},
      {Series::kA500, 122, "0.55", "0 to 999.8"},
      {Series::kA500, 122, "-1", "0 to 999.8"},
      {Series::kA500, 123, "151", "0-150, 9999"},
      {Series::kA500, 124, "", "0-2"},
      {Series::kA500, 124, "x", "0-2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(SeriesName(c.series)) + " Pr." + std::to_string(c.number) + "=" +
                 c.text);
    Settings settings = ProfileSettings(Profile::kDriver, c.series, 1);
    const Settings before = settings;
    try {
      SetParameter(settings, c.number, c.text);
      // Records the failure without leaving the loop, so the comparison after the catch and the
      // remaining rows still run.
      ADD_FAILURE() << "taken";
    } catch (const std::invalid_argument& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("Pr." + std::to_string(c.number)), std::string::npos) << message;
      EXPECT_NE(message.find(c.allowed), std::string::npos) << message;
    }
    EXPECT_EQ(ParameterText(settings, c.number), ParameterText(before, c.number));
  }
}

TEST(Settings, ProfilesDifferInStartUpModeRetriesAndTheCommunicationCheck) {
  const Settings driver = ProfileSettings(Profile::kDriver, Series::kE500, 3);
  const Settings factory = ProfileSettings(Profile::kFactory, Series::kE500, 3);
  for (int number : ParameterNumbers()) {
    SCOPED_TRACE(number);
    // The comparison works both ways: these three parameters must differ, and a difference in a
    // further one fails the test too.
    const bool differs = number == 340 || number == 121 || number == 122;
    EXPECT_EQ(ParameterText(driver, number) != ParameterText(factory, number), differs);
  }
  EXPECT_EQ(DescribeParameter(driver, 340),
            "Pr.340 = 1 (computer link at power-on, with Pr.79 = 0)");
  EXPECT_EQ(DescribeParameter(factory, 121), "Pr.121 = 1 (1 retry)");
  EXPECT_EQ(DescribeParameter(factory, 122), "Pr.122 = 0 (no communication)");
  EXPECT_EQ(DescribeParameter(driver, 122), "Pr.122 = 9999 (no check)");
  EXPECT_EQ(DescribeParameter(driver, 123), "Pr.123 = 9999 (waiting digit in each request)");
  EXPECT_EQ(DescribeParameter(driver, 124), "Pr.124 = 1 (CR)");
  // The station number passed to ProfileSettings ends up in Pr.117.
  EXPECT_EQ(ParameterText(driver, 117), "3");
  EXPECT_EQ(Baud(driver), 19200);
  EXPECT_EQ(FormatLineFormat(CharacterFrame(driver)), "8E2");
}

TEST(Settings, LineSettingsGiveSpeedAndFrame) {
  struct Case {
    const char* speed;
    const char* stop_and_length;
    const char* parity;
    int baud;
    const char* frame;
  };
  // Pr.118 holds the speed in hundreds of baud, so 192 gives 19200. In Pr.119 the tens digit picks
  // the length (0 for 8 bits, 1 for 7) and the units digit the stop bits (0 for one, 1 for two).
  // Pr.120 is 0 for none, 1 for odd, 2 for even. So 10 with parity 1 gives 7O1.
  const Case cases[] = {
      {"192", "1", "2", 19200, "8E2"},
      {"96", "0", "0", 9600, "8N1"},
      {"48", "10", "1", 4800, "7O1"},
      {"192", "11", "0", 19200, "7N2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    Settings settings;
    SetParameter(settings, 118, c.speed);
    SetParameter(settings, 119, c.stop_and_length);
    SetParameter(settings, 120, c.parity);
    EXPECT_EQ(Baud(settings), c.baud);
    EXPECT_EQ(FormatLineFormat(CharacterFrame(settings)), c.frame);
  }
}

TEST(Settings, NamesAndNumbers) {
  EXPECT_EQ(ParseParameterNumber("124"), 124);
  EXPECT_EQ(ParseParameterNumber("Pr.79"), 79);
  EXPECT_EQ(ParseParameterNumber("pr.340"), 340);
  // 125 is a well-formed number but not a known parameter, so parsing also checks that the
  // parameter exists.
  for (const char* bad : {"125", "Pr.", "x", "", "-79"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(ParseParameterNumber(bad), std::invalid_argument);
  }
  EXPECT_EQ(ParseSeries("e500"), Series::kE500);
  EXPECT_EQ(ParseSeries("F500"), Series::kF500);
  EXPECT_THROW(ParseSeries("Z500"), std::invalid_argument);
  EXPECT_EQ(ParseProfile("factory"), Profile::kFactory);
  // Profile names must match in case, unlike the series, where e500 is taken.
  EXPECT_THROW(ParseProfile("Factory"), std::invalid_argument);
}

}  // namespace
}  // namespace invsim
