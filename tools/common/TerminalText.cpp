// The terminal escape: control bytes, escape sequences and broken UTF-8 made visible.
#include "tools/common/TerminalText.h"

#include <cstdint>

#include "base/Utf8.h"

namespace kvtools {
namespace {

// Turns bytes into text fit for a terminal in one pass from front to back. ASCII is judged byte by
// byte; from 0x80 up a whole UTF-8 sequence is decoded, then kept or written as an escape. The two
// public functions share this loop and differ only in whether line breaks and tabs pass.
constexpr char kHexDigits[] = "0123456789abcdef";

void AppendByte(std::string& out, unsigned char byte) {
  out += "\\x";
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 0xF];
}

void AppendCode(std::string& out, uint32_t code) {
  out += "\\u";
  // Four digits, highest first: 0x9B gives 009b. The hidden codes end at 0x2069, so four suffice.
  for (int shift = 12; shift >= 0; shift -= 4) out += kHexDigits[(code >> shift) & 0xF];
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
    const size_t length = kv::Utf8Sequence(text, i, code);
    // Only this byte is escaped; decoding tries again at the next one.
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
