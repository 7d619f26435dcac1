// Reading a fuzz input: text lines, small numbers and byte runs.
#include "FuzzInput.h"

#include <cstdlib>
#include <cstring>

#include "platform/OleString.h"
#include "platform/VariantOps.h"

namespace kv::fuzz {

// A final line without a line feed still counts as a line, and a carriage return stays in the
// text. "a\nb" gives "a" and leaves "b".
std::string_view FuzzInput::Line() {
  const size_t end = rest_.find('\n');
  const std::string_view line = rest_.substr(0, end);
  // Without a line feed, end is npos. substr reads that as "to the end", but end + 1 would wrap to
  // 0 and leave the text unread, so the whole size is dropped.
  rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
  return line;
}

std::string_view FuzzInput::Rest() {
  const std::string_view all = rest_;
  rest_ = {};
  return all;
}

std::string_view FuzzInput::Take(size_t count) {
  const std::string_view taken = rest_.substr(0, count);
  // The prefix dropped is what substr could give, not `count`: remove_prefix past the end is
  // undefined.
  rest_.remove_prefix(taken.size());
  return taken;
}

uint8_t FuzzInput::Byte() {
  const std::string_view byte = Take(1);
  return byte.empty() ? 0 : static_cast<uint8_t>(byte[0]);
}

uint16_t FuzzInput::Word() {
  // The low byte is read in its own statement, which fixes the order of the two reads. The bytes
  // 34 12 give 0x1234.
  const uint16_t low = Byte();
  return static_cast<uint16_t>(low | Byte() << 8);
}

std::string_view FirstWord(std::string_view line) {
  return line.substr(0, line.find(' '));
}

std::string_view AfterFirstWord(std::string_view line) {
  // Just the first blank is taken away, so a text value keeps its own: "bstr  a" has the value "
  // a".
  const size_t blank = line.find(' ');
  return blank == std::string_view::npos ? std::string_view{} : line.substr(blank + 1);
}

namespace {

// The length of the UTF-8 sequence at `text` and its code point; 0 when none starts there.
size_t Utf8Sequence(std::string_view text, uint32_t& point) {
  const auto lead = static_cast<unsigned char>(text[0]);
  const size_t length = lead < 0x80       ? 1
                        : lead >> 5 == 6  ? 2
                        : lead >> 4 == 14 ? 3
                        : lead >> 3 == 30 ? 4
                                          : 0;
  if (length == 0 || length > text.size()) return 0;
  // The shift leaves the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
  // for four.
  point = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if (next >> 6 != 2) return 0;
    point = point << 6 | (next & 0x3F);
  }
  return point <= 0x10FFFF ? length : 0;
}

}  // namespace

WideText WideFromUtf8(std::string_view text) {
  WideText wide;
  while (!text.empty()) {
    uint32_t point = 0;
    size_t length = Utf8Sequence(text, point);
    if (length == 0) {
      // Passing over a single byte keeps the loop moving, and the bytes after it get their own
      // chance to start a sequence.
      point = static_cast<unsigned char>(text[0]);
      length = 1;
    }
    if (point >= 0x10000) {
      // A surrogate pair carries 20 bits, ten in each half. 0x1F600 becomes 0xF600, which gives
      // 0xD83D and 0xDE00.
      point -= 0x10000;
      wide += static_cast<OleChar>(0xD800 + (point >> 10));
      wide += static_cast<OleChar>(0xDC00 + (point & 0x3FF));
    } else {
      wide += static_cast<OleChar>(point);
    }
    text.remove_prefix(length);
  }
  return wide;
}

namespace {

long long IntegerOf(std::string_view text) {
  // strtoll needs a terminating zero, which a view into the input lacks. A text without a number
  // reads as 0.
  const std::string copy(text);
  return std::strtoll(copy.c_str(), nullptr, 10);
}

double NumberOf(std::string_view text) {
  const std::string copy(text);
  return std::strtod(copy.c_str(), nullptr);
}

uint64_t RawBits(std::string_view hex) {
  // Sixteen hexadecimal digits fill 64 bits exactly, so the cut keeps strtoull from overflowing.
  const std::string copy(hex.substr(0, 16));
  return std::strtoull(copy.c_str(), nullptr, 16);
}

}  // namespace

void SetVariantFromLine(OwnedVariant& cell, std::string_view line) {
  Variant& v = *cell.Out();
  const std::string_view type = FirstWord(line);
  const std::string_view value = AfterFirstWord(line);
  if (type == "null") {
    v.vt = VT_NULL;
  } else if (type == "i2") {
    v.vt = VT_I2;
    v.iVal = static_cast<int16_t>(IntegerOf(value));
  } else if (type == "i4") {
    v.vt = VT_I4;
    v.lVal = static_cast<int32_t>(IntegerOf(value));
  } else if (type == "ui1") {
    v.vt = VT_UI1;
    v.bVal = static_cast<uint8_t>(IntegerOf(value));
  } else if (type == "bool") {
    v.vt = VT_BOOL;
    v.boolVal = static_cast<Bool16>(IntegerOf(value));
  } else if (type == "r4") {
    v.vt = VT_R4;
    v.fltVal = static_cast<float>(NumberOf(value));
  } else if (type == "r8") {
    v.vt = VT_R8;
    v.dblVal = NumberOf(value);
  } else if (type == "bstr") {
    WideText units;
    // The step through unsigned char keeps byte 0xE9 at 0x00E9. A signed char would be widened to
    // 0xFFE9.
    for (char c : value) units += static_cast<OleChar>(static_cast<unsigned char>(c));
    v.vt = VT_BSTR;
    // The length is passed along, so zero bytes inside the text do not end it.
    v.bstrVal = BstrAlloc(units.data(), static_cast<uint32_t>(units.size()));
  } else if (type == "nullbstr") {
    v.vt = VT_BSTR;
    // By COM convention a null string pointer means an empty string, so readers have to cope with
    // it.
    v.bstrVal = nullptr;
  } else if (type == "vt") {
    // Only the string type owns memory: a raw string pointer is never made up.
    const auto number = static_cast<uint16_t>(IntegerOf(FirstWord(value)));
    v.vt = number == VT_BSTR ? uint16_t{VT_EMPTY} : number;
    const uint64_t bits = RawBits(AfterFirstWord(value));
    // The bits are copied unconverted, so the type number decides how they read: "vt 5
    // 3FF0000000000000" is the double 1.0.
    std::memcpy(&v.llVal, &bits, sizeof bits);
  }
}

}  // namespace kv::fuzz
