// Reading and writing counted texts without ever leaving their field.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "base/Define.h"

namespace kv {

// The characters in place. A length byte above the capacity is read as the capacity.
template <size_t N>
std::string_view CountedView(const TCountedText<N>& field) {
  return std::string_view(field.Text, std::min<size_t>(field.Length, N));
}

template <size_t N>
std::string ReadCounted(const TCountedText<N>& field) {
  return std::string(CountedView(field));
}

// Writes the length and the characters; a longer text is cut to the capacity.
template <size_t N>
void WriteCounted(TCountedText<N>& field, std::string_view text) {
  const size_t length = std::min(text.size(), N);
  field.Length = static_cast<uint8_t>(length);
  std::memcpy(field.Text, text.data(), length);
}

}  // namespace kv
