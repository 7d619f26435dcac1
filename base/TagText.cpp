// The tag name and address checks: why a name or an address cannot be one, in words.
#include "base/TagText.h"

#include <cstdint>

#include "base/Utf8.h"

namespace kv {
namespace {

bool IsAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsAsciiDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string Hex(unsigned char byte) {
  constexpr char kDigits[] = "0123456789abcdef";
  std::string text = "\\x";
  text += kDigits[byte >> 4];
  text += kDigits[byte & 0xF];
  return text;
}

// The length of the UTF-8 sequence of a printable character at `text[at]`; 0 when there is
// none (a broken sequence, a control character, a line or paragraph separator).
size_t PrintableSequence(std::string_view text, size_t at) {
  uint32_t code = 0;
  const size_t length = Utf8Sequence(text, at, code);
  if (length == 0 || code < 0xA0 || code == 0x2028 || code == 0x2029 || code == 0xFEFF) return 0;
  return length;
}

std::string Refused(std::string_view what, size_t at, std::string_view why) {
  return std::string(what) + " at byte " + std::to_string(at + 1) + ": " + std::string(why);
}

// Appended piece by piece: GCC 12 at -O3 warns wrongly (-Wrestrict) on a literal + a string.
std::string TooLong() {
  std::string text = "longer than ";
  text += std::to_string(kTagTextMax);
  text += " bytes";
  return text;
}

}  // namespace

std::string TagNameFault(std::string_view name) {
  if (name.empty()) return "an empty name";
  if (name.size() > kTagTextMax) return TooLong();
  for (size_t i = 0; i < name.size();) {
    const char c = name[i];
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) {
      const size_t length = PrintableSequence(name, i);
      if (length == 0) return Refused("a byte " + Hex(byte), i, "not a printable UTF-8 character");
      i += length;
      continue;
    }
    if (c == ' ' || c == '\t') return Refused("a blank", i, "names hold no blanks");
    if (byte < 0x20 || byte == 0x7F)
      return Refused("a control character " + Hex(byte), i, "not printable");
    if (c == '=' || c == '#' || c == ';' || c == '[' || c == ']')
      return Refused(std::string("'") + c + "'", i, "names hold no '=', '#', ';', '[' or ']'");
    ++i;
  }
  return std::string();
}

std::string TagAddressFault(std::string_view address) {
  if (address.empty()) return "an empty address";
  if (address.size() > kTagTextMax) return TooLong();
  size_t i = 0;
  while (i < address.size() && (IsAsciiLetter(address[i]) || address[i] == '_')) ++i;
  if (i == 0) return "an address begins with an item name (letters and '_')";
  bool colon = false;
  for (; i < address.size(); ++i) {
    const char c = address[i];
    if (c == ':' && !colon) {
      colon = true;
      continue;
    }
    if (IsAsciiLetter(c) || IsAsciiDigit(c) || c == '.' || c == '$' || c == '+' || c == '-')
      continue;
    const auto byte = static_cast<unsigned char>(c);
    if (c == ':') return Refused("a second ':'", i, "one device part at most");
    if (byte < 0x20 || byte >= 0x7F)
      return Refused("a byte " + Hex(byte), i, "not part of an address");
    return Refused(std::string("'") + c + "'", i, "not part of an address");
  }
  return std::string();
}

}  // namespace kv
