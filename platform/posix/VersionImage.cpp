// Building version resource images and looking up a value in one by its path.
#include "VersionImage.h"

#include <cstring>
#include <optional>
#include <string_view>

#include "base/AsciiCase.h"

namespace kv {
namespace {

// Writes a tree of VersionNode into one flat byte image and finds values in such an image again.
// AppendNode writes depth first and fills in each node's total length once its children are in.
// ReadNode checks one node against the end of its parent, and FindChild steps from sibling to
// sibling with it. FindVersionValue repeats that for each key of a path. Writer and reader must
// agree on the padding, which is counted from the start of the image.
void Align(std::vector<unsigned char>& image) {
  while (image.size() % 4 != 0) image.push_back(0);
}

// Stores the low 16 bits with the low byte first, as Word reads them: 0x0134 becomes the bytes 34
// 01.
void PutWord(std::vector<unsigned char>& image, size_t at, size_t value) {
  image[at] = static_cast<unsigned char>(value & 0xFF);
  image[at + 1] = static_cast<unsigned char>((value >> 8) & 0xFF);
}

void AppendNode(std::vector<unsigned char>& image, const VersionNode& node) {
  Align(image);
  const size_t start = image.size();
  image.resize(start + 4, 0);
  PutWord(image, start + 2, node.value.size());
  image.insert(image.end(), node.key.begin(), node.key.end());
  image.push_back(0);
  // Pads before the value even when it is empty, so the node never ends before the value start
  // that ReadNode computes.
  Align(image);
  image.insert(image.end(), node.value.begin(), node.value.end());
  for (const VersionNode& child : node.children) AppendNode(image, child);
  // The length is known only now. It covers padding between children but not the padding after
  // this node, which the next sibling's Align adds.
  PutWord(image, start, image.size() - start);
}

struct NodeView {
  size_t start;
  size_t end;
  std::string_view key;
  size_t valueStart;
  size_t valueLength;
  size_t childrenStart;
};

size_t AlignUp(size_t offset) {
  return (offset + 3) & ~size_t{3};
}

size_t Word(const unsigned char* image, size_t at) {
  return static_cast<size_t>(image[at] | image[at + 1] << 8);
}

// The node at `start`, which must lie within `limit`.
std::optional<NodeView> ReadNode(const unsigned char* image, size_t start, size_t limit) {
  if (start + 4 > limit) return std::nullopt;
  NodeView node{};
  node.start = start;
  node.end = start + Word(image, start);
  node.valueLength = Word(image, start + 2);
  // Five bytes is the least a node can take: two words and the key's zero. It also makes each step
  // of FindChild move forward.
  if (node.end > limit || node.end < start + 5) return std::nullopt;
  const auto* key = reinterpret_cast<const char*>(image + start + 4);
  const size_t keyLength = strnlen(key, node.end - start - 4);
  // strnlen gives the full room when it meets no zero, so a key without a terminator inside its
  // node is refused.
  if (start + 4 + keyLength >= node.end) return std::nullopt;
  node.key = std::string_view(key, keyLength);
  // For a node at 0 with an 8-character key, 4 + 8 + 1 = 13 rounds up to 16.
  node.valueStart = AlignUp(start + 4 + keyLength + 1);
  if (node.valueStart + node.valueLength > node.end) return std::nullopt;
  node.childrenStart = node.valueStart + node.valueLength;
  return node;
}

std::optional<NodeView> FindChild(const unsigned char* image, const NodeView& parent,
                                  std::string_view key) {
  size_t at = AlignUp(parent.childrenStart);
  while (at < parent.end) {
    const auto child = ReadNode(image, at, parent.end);
    if (!child) return std::nullopt;
    if (SameAsciiNoCase(child->key, key)) return child;
    at = AlignUp(child->end);
  }
  return std::nullopt;
}

}  // namespace

std::vector<unsigned char> BuildVersionImage(const VersionNode& root) {
  std::vector<unsigned char> image;
  AppendNode(image, root);
  return image;
}

bool FindVersionValue(const unsigned char* image, const std::string& path, const void** value,
                      uint32_t* length) {
  if (!image || !value || !length) return false;
  // The root has no parent, so its own length word serves as the limit.
  auto node = ReadNode(image, 0, Word(image, 0));
  std::string_view rest = path;
  while (node && !rest.empty()) {
    const size_t separator = rest.find('\\');
    const std::string_view key = rest.substr(0, separator);
    rest = separator == std::string_view::npos ? std::string_view() : rest.substr(separator + 1);
    // Empty keys are skipped: "\VarFileInfo\Translation" starts at the root like the same path
    // without its first separator, and "\" alone answers the root's value.
    if (!key.empty()) node = FindChild(image, *node, key);
  }
  if (!node) return false;
  *value = image + node->valueStart;
  *length = static_cast<uint32_t>(node->valueLength);
  return true;
}

}  // namespace kv
