// The item catalogue: one row per item with everything the driver knows of it. The tables the
// host knows by name (ItemNames, ReadCodes, TagTemplates, ...) are columns of these rows.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "model/ItemFields.h"

namespace kv {

// What the host's tag editor offers for an item.
struct ItemTemplate {
  uint8_t dataKind;  // 0 a number, 1 a bit
  double maxValue;
  double minValue;
  std::string_view description;  // code page 936; the row's last field, never empty
};

struct ItemRow {
  Item item;
  std::string_view name;  // upper case, as tags get it
  Access access;
  // Computer-link instruction codes; empty where the item is never read or never written.
  std::string_view readCode;
  std::string_view writeCode;
  int32_t writeDigits;  // hexadecimal digits in a write request's data field
  int32_t blockSize;
  bool itemFlag;
  TRange levels[kLevelCount];  // sub-address ranges, the same for every device type
  int32_t replyDigits;         // data digits of a read reply
  ReplyField replyField;
  ItemTemplate editor;
};

inline constexpr TRange kLevelZero = {0, 0};

// One row per item, in item number order: item, name, access, read and write code, write digits,
// block size, item flag, level ranges; on the next line reply digits and field, and the
// template: data kind, highest and lowest value, description. ALM selects one of two alarm
// codes, STS a status bit. FRE_SET and POWER are never read: their reply width is unused.
// clang-format off
inline constexpr ItemRow kItems[] = {
    {ItemMode,      "MODE",       AccessReadWrite, "7B", "FB", 4, 1, true, {kLevelZero, kNoLevel},
     4, FieldNumber,    {0, 65535.0, 0.0,
                         "\xB6\xC1\xC8\xA1|\xC9\xE8\xD6\xC3\xB2\xD9\xD7\xF7\xC4\xA3\xCA\xBD"}},
    {ItemFreOutput, "FRE_OUTPUT", AccessRead,      "6F", "",   0, 1, true, {kLevelZero, kNoLevel},
     4, FieldNumber,    {0, 65535.0, 0.0, "\xB6\xC1\xC8\xA1\xCA\xE4\xB3\xF6\xC6\xB5\xC2\xCA"}},
    {ItemCurOutput, "CUR_OUTPUT", AccessRead,      "70", "",   0, 1, true, {kLevelZero, kNoLevel},
     4, FieldNumber,    {0, 65535.0, 0.0, "\xB6\xC1\xC8\xA1\xCA\xE4\xB3\xF6\xB5\xE7\xC1\xF7"}},
    {ItemVolOutput, "VOL_OUTPUT", AccessRead,      "71", "",   0, 1, true, {kLevelZero, kNoLevel},
     4, FieldNumber,    {0, 65535.0, 0.0, "\xB6\xC1\xC8\xA1\xCA\xE4\xB3\xF6\xB5\xE7\xD1\xB9"}},
    {ItemFreSet,    "FRE_SET",    AccessWrite,     "",   "EE", 4, 1, true, {kLevelZero, kNoLevel},
     4, FieldNumber,    {0, 65535.0, 0.0, "\xC9\xE8\xB6\xA8\xC6\xB5\xC2\xCA"}},
    {ItemAlm,       "ALM",        AccessRead,      "74", "",   0, 1, true, {{0, 1},     kNoLevel},
     4, FieldAlarmCode, {0, 255.0,   0.0, "\xB6\xC1\xC8\xA1\xB1\xA8\xBE\xAF\xD0\xC5\xCF\xA2"}},
    {ItemPower,     "POWER",      AccessWrite,     "",   "FA", 2, 1, true, {kLevelZero, kNoLevel},
     4, FieldNothing,   {0, 2.0,     0.0, "\xC6\xF4\xCD\xA3\xBF\xD8\xD6\xC6"}},
    {ItemSts,       "STS",        AccessRead,      "7A", "",   0, 1, true, {{0, 7},     kNoLevel},
     2, FieldStatusBit, {1, 1.0,     0.0,
                         "\xB6\xC1\xC8\xA1\xB1\xE4\xC6\xB5\xC6\xF7\xD7\xB4\xCC\xAC"}},
};
// clang-format on

// One field of every row, in item order: the tables the host knows by name.
template <typename Field>
constexpr std::array<Field, kItemCount> ItemColumn(Field ItemRow::*field) {
  std::array<Field, kItemCount> column{};
  for (int i = 0; i < kItemCount; ++i) column[static_cast<size_t>(i)] = kItems[i].*field;
  return column;
}

}  // namespace kv
