// The rows of the full-screen view, worked out from what the channels last showed: each
// channel's line, the tag table (the part the window has room for), the device panel with
// counters, the trend of one tag, the last messages and the command line. No terminal calls.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "session/ChannelRunner.h"

namespace kvhost {

enum ScreenColour : int8_t {
  ScreenPlain,
  ScreenHeading,  // the channels' lines and the table's head
  ScreenBad,      // bad quality, a link down, a failed write, a failure
  ScreenAlarm,    // an alarm code
  ScreenOff,      // out of service
  ScreenPrompt,
};

struct ScreenRow {
  std::string text;
  ScreenColour colour = ScreenPlain;
};

struct ScreenNote {
  std::string text;
  bool failure = false;
};

// The tag whose values the trend draws, and the values kept of it (oldest first).
struct ScreenTrend {
  std::string tag;  // empty: none chosen
  std::string unit;
  std::deque<double> values;
};

struct ScreenState {
  std::map<int32_t, ScanSnapshot> channels;
  std::deque<ScreenNote> notes;
  ScreenTrend trend;
  std::string help;  // shown in place of the table while not empty
  std::string input;
  int scroll = 0;  // first table line shown
};

inline constexpr size_t kScreenNotes = 3;
inline constexpr size_t kTrendValues = 240;
inline constexpr int kTrendRows = 4;

// Exactly `height` rows, each at most `width` columns; the command line is the last. Clamps
// `state.scroll` to the table's lines.
std::vector<ScreenRow> LayoutScreen(ScreenState& state, int width, int height, int64_t now);
// The lines of the tag table, for the scroll keys.
int TableLines(const ScreenState& state);
// The value `tag` shows, as a number in its unit, and that unit; false for a tag without one.
bool ShownNumber(const KvTagRecord& tag, double& value, std::string& unit);
// The trend as `rows` rows of `width` columns, the latest value at the right.
std::vector<std::string> DrawTrend(const std::deque<double>& values, int width, int rows);

}  // namespace kvhost
