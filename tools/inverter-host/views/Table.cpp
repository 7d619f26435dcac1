// A channel's table after a scan as text: its header, a row per tag, the devices and watched tags.
#include "views/Table.h"

#include <algorithm>

#include "tools/common/TerminalText.h"
#include "values/Display.h"
#include "values/TagFormat.h"
#include "values/TagReasons.h"

namespace kvhost {
namespace {

using kvtools::TerminalText;

std::string Header(const ScanSnapshot& s) {
  std::string text = "== channel " + std::to_string(s.number) + "  " + TerminalText(s.name) + "  " +
                     TerminalText(s.state.port) + " (" + TerminalText(s.state.device) + ") " +
                     TerminalText(s.state.line) + "  scan " + std::to_string(s.scans) + "  line " +
                     (s.state.lineUp ? "up" : "DOWN") + "  scan time " +
                     std::to_string(s.scanTime) + " ms";
  if (s.state.pendingWrites) text += "  writes queued " + std::to_string(s.state.pendingWrites);
  return text + "\n";
}

// TerminalText is applied before Pad, so the widths count the text as it is shown. Trailing blanks
// are cut, so a row without a write state ends at its last filled column.
std::string Row(const std::string& name, const std::string& address, const std::string& value,
                const std::string& quality, const std::string& age, const std::string& write) {
  std::string row = "  " + Pad(TerminalText(name), 16) + " " + Pad(TerminalText(address), 16) +
                    " " + Pad(TerminalText(value), 24) + " " + Pad(TerminalText(quality), 9) + " " +
                    Pad(age, 7) + " " + TerminalText(write);
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row + "\n";
}

// Indents by two spaces, dropping empty lines and a carriage return at a line's end: "a\r\n\r\nb"
// becomes "  a\n  b\n". Splitting comes first so that TerminalText gets single lines.
std::string Indented(const std::string& text) {
  std::string out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) out += "  " + TerminalText(line) + "\n";
    start = end + 1;
  }
  return out;
}

// A value was read at some time; a tag never read shows none.
bool HasValue(const KvTagRecord& tag) {
  return tag.timeStamp > 0 || tag.quality == KV_QUALITY_GOOD;
}

// `reasons` runs parallel to `tags` but may be shorter; a missing entry counts as no reason.
std::string ReasonOf(const ScanSnapshot& s, size_t index) {
  return index < s.reasons.size() ? s.reasons[index] : std::string();
}

}  // namespace

std::string RenderTable(const ScanSnapshot& s, int64_t now) {
  std::string text = Header(s);
  text += Row("TAG", "ADDRESS", "VALUE", "QUALITY", "AGE", "WRITE");
  for (size_t i = 0; i < s.tags.size(); ++i) {
    const KvTagRecord& tag = s.tags[i];
    // Access 1 marks a tag that is written and not read: it gets no value or age, and "write"
    // stands in for its quality. If its quality is invalid, that is shown instead, so a wrong tag
    // isn't hidden.
    const bool readable = tag.access != 1 && tag.quality != KV_QUALITY_INVALID;
    // A tag read earlier keeps its last value here even when its quality is now bad; the quality
    // and age columns tell how far to rely on it.
    const std::string value = readable && HasValue(tag) ? FormatValue(tag.address, tag.value) : "";
    const std::string quality = tag.access == 1 && tag.quality != KV_QUALITY_INVALID
                                    ? "write"
                                    : QualityText(tag, ReasonOf(s, i));
    text += Row(tag.name, tag.address, value, quality,
                readable ? FormatAge(tag.timeStamp, now) : "", FormatWrite(tag));
  }
  text += RenderDevices(s);
  if (!s.scanOk && !s.scanText.empty()) text += "  scan: " + TerminalText(s.scanText) + "\n";
  return text;
}

std::string RenderDevices(const ScanSnapshot& s) {
  return "  devices:\n" + Indented(s.deviceStatus);
}

// Follows the order of `names`, not the channel's, and a name given twice appears twice. Scan 7 of
// channel 2 starts "scan 7 ch2"; channel 1 gets no "ch" part.
std::string RenderWatch(const ScanSnapshot& s, const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) {
    for (size_t i = 0; i < s.tags.size(); ++i) {
      const KvTagRecord& tag = s.tags[i];
      if (name != tag.name) continue;
      std::string value;
      if (tag.access == 1) {
        value = FormatWrite(tag);
      } else if (!HasValue(tag)) {
        // Never read, so there is no value to show and the quality takes its place.
        value = QualityText(tag, ReasonOf(s, i));
      } else {
        value = FormatValue(tag.address, tag.value);
        if (tag.quality != KV_QUALITY_GOOD) value += " (" + QualityText(tag, ReasonOf(s, i)) + ")";
      }
      text += "  " + TerminalText(name) + " " + TerminalText(value);
    }
  }
  // Tested before the scan number is added, so a channel with none of the names gives an empty
  // string rather than a bare "scan 7".
  if (text.empty()) return text;
  return "scan " + std::to_string(s.scans) +
         (s.number > 1 ? " ch" + std::to_string(s.number) : "") + text + "\n";
}

}  // namespace kvhost
