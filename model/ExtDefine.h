// The inverter item catalogue: parallel tables indexed by item number 0..7.
#pragma once

#include <cstdint>
#include <string_view>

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

inline constexpr std::string_view ItemNames[kItemCount] = {
    "MODE", "FRE_OUTPUT", "CUR_OUTPUT", "VOL_OUTPUT", "FRE_SET", "ALM", "POWER", "STS"};
// Computer-link instruction codes; empty where the item cannot be read or written.
inline constexpr std::string_view ReadCodes[kItemCount] = {"7B", "6F", "70", "71",
                                                           "",   "74", "",   "7A"};
inline constexpr std::string_view WriteCodes[kItemCount] = {"FB", "", "", "", "EE", "", "FA", ""};
// Hexadecimal digits in the data field of a write request.
inline constexpr int32_t WriteDigits[kItemCount] = {4, 0, 0, 0, 4, 0, 2, 0};
inline constexpr int32_t BlockSizes[kItemCount] = {1, 1, 1, 1, 1, 1, 1, 1};
inline constexpr bool ItemFlags[kItemCount] = {true, true, true, true, true, true, true, true};

inline constexpr bool IsItemNumber(int32_t item) {
  return item >= 0 && item < kItemCount;
}

}  // namespace kv
