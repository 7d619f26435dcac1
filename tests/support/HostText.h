// Host texts as the host sees them: out-text cells it owns and frees.
#pragma once

#include <optional>
#include <string>

namespace kv::test {

// Frees a host text through the host's memory manager; null is ignored.
void FreeHostText(char* text);

// The text in `cell` (nothing for null); the text is freed and the cell set to null.
inline std::optional<std::string> TakeHostText(char*& cell) {
  if (!cell) return std::nullopt;
  std::string text(cell);
  FreeHostText(cell);
  cell = nullptr;
  return text;
}

// A cell value no export ever stores: a cell still holding it was left untouched.
inline char* UntouchedCell() {
  static char marker = 'U';
  return &marker;
}

}  // namespace kv::test
