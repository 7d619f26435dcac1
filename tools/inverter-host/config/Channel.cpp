// A saved channel's files: its parameter block, tag list and device read and written.
#include "config/Channel.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "config/TagRules.h"
#include "values/Failure.h"

namespace kvhost {
namespace {

// Loads and saves a channel as files that share one base name: .pdb holds the binary parameter
// block, .tags the tag list as text and .device one line with the device path. Only the block is
// required; a missing tag list or device loads as empty. TagsText and ParseTagsText write and read
// the same line format, and both run CheckTags over the list. Files that cannot be read or written
// end in a Failure that names them.
bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A later library call may change errno, so ask for the reason right after the call that failed.
std::string SystemReason() {
  return std::strerror(errno);
}

Block ReadBlock(const std::string& file, int32_t blockSize) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw Failure(file, "cannot open: " + SystemReason());
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  Block block((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (static_cast<int32_t>(block.size()) != blockSize)
    throw Failure(file, "not a parameter block of this driver (" + std::to_string(block.size()) +
                            " bytes, " + std::to_string(blockSize) + " expected)");
  return block;
}

std::vector<Tag> ReadTags(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    // A channel without a tag file has no tags; another reason, such as a denied permission, is an
    // error.
    if (errno == ENOENT) return {};
    throw Failure(file, "cannot open: " + SystemReason());
  }
  // Asks for one byte more than allowed: a file of exactly kTagsFileMax bytes passes, and a larger
  // one fills the extra byte and is refused without being read to its end. A shorter file sets
  // eofbit and failbit but not badbit, so it is no read error below.
  std::string text(kTagsFileMax + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (in.bad()) throw Failure(file, "cannot read: " + SystemReason());
  text.resize(static_cast<size_t>(in.gcount()));
  if (text.size() > kTagsFileMax)
    throw Failure(file, "larger than " + std::to_string(kTagsFileMax) + " bytes");
  return ParseTagsText(text, file);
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
  // A file with Windows line ends would otherwise leave the '\r' in the device path.
  if (!device.empty() && device.back() == '\r') device.pop_back();
  return device;
}

void Write(const std::string& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) throw Failure(file, "cannot write: " + SystemReason());
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Buffered bytes may reach the disk only here, so a full disk shows up now; in the destructor
  // the failure would go unseen.
  if (!out.flush()) throw Failure(file, "cannot write: " + SystemReason());
}

}  // namespace

// Takes off one ending at most: "line1.pdb" and "line1.tags" both give "line1", while
// "line1.device" stays as it is.
std::string ChannelBase(const std::string& path) {
  for (const char* tail : {".pdb", ".tags"})
    if (EndsWith(path, tail)) return path.substr(0, path.size() - std::strlen(tail));
  return path;
}

// The .pdb file alone decides, and it has to open for reading: one that exists but cannot be
// opened counts as absent.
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
  // Made before the first Write, so that tags refused with an exception leave the saved files as
  // they were.
  const std::string tags = TagsText(channel.tags, base);
  Write(base + ".pdb", std::string(channel.block.begin(), channel.block.end()));
  Write(base + ".tags", tags);
  // Without a device path an older .device file has to go, or the next load would bring its device
  // back. ENOENT means there was none to remove.
  if (!channel.devicePath.empty())
    Write(base + ".device", channel.devicePath + "\n");
  else if (std::remove((base + ".device").c_str()) != 0 && errno != ENOENT)
    throw Failure(base + ".device", "cannot remove: " + SystemReason());
}

std::string TagsText(const std::vector<Tag>& tags, const std::string& channel) {
  CheckTags(tags);
  // A line break in the name would end the comment line early and turn the rest into a tag line.
  // The cast keeps bytes from 0x80 up, as in UTF-8 names, from counting as negative and so as
  // control characters.
  std::string shown = channel;
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  std::string text = "# Tags of channel " + shown + ": NAME ADDRESS, one a line\n";
  for (const Tag& tag : tags) text += tag.name + " " + tag.address + "\n";
  return text;
}

std::vector<Tag> ParseTagsText(std::string_view text, const std::string& file) {
  std::vector<Tag> tags;
  int number = 0;
  while (!text.empty()) {
    ++number;
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string origin = file + ":" + std::to_string(number);
    // Checked before comments are skipped, so an overlong comment line is refused too.
    if (line.size() > kTagsLineMax)
      throw Failure(origin, "a line longer than " + std::to_string(kTagsLineMax) + " bytes");
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == '#') continue;
    line.remove_prefix(first);
    const size_t blank = line.find_first_of(" \t");
    // In "inv1.set  MODE1:0" blank is 8 and second is 10. A name alone, or with only blanks after
    // it, gives npos and is refused.
    const size_t second =
        blank == std::string_view::npos ? blank : line.find_first_not_of(" \t", blank);
    if (second == std::string_view::npos)
      throw Failure(origin, "expected NAME ADDRESS, found '" + std::string(line) + "'");
    std::string_view address = line.substr(second);
    address = address.substr(0, address.find_last_not_of(" \t") + 1);
    tags.push_back({std::string(line.substr(0, blank)), std::string(address), origin});
  }
  CheckTags(tags);
  return tags;
}

std::string PortName(const Block& block) {
  if (block.size() < 12) return std::string();
  // Byte 1 gives the length and the text starts at byte 2. A length of 200 is cut to 10, so the
  // last byte read is number 11, which the size check above ensures is there.
  const size_t length = std::min<size_t>(block[1], 10);
  return std::string(reinterpret_cast<const char*>(block.data() + 2), length);
}

}  // namespace kvhost
