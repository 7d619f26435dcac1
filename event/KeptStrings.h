// The interface strings of the texts the sink hands the host again and again (request frames,
// item names), kept so that a text built again is handed over without a new string.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/OleString.h"

namespace kv {

// One string per slot, the slot chosen by the text's bytes; a text that finds another in its
// slot replaces it. The host copies a string it keeps (SetRequest and SetItemName take theirs
// in), so a string handed over stays the sink's and is never changed: a slot's string is freed
// when it is replaced or when the sink goes.
class TKeptStrings {
 public:
  static constexpr size_t kSlots = 256;

  TKeptStrings() = default;
  ~TKeptStrings();
  TKeptStrings(const TKeptStrings&) = delete;
  TKeptStrings& operator=(const TKeptStrings&) = delete;

  // The string of `frame`'s bytes, each byte one code unit; null for an empty frame. For an
  // ASCII text it is the one the code page conversion makes.
  Bstr For(std::string_view frame);
  void Clear();

 private:
  std::array<Bstr, kSlots> strings_{};
};

}  // namespace kv
