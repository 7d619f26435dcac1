// Text and number helpers shared by the bridge, the event sink and the protocol code.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/OleString.h"

namespace kv {

// Frame bytes cross one byte per UTF-16 code unit, with no code page involved.
void ByteStrToWide(std::string_view source, WideText& dest) noexcept;
void WideToByteStr(WideView source, std::string& dest) noexcept;
// The same bytes of a reply kept in place when it is short, as replies are; a longer one is
// copied to the heap, and one there is no memory for reads as no bytes.
class FrameBytes {
 public:
  static constexpr size_t kInPlace = 64;

  explicit FrameBytes(WideView source) noexcept;
  FrameBytes(const FrameBytes&) = delete;
  FrameBytes& operator=(const FrameBytes&) = delete;

  std::string_view View() const { return view_; }

 private:
  std::array<char, kInPlace> inPlace_;  // only the bytes in view_ are written
  std::string spilled_;
  std::string_view view_;
};

// The bytes as a new OLE string of one unit each, as a frame is handed to the host; null for
// no bytes.
Bstr ByteStrToBstr(std::string_view source);

// The integer reader's default rules; anything that is no number (and the empty text) gives -1.
int32_t StrToIntOrMinus1(std::string_view text) noexcept;
// The same numbers, but a text that is no number gives nothing, so that -1 stays -1.
std::optional<int32_t> StrictInteger(std::string_view text) noexcept;

// A zero-terminated copy of `text` from the host's memory manager; null for an empty text or
// when no memory is available. The host frees it.
char* AllocHostText(const std::string& text);

// Without the spaces and control characters (codes up to 32) at both ends.
std::string TrimControls(std::string_view text);
// The same, as a part of `text`.
std::string_view TrimmedOfControls(std::string_view text);

}  // namespace kv
