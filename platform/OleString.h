// OLE strings (BSTR) of the platform: length-prefixed UTF-16, null is the empty string.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/OleTypes.h"

namespace kv {

using WideText = std::basic_string<OleChar>;
using WideView = std::basic_string_view<OleChar>;

// Allocates a string of `length` code units copied from `text` (which may be null: zeros).
Bstr BstrAlloc(const OleChar* text, uint32_t length);
// Allocates a string whose storage holds `bytes` bytes copied from `data`.
Bstr BstrAllocBytes(const void* data, uint32_t bytes);
void BstrFree(Bstr text);
uint32_t BstrLength(Bstr text);      // in code units
uint32_t BstrByteLength(Bstr text);  // in bytes

inline Bstr BstrFromWide(WideView text) {
  return text.empty() ? nullptr : BstrAlloc(text.data(), static_cast<uint32_t>(text.size()));
}
// The string's units in place, valid while the string lives.
inline WideView BstrView(Bstr text) {
  return text ? WideView(text, BstrLength(text)) : WideView();
}
inline WideText WideFromBstr(Bstr text) {
  return WideText(BstrView(text));
}

}  // namespace kv
