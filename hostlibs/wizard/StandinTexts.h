// Scripted texts to and from the platform's OLE strings.
#pragma once

#include <algorithm>
#include <cstring>

#include "WizardScript.h"
#include "platform/OleString.h"

namespace kv::standin {

template <typename Text>
Bstr ToBstr(const Text& text) {
  const int32_t length = std::clamp<int32_t>(text.length, 0, sizeof text.units / 2);
  if (length == 0) return nullptr;
  Bstr result = BstrAlloc(nullptr, static_cast<uint32_t>(length));
  std::memcpy(result, text.units, static_cast<size_t>(length) * 2);
  return result;
}

template <typename Text>
void FromBstr(Bstr source, Text& text) {
  const uint32_t length = BstrLength(source);
  text.length = static_cast<int32_t>(length);
  const size_t kept = std::min<size_t>(length, sizeof text.units / 2);
  if (kept > 0) std::memcpy(text.units, source, kept * 2);
}

// Takes over a string the driver handed out: records it and frees it.
template <typename Text>
void TakeBstr(Bstr source, Text& text) {
  FromBstr(source, text);
  BstrFree(source);
}

}  // namespace kv::standin
