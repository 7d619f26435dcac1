// The host's project file: the tags of each channel, in sections "[channel N]" of lines
// "name = address".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kv::kernel {

struct ProjectTag {
  std::string name;
  std::string address;
  int32_t line;  // 1-based line in the file
};

// The tags of `channel` in `text`, in file order; throws kv::Error naming `source` and the
// line for a malformed line or a repeated name, and when the channel has no section.
std::vector<ProjectTag> ChannelTags(const std::string& text, int32_t channel,
                                    const std::string& source);

// The same, read from the file at `path`.
std::vector<ProjectTag> ReadProjectFile(const std::string& path, int32_t channel);

}  // namespace kv::kernel
