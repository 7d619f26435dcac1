// The interface strings of recent request frames, kept so that a frame built again is handed
// to the kernel without a new string.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/OleString.h"

namespace kv {

// One string per slot, the slot chosen by the frame's bytes; a frame that finds another in its
// slot replaces it. The kernel copies a request it keeps (SetRequest takes the string in), so
// a string handed over stays the sink's and is never changed: a slot's string is freed when it
// is replaced or when the sink goes.
class TRequestStrings {
 public:
  static constexpr size_t kSlots = 256;

  TRequestStrings() = default;
  ~TRequestStrings();
  TRequestStrings(const TRequestStrings&) = delete;
  TRequestStrings& operator=(const TRequestStrings&) = delete;

  // The string of `frame`'s bytes, each byte one code unit; null for an empty frame.
  Bstr For(std::string_view frame);
  void Clear();

 private:
  std::array<Bstr, kSlots> strings_{};
};

}  // namespace kv
