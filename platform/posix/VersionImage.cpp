#include "VersionImage.h"

#include <cstring>
#include <optional>
#include <string_view>

#include "base/AsciiCase.h"

namespace kv {
namespace {

void Align(std::vector<unsigned char>& image) {
  while (image.size() % 4 != 0) image.push_back(0);
}

void PutWord(std::vector<unsigned char>& image, size_t at, size_t value) {
  image[at] = static_cast<unsigned char>(value & 0xFF);
  image[at + 1] = static_cast<unsigned char>((value >> 8) & 0xFF);
}

void AppendNode(std::vector<unsigned char>& image, const VersionNode& node) {
  Align(image);
  const size_t start = image.size();
  image.resize(start + 4, 0);
  PutWord(image, start + 2, node.Value.size());
  image.insert(image.end(), node.Key.begin(), node.Key.end());
  image.push_back(0);
  Align(image);
  image.insert(image.end(), node.Value.begin(), node.Value.end());
  for (const VersionNode& child : node.Children) AppendNode(image, child);
  PutWord(image, start, image.size() - start);
}

struct NodeView {
  size_t Start;
  size_t End;
  std::string_view Key;
  size_t ValueStart;
  size_t ValueLength;
  size_t ChildrenStart;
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
  node.Start = start;
  node.End = start + Word(image, start);
  node.ValueLength = Word(image, start + 2);
  if (node.End > limit || node.End < start + 5) return std::nullopt;
  const auto* key = reinterpret_cast<const char*>(image + start + 4);
  const size_t keyLength = strnlen(key, node.End - start - 4);
  if (start + 4 + keyLength >= node.End) return std::nullopt;
  node.Key = std::string_view(key, keyLength);
  node.ValueStart = AlignUp(start + 4 + keyLength + 1);
  if (node.ValueStart + node.ValueLength > node.End) return std::nullopt;
  node.ChildrenStart = node.ValueStart + node.ValueLength;
  return node;
}

std::optional<NodeView> FindChild(const unsigned char* image, const NodeView& parent,
                                  std::string_view key) {
  size_t at = AlignUp(parent.ChildrenStart);
  while (at < parent.End) {
    const auto child = ReadNode(image, at, parent.End);
    if (!child) return std::nullopt;
    if (SameAsciiNoCase(child->Key, key)) return child;
    at = AlignUp(child->End);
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
  auto node = ReadNode(image, 0, Word(image, 0));
  std::string_view rest = path;
  while (node && !rest.empty()) {
    const size_t separator = rest.find('\\');
    const std::string_view key = rest.substr(0, separator);
    rest = separator == std::string_view::npos ? std::string_view() : rest.substr(separator + 1);
    if (!key.empty()) node = FindChild(image, *node, key);
  }
  if (!node) return false;
  *value = image + node->ValueStart;
  *length = static_cast<uint32_t>(node->ValueLength);
  return true;
}

}  // namespace kv
