// The item catalogue's tables by the names the host knows, indexed by item number 0..7: columns
// of the item rows.
#pragma once

#include <array>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "model/ItemFields.h"
#include "model/ItemTable.h"

namespace kv {

static_assert(std::size(kItems) == kItemCount, "one item row per item number");

inline constexpr std::array<std::string_view, kItemCount> ItemNames = ItemColumn(&ItemRow::name);
// Computer-link instruction codes; empty where the item cannot be read or written.
inline constexpr std::array<std::string_view, kItemCount> ReadCodes =
    ItemColumn(&ItemRow::readCode);
inline constexpr std::array<std::string_view, kItemCount> WriteCodes =
    ItemColumn(&ItemRow::writeCode);
// Hexadecimal digits in the data field of a write request.
inline constexpr std::array<int32_t, kItemCount> WriteDigits = ItemColumn(&ItemRow::writeDigits);
inline constexpr std::array<int32_t, kItemCount> BlockSizes = ItemColumn(&ItemRow::blockSize);
inline constexpr std::array<bool, kItemCount> ItemFlags = ItemColumn(&ItemRow::itemFlag);

inline constexpr bool IsItemNumber(int32_t item) {
  return item >= 0 && item < kItemCount;
}

}  // namespace kv
