// The full-screen view's rows worked out from the channels' last scans: lines, columns, colours.
#include "views/ScreenLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "tools/common/TerminalText.h"
#include "values/Display.h"
#include "values/TagFormat.h"

namespace kvhost {
namespace {

// Shorter words for the device panel's counters, so that a device takes one row.
constexpr std::pair<const char*, const char*> kShortWords[] = {
    {"Mitsubishi ", ""},       {" series", ""},         {", polled", ""},
    {"; requests", " | req"},  {", good", " good"},     {", time-outs", " t/o"},
    {", cut short", " short"}, {", NAKs", " NAK"},      {", wrong sums", " sum"},
    {", undecoded", " undec"}, {", retries", " retry"}, {", station", " station"},
    {", echoed", " echo"},     {": link", " link"},
};

// Cuts between UTF-8 characters, never inside one: the lead byte tells how many bytes belong
// together.
std::string Fit(std::string text, int width) {
  if (width <= 0) return std::string();
  const auto limit = static_cast<size_t>(width);
  if (DisplayWidth(text) <= limit) return text;
  std::string out;
  size_t used = 0;
  for (size_t i = 0; i < text.size();) {
    size_t length = 1;
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0xF0)
      length = 4;
    else if (byte >= 0xE0)
      length = 3;
    else if (byte >= 0xC0)
      length = 2;
    // Characters of three or four bytes count as two columns, shorter ones as one. In a text found
    // too wide for 5 columns, three 3-byte characters become two, as the third would need column
    // 6.
    const size_t columns = byte >= 0xE0 ? 2 : 1;
    if (used + columns > limit) break;
    out += text.substr(i, length);
    used += columns;
    i += length;
  }
  return out;
}

// The search goes on behind the inserted text, so a `to` that contains `from` is not replaced
// again. `from` must not be empty, or the loop would not end.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

std::string ChannelLine(const ScanSnapshot& s) {
  return "ch" + std::to_string(s.number) + " " + s.name + "  " + s.state.port + " (" +
         s.state.device + ") " + s.state.line + "  scan " + std::to_string(s.scans) + "  line " +
         (s.state.lineUp ? "up" : "DOWN") + "  " + std::to_string(s.scanTime) + " ms" +
         (s.state.pendingWrites ? "  writes queued " + std::to_string(s.state.pendingWrites) : "");
}

// The table's head and its tag rows both come through here, so a width changed here keeps them in
// line. When the fields fit, `rest` starts after 56 columns.
std::string Columns(const std::string& name, const std::string& value, const std::string& quality,
                    const std::string& age, const std::string& rest) {
  std::string row =
      Pad(name, 14) + " " + Pad(value, 22) + " " + Pad(quality, 9) + " " + Pad(age, 7) + " " + rest;
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row;
}

bool IsLink(const std::string& item) {
  return item == "COMMLINK" || item == "DEVICELINK";
}

// The order of the tests decides. A failed write comes before the write-only test so that it shows
// on such a tag too, while BAD comes after it, so a tag that is never read does not turn red for
// lack of a reading. A link item at 0 is bad even though its quality is good.
ScreenColour TagColour(const KvTagRecord& tag) {
  if (tag.quality == KV_QUALITY_INVALID || tag.writeState == KV_WRITE_FAILED ||
      tag.writeState == KV_WRITE_DROPPED || tag.writeState == KV_WRITE_REFUSED ||
      tag.writeState == KV_WRITE_EXPIRED)
    return ScreenBad;
  if (tag.quality == KV_QUALITY_OUT_OF_SERVICE) return ScreenOff;
  if (tag.access == 1) return ScreenPlain;
  if (tag.quality == KV_QUALITY_BAD) return ScreenBad;
  const std::string item = ItemOf(tag.address);
  if (tag.quality == KV_QUALITY_GOOD && IsLink(item) && std::lround(tag.value) == 0)
    return ScreenBad;
  if (tag.quality == KV_QUALITY_GOOD && item == "ALM" && std::lround(tag.value) != 0)
    return ScreenAlarm;
  return ScreenPlain;
}

ScreenRow TagRow(const KvTagRecord& tag, int64_t now) {
  const bool readable = tag.access != 1 && tag.quality != KV_QUALITY_INVALID;
  // A time stamp keeps the last value on show, with its age, after the quality turns bad. A tag
  // with neither a stamp nor good quality gets an empty column instead of a number that was not
  // read.
  const bool hasValue = tag.timeStamp > 0 || tag.quality == KV_QUALITY_GOOD;
  const std::string value = readable && hasValue ? FormatValue(tag.address, tag.value) : "";
  const std::string quality =
      tag.access == 1 && tag.quality != KV_QUALITY_INVALID ? "write" : FormatQuality(tag.quality);
  const std::string write = FormatWrite(tag);
  // A tag that is only written shows its last write where others show their value.
  if (tag.access == 1 && tag.quality != KV_QUALITY_INVALID)
    return {Columns(tag.name, write, quality, "", tag.address), TagColour(tag)};
  return {Columns(tag.name, value, quality, readable ? FormatAge(tag.timeStamp, now) : "",
                  tag.address + (write.empty() ? "" : "  " + write)),
          TagColour(tag)};
}

// With several channels each one's tags get a heading row. TableLines counts these same rows
// without building them, so the two must change together.
std::vector<ScreenRow> TableRows(const ScreenState& state, int64_t now) {
  std::vector<ScreenRow> rows;
  for (const auto& [number, snapshot] : state.channels) {
    if (state.channels.size() > 1)
      rows.push_back({"-- channel " + std::to_string(number) + " " + snapshot.name, ScreenOff});
    for (const KvTagRecord& tag : snapshot.tags) rows.push_back(TagRow(tag, now));
  }
  return rows;
}

// A newline at the end adds no blank row: two lines of help give three rows with the closing note.
std::vector<ScreenRow> HelpRows(const std::string& help) {
  std::vector<ScreenRow> rows;
  size_t start = 0;
  while (start < help.size()) {
    size_t end = help.find('\n', start);
    if (end == std::string::npos) end = help.size();
    rows.push_back({help.substr(start, end - start), ScreenPlain});
    start = end + 1;
  }
  rows.push_back({"(any key or command returns to the table)", ScreenOff});
  return rows;
}

std::vector<ScreenRow> DeviceRows(const ScreenState& state) {
  std::vector<ScreenRow> rows;
  for (const auto& [number, snapshot] : state.channels) {
    size_t start = 0;
    const std::string& text = snapshot.deviceStatus;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      start = end + 1;
      if (line.empty()) continue;
      // The pair for ", polled" does not match ", not polled", so a line that is not polled still
      // says so.
      for (const auto& [from, to] : kShortWords) line = Replace(line, from, to);
      const bool down = line.find("link down") != std::string::npos;
      rows.push_back({(state.channels.size() > 1 ? "ch" + std::to_string(number) + " " : "") + line,
                      down ? ScreenBad : ScreenPlain});
    }
  }
  return rows;
}

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

std::vector<ScreenRow> TrendRows(const ScreenTrend& trend, int width) {
  std::vector<ScreenRow> rows;
  if (trend.tag.empty()) return rows;
  std::string title = "trend " + trend.tag;
  if (!trend.values.empty()) {
    // The range in the title covers all the values kept, while DrawTrend scales to the last
    // `width` of them, so the drawn range can be narrower.
    const auto [low, high] = std::minmax_element(trend.values.begin(), trend.values.end());
    title += "  " + Number(*low) + " .. " + Number(*high) + " " + trend.unit + "  now " +
             Number(trend.values.back()) + " " + trend.unit;
  } else {
    title += "  (no value yet)";
  }
  rows.push_back({title, ScreenHeading});
  for (std::string& line : DrawTrend(trend.values, width, kTrendRows))
    rows.push_back({line, ScreenPlain});
  return rows;
}

std::string ScrollNote(int first, int shown, int lines) {
  if (lines <= shown) return std::string();
  return "  [" + std::to_string(first + 1) + "-" + std::to_string(first + shown) + " of " +
         std::to_string(lines) + "]";
}

}  // namespace

int TableLines(const ScreenState& state) {
  if (!state.help.empty()) return static_cast<int>(HelpRows(state.help).size());
  int lines = 0;
  for (const auto& [number, snapshot] : state.channels)
    lines += static_cast<int>(snapshot.tags.size()) + (state.channels.size() > 1 ? 1 : 0);
  return lines;
}

// Reads the number back out of the text FormatValue makes, so the trend has the scale the table
// shows: "50.00 Hz" gives 50 and "Hz". A write-only tag returns false although `value` is set.
bool ShownNumber(const KvTagRecord& tag, double& value, std::string& unit) {
  if (tag.access == 1 || tag.isBoolean) {
    value = tag.value;
    unit.clear();
    return tag.access != 1;
  }
  const std::string text = FormatValue(tag.address, tag.value);
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  // strtod also accepts "nan" and "inf", which could not be scaled in a trend.
  if (end == text.c_str() || !std::isfinite(value)) return false;
  unit = *end == ' ' ? std::string(end + 1) : std::string(end);
  // Longer text, or text with a space in it, is taken as words and not as a unit; the number still
  // counts.
  if (unit.find(' ') != std::string::npos || unit.size() > 3) unit.clear();
  return true;
}

std::vector<std::string> DrawTrend(const std::deque<double>& values, int width, int rows) {
  std::vector<std::string> lines(static_cast<size_t>(std::max(rows, 0)),
                                 std::string(static_cast<size_t>(std::max(width, 0)), ' '));
  if (values.empty() || width <= 0 || rows <= 0) return lines;
  // Only the latest values that fit are drawn, one to a column, and the scale is taken from them
  // alone.
  const size_t shown = std::min(values.size(), static_cast<size_t>(width));
  const auto first = values.end() - static_cast<std::ptrdiff_t>(shown);
  const auto [low, high] = std::minmax_element(first, values.end());
  // With 4 rows, low 10 and high 40, the value 20 gives 1 + lround(10 / 30 * 3) = 2 rows. When all
  // values are equal the span is 0, and each gets one row instead of a division by zero.
  const double span = *high - *low;
  // Blank columns on the left push the latest value to the right edge: 3 values in 80 columns
  // start at column 77, counted from 0.
  const size_t offset = static_cast<size_t>(width) - shown;
  for (size_t i = 0; i < shown; ++i) {
    const double value = *(first + static_cast<std::ptrdiff_t>(i));
    // Rows filled from the bottom: 1 for the lowest value, `rows` for the highest.
    const int height =
        span > 0 ? 1 + static_cast<int>(std::lround((value - *low) / span * (rows - 1))) : 1;
    // r counts up from the bottom row; the star marks the value and the bars fill the space below
    // it.
    for (int r = 0; r < height; ++r)
      lines[static_cast<size_t>(rows - 1 - r)][offset + i] = r + 1 == height ? '*' : '|';
  }
  return lines;
}

// Builds the parts around the table first, gives some up if the window is low, and fills what is
// left with the table. The parts are then joined from top to bottom, so the row counts must be
// settled before the scroll position is.
std::vector<ScreenRow> LayoutScreen(ScreenState& state, int width, int height, int64_t now) {
  std::vector<ScreenRow> top;
  for (const auto& [number, snapshot] : state.channels)
    top.push_back({ChannelLine(snapshot), snapshot.state.lineUp ? ScreenHeading : ScreenBad});
  if (state.channels.empty()) top.push_back({"starting ...", ScreenHeading});
  std::vector<ScreenRow> devices = DeviceRows(state);
  std::vector<ScreenRow> trend = TrendRows(state.trend, width);
  std::vector<ScreenRow> notes;
  for (const ScreenNote& note : state.notes)
    notes.push_back({note.text, note.failure ? ScreenBad : ScreenPlain});
  const ScreenRow prompt{"> " + state.input, ScreenPrompt};

  // The table keeps at least three rows: the trend, then the notes, then devices give way.
  constexpr int kLeastTable = 3;
  // Counts anew at each call, as the loops below shrink the parts; the two ones are the table's
  // head and the command line. Two channels, 4 devices, 5 trend rows and 3 notes make 16, so a
  // height of 24 leaves 8 for the table. A height of 18 would leave 2, so the whole trend goes and
  // the table gets 7.
  auto fixed = [&] {
    return static_cast<int>(top.size() + 1 + devices.size() + trend.size() + notes.size() + 1);
  };
  while (height - fixed() < kLeastTable && !trend.empty()) trend.clear();
  while (height - fixed() < kLeastTable && !notes.empty()) notes.erase(notes.begin());
  while (height - fixed() < kLeastTable && !devices.empty()) devices.pop_back();
  while (height - fixed() < kLeastTable && top.size() > 1) top.pop_back();
  const int tableRows = std::max(0, height - fixed());

  const std::vector<ScreenRow> table =
      state.help.empty() ? TableRows(state, now) : HelpRows(state.help);
  const int lines = static_cast<int>(table.size());
  // Written back to the state, so the next scroll key starts from what is really shown. 30 lines
  // in 8 rows allow at most 22. The inner max keeps the upper bound from falling below 0, which
  // std::clamp does not allow.
  state.scroll = std::clamp(state.scroll, 0, std::max(0, lines - tableRows));
  std::vector<ScreenRow> rows = top;
  rows.push_back({state.help.empty()
                      ? Columns("TAG", "VALUE", "QUALITY", "AGE", "ADDRESS") +
                            ScrollNote(state.scroll, tableRows, lines)
                      : "HELP (PgUp/PgDn)" + ScrollNote(state.scroll, tableRows, lines),
                  ScreenHeading});
  // Rows past the table's end are blank, which keeps the panels below in place and the total at
  // `height`.
  for (int i = 0; i < tableRows; ++i) {
    const int line = state.scroll + i;
    rows.push_back(line < lines ? table[static_cast<size_t>(line)] : ScreenRow{});
  }
  rows.insert(rows.end(), devices.begin(), devices.end());
  rows.insert(rows.end(), trend.begin(), trend.end());
  rows.insert(rows.end(), notes.begin(), notes.end());
  // Added last because a window too low for all rows loses them from the top, so the command line
  // is the last to go.
  rows.push_back(prompt);
  while (static_cast<int>(rows.size()) > height) rows.erase(rows.begin());
  // Fit comes after TerminalText so that the width holds for the text as it is finally shown.
  for (ScreenRow& row : rows) row.text = Fit(kvtools::TerminalText(row.text), width);
  return rows;
}

}  // namespace kvhost
