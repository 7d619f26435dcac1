// The system's ANSI code page through the Windows conversions.
#include "platform/CodePage.h"

#include <windows.h>

#include <new>

namespace kv {

// Converts text between the ANSI code page, wide characters and UTF-8. Each conversion asks for
// the length with no output buffer, allocates exactly that and converts again with the same flags.
// Lengths are passed explicitly, so zeros inside the text are converted and no terminator is added
// to the count. Empty text is answered first, because the Windows calls fail on a length of 0.
WideText AnsiToWide(const std::string& text) {
  if (text.empty()) return WideText();
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
  if (length <= 0) throw std::bad_alloc();
  WideText result(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), size, result.data(), length);
  return result;
}

// Characters the code page lacks become the system's default character and are not reported.
std::string WideToAnsi(const WideText& text) {
  if (text.empty()) return std::string();
  const int size = static_cast<int>(text.size());
  const int length =
      WideCharToMultiByte(CP_ACP, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) throw std::bad_alloc();
  std::string result(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.data(), size, result.data(), length, nullptr, nullptr);
  return result;
}

// Unlike AnsiToWide, this refuses bytes that are invalid in the code page and answers nullopt;
// empty text gives an empty string.
std::optional<std::string> AnsiToUtf8(const std::string& text) {
  if (text.empty()) return std::string();
  const int size = static_cast<int>(text.size());
  const int wideLength =
      MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (wideLength <= 0) return std::nullopt;
  std::wstring wide(static_cast<size_t>(wideLength), L'\0');
  MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), wideLength);
  // Measured anew, since the byte count may differ from the wide one: U+00E9 is one wide character
  // but two bytes in UTF-8.
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return std::nullopt;
  std::string result(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, result.data(), length, nullptr, nullptr);
  return result;
}

unsigned AnsiCodePage() {
  return GetACP();
}

}  // namespace kv
