// Text and number helpers shared by the bridge, the event sink and the protocol code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/OleString.h"

namespace kv {

// Frame bytes cross one byte per UTF-16 code unit, with no code page involved.
void ByteStrToWide(const std::string& source, WideText& dest) noexcept;
void WideToByteStr(const WideText& source, std::string& dest) noexcept;

// The integer reader's default rules; anything that is no number (and the empty text) gives -1.
int32_t StrToIntOrMinus1(std::string_view text) noexcept;
// The same numbers, but a text that is no number gives nothing, so that -1 stays -1.
std::optional<int32_t> StrictInteger(std::string_view text) noexcept;

// A zero-terminated copy of `text` from the host's memory manager; null for an empty text or
// when no memory is available. The host frees it.
char* AllocHostText(const std::string& text);

// Without the spaces and control characters (codes up to 32) at both ends.
std::string TrimControls(std::string_view text);

}  // namespace kv
