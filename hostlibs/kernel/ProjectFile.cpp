// Reading a channel's tags from the project file.
#include "hostlibs/kernel/ProjectFile.h"

#include <cerrno>
#include <fstream>
#include <optional>
#include <sstream>
#include <unordered_set>

#include "base/Error.h"
#include "base/IntegerText.h"
#include "base/TagText.h"

namespace kv::kernel {
namespace {

constexpr size_t kMaxTags = 4096;
constexpr size_t kShownLine = 40;  // a refused line is quoted up to this many bytes

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  const size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

std::string Lower(std::string text) {
  // Only ASCII letters change, so the result does not depend on the locale.
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

std::string Quoted(const std::string& line) {
  // Appended piece by piece: GCC 12 at -O3 reads a literal added to a temporary string as an
  // overlapping copy (-Wrestrict).
  std::string quoted = "'";
  // A line of 40 bytes is quoted whole; one of 41 shows its first 40, then "...' (41 bytes)".
  if (line.size() <= kShownLine) {
    quoted += line;
    quoted += "'";
    return quoted;
  }
  quoted += line.substr(0, kShownLine);
  quoted += "...' (";
  quoted += std::to_string(line.size());
  quoted += " bytes)";
  return quoted;
}

// The channel number of a "[channel N]" header; nothing for any other section.
std::optional<int32_t> SectionChannel(const std::string& header) {
  // Drops the first and last byte, so the caller must have checked both brackets; "[]" leaves no
  // words and is refused below.
  std::istringstream words(Lower(header.substr(1, header.size() - 2)));
  std::string word, number, extra;
  words >> word >> number;
  // A third word is refused too: "[Channel 2]" passes, "[channel 2 b]" does not.
  if (word != "channel" || number.empty() || (words >> extra)) return std::nullopt;
  IntegerRules rules;
  rules.dollarHex = false;
  const std::optional<int64_t> value = ReadInteger(number, rules);
  if (!value) return std::nullopt;
  return static_cast<int32_t>(*value);
}

// The next line of `in` into `line`, without its LF; false at the end. Throws for a line longer
// than kProjectLineMax or a file longer than kProjectFileMax.
bool NextLine(std::istream& in, std::string& line, uint64_t& total, const std::string& where) {
  line.clear();
  std::istream::int_type c = 0;
  bool any = false;
  while ((c = in.get()) != std::istream::traits_type::eof()) {
    any = true;
    // `total` belongs to the caller and grows across calls, counting line feeds as well, so the
    // limit covers the whole file.
    if (++total > kProjectFileMax)
      throw Error(where + "the file is larger than " + std::to_string(kProjectFileMax) + " bytes");
    if (c == '\n') return true;
    // Tested after the line feed and before appending, so a line of exactly 1024 bytes passes; a
    // CR counts as one of them.
    if (line.size() == kProjectLineMax)
      throw Error(where + "a line longer than " + std::to_string(kProjectLineMax) + " bytes");
    line += static_cast<char>(c);
  }
  // Tells a failed read from a plain end of file, which would otherwise pass as a shorter project.
  if (in.bad()) throw Error(where + "cannot read: " + ErrnoText(errno));
  // A last line without a line feed still counts as a line; an end straight after a line feed does
  // not add an empty one.
  return any;
}

ProjectTag TagOf(const std::string& line, int32_t number, const std::string& where) {
  const size_t equals = line.find('=');
  // Splits at the first '=', so "a = b=c" gives the name "a" and the address "b=c".
  ProjectTag tag{Trimmed(line.substr(0, equals)),
                 equals == std::string::npos ? "" : Trimmed(line.substr(equals + 1)), number};
  // A line without '=' serves as both name and address, and so has to pass both checks below.
  if (equals == std::string::npos) tag.address = tag.name;
  if (tag.name.empty() || tag.address.empty())
    throw Error(where + "expected 'name = address', got " + Quoted(line));
  if (const std::string fault = TagNameFault(tag.name); !fault.empty())
    throw Error(where + "tag name " + Quoted(tag.name) + ": " + fault);
  if (const std::string fault = TagAddressFault(tag.address); !fault.empty())
    throw Error(where + "tag " + tag.name + ": address " + Quoted(tag.address) + ": " + fault);
  return tag;
}

}  // namespace

std::vector<ProjectTag> ChannelTags(std::istream& in, int32_t channel, const std::string& source) {
  std::vector<ProjectTag> tags;
  std::unordered_set<std::string> names;
  bool inChannel = false;
  bool found = false;
  uint64_t total = 0;
  std::string raw;
  for (int32_t number = 1;; ++number) {
    const std::string where = source + ":" + std::to_string(number) + ": ";
    if (!NextLine(in, raw, total, where)) break;
    const std::string line = Trimmed(raw);
    // '#' and ';' open a comment only at the start of a line; after an address they are part of
    // it.
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    if (line.front() == '[') {
      if (line.back() != ']') throw Error(where + "a section header must end with ']'");
      const std::optional<int32_t> section = SectionChannel(line);
      if (!section) throw Error(where + Quoted(line) + " is not a channel header ([channel N])");
      // A channel may have several sections: a later header with the same number resumes
      // collecting into the same list and the same set of names.
      inChannel = *section == channel;
      found = found || inChannel;
      continue;
    }
    // Comes after the header check: a bad header stops the read wherever it stands, while tag
    // lines of other channels, or ahead of the first header, are skipped unchecked.
    if (!inChannel) continue;
    ProjectTag tag = TagOf(line, number, where);
    // Names are compared exactly, so "Speed" and "speed" are two tags.
    if (!names.insert(tag.name).second)
      throw Error(where + "the tag name '" + tag.name + "' is used twice");
    // Checked before adding: 4096 tags fit and the next one throws.
    if (tags.size() == kMaxTags)
      throw Error(where + "more than " + std::to_string(kMaxTags) + " tags in one channel");
    tags.push_back(std::move(tag));
  }
  // A section without tags is valid and returns an empty list; only a channel without a header
  // fails.
  if (!found) throw Error(source + ": no section [channel " + std::to_string(channel) + "]");
  return tags;
}

std::vector<ProjectTag> ChannelTags(const std::string& text, int32_t channel,
                                    const std::string& source) {
  std::istringstream in(text);
  return ChannelTags(in, channel, source);
}

std::vector<ProjectTag> ReadProjectFile(const std::string& path, int32_t channel) {
  // Binary mode keeps the byte counts equal to the file's on every platform; the CR of a CRLF
  // ending goes when the line is trimmed.
  std::ifstream file(path, std::ios::binary);
  if (!file) throw Error("cannot read the project file " + path + ": " + ErrnoText(errno));
  return ChannelTags(file, channel, path);
}

}  // namespace kv::kernel
