// The full-screen view's rows for windows of every size, its colours and its trend; the
// command line's editing.
#include <gtest/gtest.h>

#include <cstring>

#include "views/CommandLine.h"
#include "views/ScreenLayout.h"

namespace kvhost {
namespace {

// The record starts zeroed, and snprintf cuts a long name or address to its field with a closing
// zero. Only a good record gets a time stamp, 1000, which lies before the 2000 the tests hand to
// LayoutScreen; others keep 0.
KvTagRecord Record(const char* name, const char* address, double value, int32_t quality,
                   int32_t access = 0) {
  KvTagRecord tag{};
  std::snprintf(tag.name, sizeof tag.name, "%s", name);
  std::snprintf(tag.address, sizeof tag.address, "%s", address);
  tag.value = value;
  tag.quality = quality;
  tag.access = access;
  tag.timeStamp = quality == KV_QUALITY_GOOD ? 1000 : 0;
  return tag;
}

// Fills channel 1 alone, with count tags named t0, t1 and so on. The status, note and trend are
// there so that the other panels also compete for rows when the window is small.
ScreenState ManyTags(int count) {
  ScreenState state;
  ScanSnapshot& snapshot = state.channels[1];
  snapshot.number = 1;
  snapshot.name = "line.toml";
  snapshot.state.lineUp = 1;
  for (int i = 0; i < count; ++i) {
    // Appended piece by piece: GCC 12 at -O3 misreads a literal plus a temporary.
    std::string name = "t";
    name += std::to_string(i);
    snapshot.tags.push_back(Record(name.c_str(), "FRE_OUTPUT1:0", 3000, KV_QUALITY_GOOD));
  }
  snapshot.deviceStatus = "entry 1, station 1, A500: link up, polled; requests 5, good 5\n";
  state.notes.push_back({"started", false});
  state.trend = {"t0", "Hz", {0, 10, 20, 30}};
  return state;
}

TEST(ScreenLayout, EveryWindowGetsItsHeightWithTheHeaderOnTopAndThePromptLast) {
  struct Case {
    int width;
    int height;
    int tags;
  };
  // The sizes run from roomy to cramped: 30 tags do not fit into 24 rows, 2 tags leave rows over,
  // and 3 rows cannot hold every panel.
  const Case cases[] = {{80, 24, 30},  {80, 24, 2}, {40, 10, 30},
                        {120, 50, 30}, {20, 5, 30}, {80, 3, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    ScreenState state = ManyTags(c.tags);
    state.input = "freq t0 3";
    const std::vector<ScreenRow> rows = LayoutScreen(state, c.width, c.height, 2000);
    // An ASSERT, since front() and back() below would be undefined on an empty list.
    ASSERT_EQ(rows.size(), static_cast<size_t>(c.height));
    // The prompt has 11 characters and the narrowest window 20 columns, so it must appear whole in
    // every case.
    EXPECT_EQ(rows.back().text, "> freq t0 3");
    EXPECT_EQ(rows.back().colour, ScreenPrompt);
    // Below five rows the header may give way; the prompt and the exact number of rows may not.
    if (c.height >= 5) {
      EXPECT_EQ(rows.front().text.rfind("ch1 line.toml", 0), 0U);
    }
    // The size counts bytes, which equals columns only because the texts of this state are plain
    // ASCII.
    for (const ScreenRow& row : rows) EXPECT_LE(row.text.size(), static_cast<size_t>(c.width));
  }
}

TEST(ScreenLayout, TheTableScrollsWithinItsLines) {
  ScreenState state = ManyTags(30);
  // A scroll far past the end must stop where the last line is still shown: the title in row 1
  // then ends with "-30 of 30]", whatever the first line shown is.
  state.scroll = 1000;
  std::vector<ScreenRow> rows = LayoutScreen(state, 80, 24, 2000);
  EXPECT_NE(rows[1].text.find("of 30]"), std::string::npos) << rows[1].text;
  EXPECT_NE(rows[1].text.find("-30 of 30]"), std::string::npos) << rows[1].text;
  state.scroll = -5;
  rows = LayoutScreen(state, 80, 24, 2000);
  // LayoutScreen writes the corrected scroll back into the state. Without that, keys pressed
  // beyond an end would pile up and have to be undone before the table moved again.
  EXPECT_EQ(state.scroll, 0);
  EXPECT_EQ(rows[2].text.rfind("t0 ", 0), 0U) << rows[2].text;
}

TEST(ScreenLayout, BadValuesLinksDownAndAlarmsHaveTheirColours) {
  struct Case {
    KvTagRecord tag;
    ScreenColour colour;
  };
  // Quality decides first, then the address says what a good value means: 0 is bad for a device
  // link but plain for an alarm, and 0x10 is an alarm only at an ALM address.
  const Case cases[] = {
      {Record("f", "FRE_OUTPUT1:0", 3000, KV_QUALITY_GOOD), ScreenPlain},
      {Record("f", "FRE_OUTPUT1:0", 3000, KV_QUALITY_BAD), ScreenBad},
      {Record("f", "FRE_OUTPUT1:0", 0, KV_QUALITY_INVALID), ScreenBad},
      {Record("f", "FRE_OUTPUT1:0", 0, KV_QUALITY_OUT_OF_SERVICE), ScreenOff},
      {Record("l", "DEVICELINK1:", 0, KV_QUALITY_GOOD), ScreenBad},
      {Record("l", "DEVICELINK1:", 1, KV_QUALITY_GOOD), ScreenPlain},
      {Record("a", "ALM1:1", 0x10, KV_QUALITY_GOOD), ScreenAlarm},
      {Record("a", "ALM1:1", 0, KV_QUALITY_GOOD), ScreenPlain},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tag.address) + " quality " + std::to_string(c.tag.quality));
    ScreenState state;
    state.channels[1].tags.push_back(c.tag);
    const std::vector<ScreenRow> rows = LayoutScreen(state, 80, 10, 2000);
    // Row 0 is the header and row 1 the table's title, so row 2 shows the only tag.
    EXPECT_EQ(rows[2].colour, c.colour) << rows[2].text;
  }
}

TEST(ScreenLayout, ALinkDownInTheDevicePanelIsBad) {
  ScreenState state = ManyTags(1);
  state.channels[1].deviceStatus =
      "entry 1, station 1, A500: link up, polled; requests 5, good 5\n"
      "entry 2, station 2, A500: link down, polled; requests 5, good 0, time-outs 5\n";
  const std::vector<ScreenRow> rows = LayoutScreen(state, 80, 24, 2000);
  // The matching rows are counted because the loop alone would also pass if the row never
  // appeared. The panel shortens the status text, "requests" to "req" and "time-outs" to "t/o", so
  // the search uses the short form.
  int bad = 0;
  for (const ScreenRow& row : rows)
    if (row.text.rfind("entry 2 station 2, A500 link down | req 5 good 0 t/o 5", 0) == 0) {
      EXPECT_EQ(row.colour, ScreenBad);
      ++bad;
    }
  EXPECT_EQ(bad, 1);
}

TEST(ScreenLayout, TheTrendRisesToTheRight) {
  // Six columns and four rows for four samples: they stand at the right, leaving two blank
  // columns. The range 0 to 30 spans the four rows, 10 a row, so 0 lands on the bottom and 30 on
  // the top. A star marks the sample and bars fill the column below it.
  const std::vector<std::string> lines = DrawTrend({0, 10, 20, 30}, 6, 4);
  ASSERT_EQ(lines.size(), 4U);
  EXPECT_EQ(lines[0], "     *");
  EXPECT_EQ(lines[1], "    *|");
  EXPECT_EQ(lines[2], "   *||");
  EXPECT_EQ(lines[3], "  *|||");
  // Equal samples have a range of zero, which must not become a divisor; they are drawn on the
  // bottom row.
  EXPECT_EQ(DrawTrend({5, 5}, 3, 2)[1], " **");
  // Without samples the rows still come back at full width, as blanks.
  EXPECT_EQ(DrawTrend({}, 3, 2)[1], "   ");
}

TEST(CommandLine, KeysEditTheLineAndEnterHandsItOn) {
  CommandLine line;
  // Key hands back a line only on Enter, so each typed character must give an empty result.
  for (char c : std::string("freq x 3")) EXPECT_FALSE(line.Key(c));
  line.Key(127);
  line.Key('5');
  EXPECT_EQ(line.Text(), "freq x 5");
  // The two bytes of one UTF-8 character arrive as two keys. The cursor counts characters, so
  // after the 8 of "freq x 5" it stands at 9 and not at 10.
  line.Key(0xC3);
  line.Key(0xA9);
  EXPECT_EQ(line.Cursor(), 9);
  line.Key(0407);  // KEY_BACKSPACE takes the whole character
  EXPECT_EQ(line.Text(), "freq x 5");
  line.Key(1);  // a control key is not typed
  EXPECT_EQ(line.Text(), "freq x 5");
  // Enter hands the line on and empties it in the same step, so the next command starts from
  // nothing.
  EXPECT_EQ(line.Key('\n').value_or(""), "freq x 5");
  EXPECT_EQ(line.Text(), "");
  line.Key('a');
  // 27 is Escape: it drops what was typed.
  line.Key(27);
  EXPECT_EQ(line.Text(), "");
}

}  // namespace
}  // namespace kvhost
