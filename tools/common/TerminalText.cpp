// The terminal escape: control bytes, escape sequences and broken UTF-8 made visible.
#include "tools/common/TerminalText.h"

#include <cstdint>

namespace kvtools {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

void AppendByte(std::string& out, unsigned char byte) {
  out += "\\x";
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 0xF];
}

void AppendCode(std::string& out, uint32_t code) {
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHexDigits[(code >> shift) & 0xF];
}

// The code point of the UTF-8 sequence at `text[at]` and its length; length 0 when the bytes
// there are no well-formed sequence.
size_t Sequence(std::string_view text, size_t at, uint32_t& code) {
  const auto lead = static_cast<unsigned char>(text[at]);
  size_t length = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07u;
  } else {
    return 0;
  }
  if (text.size() - at < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return 0;
    code = (code << 6) | (next & 0x3Fu);
  }
  const uint32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

bool Hidden(uint32_t code) {
  return (code >= 0x80 && code <= 0x9F) || (code >= 0x202A && code <= 0x202E) ||
         (code >= 0x2066 && code <= 0x2069);
}

std::string Escaped(std::string_view text, bool keepLines) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      if ((byte < 0x20 || byte == 0x7F) && !(keepLines && (byte == '\n' || byte == '\t')))
        AppendByte(out, byte);
      else
        out += static_cast<char>(byte);
      ++i;
      continue;
    }
    uint32_t code = 0;
    const size_t length = Sequence(text, i, code);
    if (length == 0) {
      AppendByte(out, byte);
      ++i;
    } else if (Hidden(code)) {
      AppendCode(out, code);
      i += length;
    } else {
      out.append(text.substr(i, length));
      i += length;
    }
  }
  return out;
}

}  // namespace

std::string TerminalText(std::string_view text) {
  return Escaped(text, false);
}

std::string TerminalLines(std::string_view text) {
  return Escaped(text, true);
}

}  // namespace kvtools
