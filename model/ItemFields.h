// The kinds the fields of an item row take: item numbers, address level ranges, access and
// what a tag takes from a read reply.
#pragma once

#include <cstdint>

namespace kv {

inline constexpr int kItemCount = 8;

enum Item : int32_t {
  ItemMode = 0,
  ItemFreOutput = 1,
  ItemCurOutput = 2,
  ItemVolOutput = 3,
  ItemFreSet = 4,
  ItemAlm = 5,
  ItemPower = 6,
  ItemSts = 7,
};

// Address levels below the device part: level 0, and level 1, which no item has.
inline constexpr int kLevelCount = 2;

struct TRange {
  int32_t Min;
  int32_t Max;
};

// {-1, -1}: the level must be absent.
inline constexpr TRange kNoLevel = {-1, -1};

enum Access : int32_t { AccessRead = 0, AccessWrite = 1, AccessReadWrite = 2 };

// What a tag of each item takes from a read reply.
enum ReplyField : uint8_t {
  FieldNumber,     // all the data digits
  FieldAlarmCode,  // one code: the first for sub-address 0, the second for 1
  FieldStatusBit,  // bit `sub-address` of the status byte
  FieldNothing,
};

}  // namespace kv
