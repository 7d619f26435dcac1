// The wizard's English texts: the welcome, parameter labels and help, station refusals.
#include "EnglishTexts.h"

#include <string_view>

#include "host/TypeNames.h"

namespace kv::wizard {
namespace {

// Supplies the wizard's English wording and falls back on the document's own text where it has
// none. Parameter labels and help come from one table searched by key. Descriptions are translated
// line by line, and a station refusal is recognised by its fixed head and tail around a number.
// The functions keep no state, so they can be called in any order.
struct ParamText {
  std::string_view key;
  std::string_view label;
  std::string_view help;
};

constexpr ParamText kParamTexts[] = {
    {"timeout", "Reply time-out (ms)",
     "how long a request waits for its reply, in milliseconds, 0 to 65535; keep it above 50 ms "
     "(the inverters' waiting time) plus the reply's time on the line"},
    {"interval", "Least scan period (ms)",
     "the shortest time from the start of one scan to the next, in milliseconds, 0 to 65535"},
    {"readretry", "Read retries",
     "how often a failed read is sent again before it counts as failed, 0 to 255"},
    {"writeretry", "Write retries",
     "how often a failed write is sent again before it counts as failed, 0 to 255"},
};

// The document's refusal of a station: a level number between these two.
constexpr std::string_view kLevelHead = "\xE7\xAC\xAC";
constexpr std::string_view kLevelTail =
    "\xE5\xB1\x82\xE8\xAE\xBE\xE5\xA4\x87\xE5\x9C\xB0\xE5\x9D\x80\xE8\xB6\x85\xE5\x87\xBA\xE8\x8C"
    "\x83\xE5\x9B\xB4";

// The match is exact, case included. The row returned lives in a constant table, so the pointer
// stays valid; null means an unknown key.
const ParamText* FindParam(const std::string& key) {
  for (const ParamText& row : kParamTexts)
    if (key == row.key) return &row;
  return nullptr;
}

bool IsLevelRefusal(const std::string& text) {
  const std::string_view view = text;
  // Requires at least one character between head and tail. It also keeps the lengths below from
  // wrapping around and the two parts from overlapping.
  if (view.size() <= kLevelHead.size() + kLevelTail.size()) return false;
  if (view.substr(0, kLevelHead.size()) != kLevelHead) return false;
  if (view.substr(view.size() - kLevelTail.size()) != kLevelTail) return false;
  const std::string_view level =
      view.substr(kLevelHead.size(), view.size() - kLevelHead.size() - kLevelTail.size());
  // Only ASCII digits may stand between the two parts; any other text is left to be shown as the
  // document gave it.
  return level.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

std::string WelcomeText() {
  return "Configuration wizard for Mitsubishi A500, E500 and F500 inverters on an RS-485 line\n"
         "At each question: Enter keeps the value in [brackets], '?' explains it, 'back' goes\n"
         "to the question before, 'quit' ends without saving.";
}

std::string EnglishDescription(const std::string& description) {
  std::string result;
  size_t start = 0;
  while (start < description.size()) {
    size_t end = description.find('\n', start);
    if (end == std::string::npos) end = description.size();
    std::string line = description.substr(start, end - start);
    // The whole line must equal the device name; a line that merely contains it stays as it is.
    if (line == kDriverDeviceName) line = std::string(kEnglishDeviceName);
    // The separator depends on `result` being non-empty, so "A\n\nB" keeps its blank line while
    // blank lines at the very start vanish. A final newline is dropped too: "A\n" gives "A".
    result += (result.empty() ? "" : "\n") + line;
    start = end + 1;
  }
  return result;
}

std::string ParamLabel(const std::string& key, const std::string& description) {
  if (const ParamText* row = FindParam(key)) return std::string(row->label);
  // An unknown key "x" with description "d" becomes "x (d)", or plain "x" without a description.
  return key + (description.empty() ? "" : " (" + description + ")");
}

std::string ParamHelp(const std::string& key) {
  if (const ParamText* row = FindParam(key)) return std::string(row->help);
  return "a value the driver keeps with this name";
}

std::string StationRefusal(const std::string& station, const std::string& refusal, long min,
                           long max) {
  if (!IsLevelRefusal(refusal)) return refusal;
  std::string text = "station " + station + " is out of range";
  // With `min` 0 and `max` 30, station "40" gives "station 40 is out of range: the driver takes 0
  // to 30, and the inverters answer to 0 to 31 (H00 to H1F)". Without a known range the middle
  // part is left out.
  if (max >= min)
    text += ": the driver takes " + std::to_string(min) + " to " + std::to_string(max);
  return text + ", and the inverters answer to 0 to " + std::to_string(kInverterStationMax) +
         " (H00 to H1F)";
}

}  // namespace kv::wizard
