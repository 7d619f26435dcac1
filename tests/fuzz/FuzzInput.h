// Reading a fuzz input: text lines for the targets whose inputs a person writes, small
// numbers and byte runs for the binary ones. Every read succeeds; past the end it gives
// zeros and empty texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/OleValues.h"

namespace kv::fuzz {

class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size)
      : rest_(reinterpret_cast<const char*>(data), data ? size : 0) {}

  bool Empty() const { return rest_.empty(); }
  // The bytes up to the next line feed, which is passed over; all that is left when none.
  std::string_view Line();
  // Everything not yet read.
  std::string_view Rest();
  // Up to `count` bytes.
  std::string_view Take(size_t count);
  uint8_t Byte();
  uint16_t Word();  // little-endian

 private:
  std::string_view rest_;
};

// The words of a line, split at blanks.
std::string_view FirstWord(std::string_view line);
std::string_view AfterFirstWord(std::string_view line);

// UTF-8 as UTF-16; a byte that starts no valid sequence stands for itself.
WideText WideFromUtf8(std::string_view text);

// A variant written as a type word and its value, one line of an input:
//   empty | null | i2 N | i4 N | ui1 N | bool N | r4 X | r8 X | bstr TEXT | nullbstr
//   | vt N XXXXXXXXXXXXXXXX (any type number and the 8 value bytes in hexadecimal)
// N is a decimal integer (wrapped to the type), X a decimal number (nan and inf allowed), TEXT
// one code unit per byte. An unknown word gives an empty variant.
void SetVariantFromLine(OwnedVariant& cell, std::string_view line);

}  // namespace kv::fuzz
