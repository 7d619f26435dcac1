// The host's project file: the tags of each channel, in sections "[channel N]" of lines
// "name = address".
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace kv::kernel {

struct ProjectTag {
  std::string name;
  std::string address;
  int32_t line;  // 1-based line in the file
};

// The file is read line by line up to these sizes.
constexpr size_t kProjectLineMax = 1024;
constexpr uint64_t kProjectFileMax = uint64_t{64} << 20;

// The tags of `channel` in `in`, in file order; throws kv::Error naming `source` and the line
// for a malformed line, a section that is not "[channel N]", a name or address outside the
// tag grammar, a repeated name or a line or file too long, and when the channel has no
// section.
std::vector<ProjectTag> ChannelTags(std::istream& in, int32_t channel, const std::string& source);
std::vector<ProjectTag> ChannelTags(const std::string& text, int32_t channel,
                                    const std::string& source);

// The same, read from the file at `path`.
std::vector<ProjectTag> ReadProjectFile(const std::string& path, int32_t channel);

}  // namespace kv::kernel
