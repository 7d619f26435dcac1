// Text helpers: frame bytes to strings and back, strict integers, host texts, trimming.
#include "model/BaseFunc.h"

#include <cstring>

#include "base/IntegerText.h"
#include "platform/HostMemory.h"

namespace kv {

// The cast through unsigned char stops sign extension: byte 0xE9 becomes unit 0x00E9, not 0xFFE9.
void ByteStrToWide(std::string_view source, WideText& dest) noexcept {
  try {
    dest.assign(source.size(), OleChar{0});
    for (size_t i = 0; i < source.size(); ++i)
      dest[i] = static_cast<OleChar>(static_cast<unsigned char>(source[i]));
  } catch (...) {
  }
}

// Only the low byte of each unit survives, so 0x0141 becomes 0x41. If memory runs out, `dest`
// keeps its former content and the caller gets no error.
void WideToByteStr(WideView source, std::string& dest) noexcept {
  try {
    dest.assign(source.size(), '\0');
    for (size_t i = 0; i < source.size(); ++i)
      dest[i] = static_cast<char>(static_cast<uint16_t>(source[i]) & 0xFF);
  } catch (...) {
  }
}

FrameBytes::FrameBytes(WideView source) noexcept {
  if (source.size() > kInPlace) {
    WideToByteStr(source, spilled_);
    // WideToByteStr swallows an allocation failure, so the size comparison is how it is noticed;
    // view_ then stays empty. A source of 64 units still fits in place, one of 65 comes here.
    if (spilled_.size() == source.size()) view_ = spilled_;
    return;
  }
  for (size_t i = 0; i < source.size(); ++i)
    inPlace_[i] = static_cast<char>(static_cast<uint16_t>(source[i]) & 0xFF);
  view_ = std::string_view(inPlace_.data(), source.size());
}

Bstr ByteStrToBstr(std::string_view source) {
  if (source.empty()) return nullptr;
  Bstr result = BstrAlloc(nullptr, static_cast<uint32_t>(source.size()));
  for (size_t i = 0; i < source.size(); ++i)
    result[i] = static_cast<OleChar>(static_cast<unsigned char>(source[i]));
  return result;
}

std::optional<int32_t> StrictInteger(std::string_view text) noexcept {
  const std::optional<int64_t> value = ReadInteger(text);
  if (!value) return std::nullopt;
  return static_cast<int32_t>(*value);
}

int32_t StrToIntOrMinus1(std::string_view text) noexcept {
  return StrictInteger(text).value_or(-1);
}

char* AllocHostText(const std::string& text) {
  const size_t n = text.size();
  if (n == 0) return nullptr;
  auto* block = static_cast<char*>(HostGetMem(static_cast<int32_t>(n + 1)));
  if (!block) return nullptr;
  // The copy ends at the first zero byte: for "AB", a zero and "C", five bytes are allocated but
  // only "AB" and its terminator are written.
  const size_t visible = strnlen(text.data(), n);
  std::memcpy(block, text.data(), visible);
  block[visible] = '\0';
  return block;
}

// The result points into the caller's characters and must not outlive them. Comparing as unsigned
// char keeps bytes from 128 up, which would be negative as signed char and so be trimmed.
std::string_view TrimmedOfControls(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.remove_suffix(1);
  return text;
}

std::string TrimControls(std::string_view text) {
  return std::string(TrimmedOfControls(text));
}

}  // namespace kv
