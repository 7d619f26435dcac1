// Reading and writing counted texts without ever leaving their field.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "base/Define.h"

namespace kv {

// A length byte above the capacity is read as the capacity.
template <size_t N>
std::string ReadCounted(const TCountedText<N>& field) {
  const size_t length = std::min<size_t>(field.Length, N);
  return std::string(field.Text, length);
}

// Writes the length and the characters; a longer text is cut to the capacity.
template <size_t N>
void WriteCounted(TCountedText<N>& field, std::string_view text) {
  const size_t length = std::min(text.size(), N);
  field.Length = static_cast<uint8_t>(length);
  std::memcpy(field.Text, text.data(), length);
}

}  // namespace kv
