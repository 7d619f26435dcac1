// A channel as the host keeps it: the driver's parameter block and the channel's tag list.
// Saved as NAME.pdb (the block, byte for byte) beside NAME.tags (one "NAME ADDRESS" a line)
// and, when the channel names the device its port stands for, NAME.device (its path).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "libraries/DriverLibrary.h"

namespace kvhost {

struct Tag {
  std::string name;
  std::string address;
  std::string origin;  // "file:line" it came from, for messages
};

struct Channel {
  std::string name;  // the saved channel's base name or the configuration file
  Block block;
  std::vector<Tag> tags;
  std::string devicePath;  // the device the port name stands for, when the channel says
  // Kernel settings of this channel (KORVADINE_WRITE_EXPIRY_MS, ...) and their values.
  std::vector<std::pair<std::string, std::string>> kernelSettings;
};

// "line1", "line1.pdb" and "line1.tags" all name the channel "line1".
std::string ChannelBase(const std::string& path);
bool ChannelExists(const std::string& path);
// Throws Failure naming the file and line of what it cannot read.
Channel LoadChannel(const std::string& path, int32_t blockSize);
void SaveChannel(const Channel& channel, const std::string& path);
// The .tags text of `tags`; throws Failure naming a tag outside the grammar or given twice.
std::string TagsText(const std::vector<Tag>& tags, const std::string& channel);
// The tags of a .tags text, `file` naming it; throws Failure naming the line it cannot use.
std::vector<Tag> ParseTagsText(std::string_view text, const std::string& file);
constexpr size_t kTagsFileMax = 16 << 20;
constexpr size_t kTagsLineMax = 256;
// The port name the block's settings give.
std::string PortName(const Block& block);

}  // namespace kvhost
