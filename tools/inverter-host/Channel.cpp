/*
 * Loads and saves a channel as files that share one base path: the parameter block in .pdb, the
 * tags in .tags and the device path in .device. LoadChannel requires the block but takes absent
 * tags or an absent device as empty. SaveChannel writes the forms that the readers here parse, so
 * both sides must change together. Errors leave as a Failure that names the file, or the file and
 * line for a tag.
 */
#include "Channel.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "Failure.h"

namespace kvhost {
namespace {

bool EndsWith(const std::string& text, const std::string& tail) {
  // The size test comes first because the subtraction would wrap for a text shorter than the tail.
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string SystemReason() {
  return std::strerror(errno);
}

Block ReadBlock(const std::string& file, int32_t blockSize) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw Failure(file, "cannot open: " + SystemReason());
  Block block((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The length is the one thing checked here; the block's content is taken as it is.
  if (static_cast<int32_t>(block.size()) != blockSize)
    throw Failure(file, "not a parameter block of this driver (" + std::to_string(block.size()) +
                            " bytes, " + std::to_string(blockSize) + " expected)");
  return block;
}

std::vector<Tag> ReadTags(const std::string& file) {
  std::ifstream in(file);
  if (!in) {
    // A missing file means no tags. Other errors are reported, so that a file that cannot be
    // opened does not pass for an empty list.
    if (errno == ENOENT) return {};
    throw Failure(file, "cannot open: " + SystemReason());
  }
  std::vector<Tag> tags;
  std::string text;
  for (int number = 1; std::getline(in, text); ++number) {
    if (!text.empty() && text.back() == '\r') text.pop_back();
    std::istringstream words(text);
    Tag tag;
    tag.origin = file + ":" + std::to_string(number);
    // Blank lines and comments are skipped but still counted, so origin names the true line in the
    // file.
    if (!(words >> tag.name) || tag.name[0] == '#') continue;
    std::string extra;
    // A line holds exactly two words. A comment after the address is refused as well: "speed 40001
    // # rpm" fails.
    if (!(words >> tag.address) || (words >> extra))
      throw Failure(tag.origin, "expected NAME ADDRESS, found '" + text + "'");
    tags.push_back(tag);
  }
  return tags;
}

// The device the channel's port stands for, from NAME.device; empty without one.
std::string ReadDevice(const std::string& file) {
  std::ifstream in(file);
  if (!in) {
    if (errno == ENOENT) return {};
    throw Failure(file, "cannot open: " + SystemReason());
  }
  std::string device;
  std::getline(in, device);
  // A carriage return from a Windows line end would otherwise become part of the device path.
  if (!device.empty() && device.back() == '\r') device.pop_back();
  return device;
}

void Write(const std::string& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) throw Failure(file, "cannot write: " + SystemReason());
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Written bytes may still sit in the stream's buffer, so a full disk may show only at the flush.
  if (!out.flush()) throw Failure(file, "cannot write: " + SystemReason());
}

}  // namespace

// "pump.pdb", "pump.tags" and "pump" all name the channel "pump".
std::string ChannelBase(const std::string& path) {
  for (const char* tail : {".pdb", ".tags"})
    if (EndsWith(path, tail)) return path.substr(0, path.size() - std::strlen(tail));
  return path;
}

bool ChannelExists(const std::string& path) {
  return std::ifstream(ChannelBase(path) + ".pdb").good();
}

Channel LoadChannel(const std::string& path, int32_t blockSize) {
  Channel channel;
  channel.name = ChannelBase(path);
  channel.block = ReadBlock(channel.name + ".pdb", blockSize);
  channel.tags = ReadTags(channel.name + ".tags");
  channel.devicePath = ReadDevice(channel.name + ".device");
  return channel;
}

void SaveChannel(const Channel& channel, const std::string& path) {
  const std::string base = ChannelBase(path);
  Write(base + ".pdb", std::string(channel.block.begin(), channel.block.end()));
  // The heading starts with "#", so ReadTags skips it when the file is loaded again.
  std::string tags = "# Tags of channel " + base + ": NAME ADDRESS, one a line\n";
  for (const Tag& tag : channel.tags) tags += tag.name + " " + tag.address + "\n";
  Write(base + ".tags", tags);
  // Without a device path an older .device file must go, or the next load would bring its device
  // back. That there was none to remove is no error.
  if (!channel.devicePath.empty())
    Write(base + ".device", channel.devicePath + "\n");
  else if (std::remove((base + ".device").c_str()) != 0 && errno != ENOENT)
    throw Failure(base + ".device", "cannot remove: " + SystemReason());
}

std::string PortName(const Block& block) {
  // Byte 1 holds the name's length and the name starts at byte 2. At most 10 characters are taken,
  // so 2 + 10 = 12 bytes cover the longest read; a length byte of 200 still gives 10.
  if (block.size() < 12) return std::string();
  const size_t length = std::min<size_t>(block[1], 10);
  return std::string(reinterpret_cast<const char*>(block.data() + 2), length);
}

}  // namespace kvhost
