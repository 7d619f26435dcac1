// Version resource images in the layout of the 16-bit version resource: every node is a
// 16-bit total length, a 16-bit value length, a zero-terminated 8-bit key, the value and the
// child nodes, each part starting on a 4-byte boundary of the image.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kv {

struct VersionNode {
  std::string key;
  std::string value;  // texts carry their terminating zero
  std::vector<VersionNode> children;
};

std::vector<unsigned char> BuildVersionImage(const VersionNode& root);

// Walks `path` (keys separated by "\", compared without regard to case) from the root of the
// image; an empty path answers the root's value.
bool FindVersionValue(const unsigned char* image, const std::string& path, const void** value,
                      uint32_t* length);

}  // namespace kv
