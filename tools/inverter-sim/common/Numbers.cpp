// Integers and words read from command lines and control lines.
#include "common/Numbers.h"

#include <charconv>

namespace invsim {

std::optional<long> ParseInteger(std::string_view text, long min, long max) {
  int base = 10;
  // A bare "0x" is too short for the prefix and fails below, as decimal parsing stops at the x.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  if (text.empty()) return std::nullopt;
  long value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value, base);
  // Overflow shows in ec, and trailing characters as in "12a" leave ptr short of end.
  if (ec != std::errc() || ptr != end || value < min || value > max) return std::nullopt;
  return value;
}

std::vector<std::string> SplitWords(std::string_view line) {
  std::vector<std::string> words;
  size_t pos = 0;
  while (pos < line.size()) {
    // Line ends count as separators too, and runs of them yield no empty words, which callers may
    // rely on.
    const size_t start = line.find_first_not_of(" \t\r\n", pos);
    if (start == std::string_view::npos) break;
    size_t stop = line.find_first_of(" \t\r\n", start);
    if (stop == std::string_view::npos) stop = line.size();
    words.emplace_back(line.substr(start, stop - start));
    pos = stop;
  }
  return words;
}

}  // namespace invsim
