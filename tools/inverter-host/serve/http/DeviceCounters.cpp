// Reading an inverter's counters from the driver's device status text.
#include "serve/http/DeviceCounters.h"

#include <cctype>
#include <sstream>

namespace kvhost {
namespace {

std::string Trimmed(const std::string& text) {
  size_t first = 0;
  size_t last = text.size();
  while (first < last && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
  while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
  // The casts above are needed because isspace is undefined for a negative char.
  return text.substr(first, last - first);
}

// "NAKs 2 (A: 2)" -> counts["NAKs"] = 2.
void TakeCount(const std::string& piece, DeviceCounters& counters) {
  const std::string text = Trimmed(piece);
  size_t digits = text.find_first_of("0123456789");
  // The name is what stands before the first digit, so a piece without digits, or one starting
  // with a digit, has no usable name and is dropped. Anything after the number, such as the list
  // of NAK codes, is ignored.
  if (digits == std::string::npos || digits == 0) return;
  const std::string name = Trimmed(text.substr(0, digits));
  int64_t value = 0;
  while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits])))
    value = value * 10 + (text[digits++] - '0');
  if (!name.empty()) counters.counts[name] = value;
}

}  // namespace

DeviceCounters CountersOf(const std::string& status, int32_t entry) {
  DeviceCounters counters;
  // The comma ends the number, so that entry 1 does not match the line of entry 12.
  const std::string head = "entry " + std::to_string(entry) + ",";
  std::istringstream lines(status);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.compare(0, head.size(), head) != 0) continue;
    counters.found = true;
    const size_t station = line.find(", station ");
    if (station != std::string::npos) {
      int32_t number = 0;
      // 10 is the length of ", station ". The loop stops taking digits once number reaches 1000,
      // which keeps it from overflowing.
      size_t at = station + 10;
      bool digits = false;
      for (;
           at < line.size() && std::isdigit(static_cast<unsigned char>(line[at])) && number < 1000;
           ++at, digits = true)
        number = number * 10 + (line[at] - '0');
      // The flag tells a station 0 from a missing number, which leaves station at -1.
      if (digits) counters.station = number;
    }
    const size_t colon = line.find(':');
    // The search starts at the colon, so a semicolon in the device's description before it does
    // not count.
    const size_t semicolon = line.find(';', colon == std::string::npos ? 0 : colon);
    // Without a colon, npos + 1 wraps to 0 and the state is read from the start of the line.
    // Without a semicolon it runs to the line's end, and no counters follow.
    const std::string state = line.substr(colon + 1, semicolon - colon - 1);
    counters.linked = state.find("link up") != std::string::npos;
    counters.polled = state.find("not polled") == std::string::npos;
    if (semicolon == std::string::npos) break;
    // The NAK codes' list is in brackets and holds commas of its own.
    std::string rest = line.substr(semicolon + 1);
    std::string piece;
    int depth = 0;
    for (const char c : rest) {
      depth += c == '(' ? 1 : c == ')' ? -1 : 0;
      // Only commas outside brackets split: "NAKs 2 (A: 1, B: 1), retries 3" gives two pieces, not
      // three.
      if (c == ',' && depth == 0) {
        TakeCount(piece, counters);
        piece.clear();
      } else {
        piece += c;
      }
    }
    // The last counter has no comma after it, so the loop leaves it in piece.
    TakeCount(piece, counters);
    break;
  }
  return counters;
}

}  // namespace kvhost
