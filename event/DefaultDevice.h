// The default device of a parameter block, kept with the bytes of the block it depends on.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/Define.h"

namespace kv {

// The used entry with the lowest station number, the first of equals; -1 when no entry is in
// use or when the station part of a used entry is no number. The answer depends only on which
// entries are in use and on their address texts; it is kept with those bytes and given again
// while the block holds them unchanged, and otherwise searched for again. The block may change
// between any two calls.
class TDefaultDevice {
 public:
  int32_t Find(const TPDB& block);

  // What the search reads of an entry, in 32-bit words: all ones when it is in use and then its
  // address field's length byte and first seven characters, else all zeros.
  struct EntryHead {
    uint32_t used;
    uint32_t low;
    uint32_t high;
  };

 private:
  struct LongAddress {
    int32_t index;
    std::string rest;  // the characters after the first seven
  };

  static int32_t Search(const TPDB& block);
  bool Unchanged(const TPDB& block) const;
  void Remember(const TPDB& block, int32_t answer);

  bool known_ = false;
  int32_t answer_ = -1;
  std::array<EntryHead, kDeviceCount> heads_{};
  std::vector<LongAddress> long_;
};

}  // namespace kv
