// Reading a channel's tags from the project file.
#include "hostlibs/kernel/ProjectFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "base/Error.h"

namespace kv::kernel {
namespace {

constexpr size_t kMaxTags = 4096;
constexpr size_t kMaxText = 63;  // the table's texts hold this much

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  const size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// The channel number of a "[channel N]" header; -1 for any other section.
int64_t SectionChannel(const std::string& header) {
  std::istringstream words(Lower(header.substr(1, header.size() - 2)));
  std::string word, number, extra;
  words >> word >> number;
  if (word != "channel" || number.empty() || (words >> extra)) return -1;
  const bool negative = number[0] == '-';
  const std::string digits = negative ? number.substr(1) : number;
  if (digits.empty() || digits.size() > 10 ||
      digits.find_first_not_of("0123456789") != std::string::npos)
    return -1;
  const int64_t value = std::stoll(digits);
  return negative ? -value : value;
}

}  // namespace

std::vector<ProjectTag> ChannelTags(const std::string& text, int32_t channel,
                                    const std::string& source) {
  std::vector<ProjectTag> tags;
  std::set<std::string> names;
  bool inChannel = false;
  bool found = false;
  std::istringstream lines(text);
  std::string raw;
  for (int32_t number = 1; std::getline(lines, raw); ++number) {
    const std::string line = Trimmed(raw);
    const std::string where = source + ":" + std::to_string(number) + ": ";
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    if (line.front() == '[') {
      if (line.back() != ']') throw Error(where + "a section header must end with ']'");
      inChannel = SectionChannel(line) == channel;
      found = found || inChannel;
      continue;
    }
    if (!inChannel) continue;
    const size_t equals = line.find('=');
    ProjectTag tag{Trimmed(line.substr(0, equals)),
                   equals == std::string::npos ? "" : Trimmed(line.substr(equals + 1)), number};
    if (equals == std::string::npos) tag.address = tag.name;
    if (tag.name.empty() || tag.address.empty())
      throw Error(where + "expected 'name = address', got '" + line + "'");
    if (tag.name.size() > kMaxText || tag.address.size() > kMaxText)
      throw Error(where + "a tag name or address is longer than " + std::to_string(kMaxText));
    if (!names.insert(tag.name).second)
      throw Error(where + "the tag name '" + tag.name + "' is used twice");
    if (tags.size() == kMaxTags)
      throw Error(where + "more than " + std::to_string(kMaxTags) + " tags in one channel");
    tags.push_back(tag);
  }
  if (!found) throw Error(source + ": no section [channel " + std::to_string(channel) + "]");
  return tags;
}

std::vector<ProjectTag> ReadProjectFile(const std::string& path, int32_t channel) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw Error("cannot read the project file " + path + ": " + ErrnoText(errno));
  std::ostringstream text;
  text << file.rdbuf();
  return ChannelTags(text.str(), channel, path);
}

}  // namespace kv::kernel
