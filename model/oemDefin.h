// Device types, address ranges and the tag templates offered to the host's tag editor.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "model/ExtDefine.h"
#include "model/ItemFields.h"
#include "model/ItemTable.h"
#include "platform/OleString.h"

namespace kv {

inline constexpr int kDeviceTypeCount = 3;
// A device entry's type: 1..3 number the inverter series, 0 marks an entry not in use.
enum DeviceType : uint8_t {
  DeviceTypeNone = 0,
  DeviceTypeA500 = 1,
  DeviceTypeE500 = 2,
  DeviceTypeF500 = 3,
};
// Indexed ((type - 1) * 8 + item) * 2 + level; the three types share the item rows' ranges.
inline constexpr int kSubAddressRangeCount = kDeviceTypeCount * kItemCount * kLevelCount;

constexpr std::array<TRange, kSubAddressRangeCount> BuildSubAddressRanges() {
  std::array<TRange, kSubAddressRangeCount> ranges{};
  size_t cell = 0;
  for (int type = 0; type < kDeviceTypeCount; ++type)
    for (const ItemRow& row : kItems)
      for (const TRange& range : row.levels) ranges[cell++] = range;
  return ranges;
}

inline constexpr std::array<TRange, kSubAddressRangeCount> SubAddressRanges =
    BuildSubAddressRanges();
inline constexpr bool SubAddressHex[kLevelCount] = {false, false};

inline constexpr TRange DeviceAddressRanges[kDeviceTypeCount] = {{0, 255}, {0, 255}, {0, 255}};
inline constexpr bool DeviceAddressHex = false;

// The range of `level` of `item` for device type `type` (1..3); no range outside the table.
const TRange& SubAddressRange(int32_t type, int32_t item, int32_t level);

// The device type names in code page 936, numbered from 1.
inline constexpr std::string_view DeviceTypeNamesAnsi[kDeviceTypeCount] = {
    "\xC8\xFD\xC1\xE2"
    "A500\xCF\xB5\xC1\xD0",
    "\xC8\xFD\xC1\xE2"
    "E500\xCF\xB5\xC1\xD0",
    "\xC8\xFD\xC1\xE2"
    "F500\xCF\xB5\xC1\xD0",
};

// The inverters' name as the host shows it ("三菱变频器").
inline constexpr std::string_view kDeviceNameAnsi = "\xC8\xFD\xC1\xE2\xB1\xE4\xC6\xB5\xC6\xF7";

// The three UTF-16 names, built once when the library is loaded.
const WideText* DeviceTypeNames();

struct TTagTemplateDef {
  std::string_view Name;
  std::string_view Description;  // code page 936
  uint8_t DataKind;
  uint8_t Access;
  double MaxValue;
  double MinValue;
};

// The templates of the link-status tags, which follow those of the items.
inline constexpr TTagTemplateDef kLinkTagTemplates[] = {
    {"COMMLINK", "\xD7\xDC\xCF\xDF\xCF\xDF\xC2\xB7\xCD\xA8\xD1\xB6\xD7\xB4\xBF\xF6", 0, AccessRead,
     5.0, 0.0},
    {"DEVICELINK",
     "\xB8\xF7\xD7\xD3\xC9\xE8\xB1\xB8\xCF\xDF\xC2\xB7\xCD\xA8\xD1\xB6\xD7\xB4\xBF\xF6", 0,
     AccessRead, 5.0, 0.0},
};

inline constexpr int kTagTemplateCount =
    kItemCount + static_cast<int>(std::size(kLinkTagTemplates));

constexpr TTagTemplateDef TemplateOf(const ItemRow& row) {
  const ItemTemplate& editor = row.editor;
  const auto access = static_cast<uint8_t>(row.access);
  return {row.name, editor.description, editor.dataKind, access, editor.maxValue, editor.minValue};
}

constexpr std::array<TTagTemplateDef, kTagTemplateCount> BuildTagTemplates() {
  std::array<TTagTemplateDef, kTagTemplateCount> templates{};
  size_t next = 0;
  for (const ItemRow& row : kItems) templates[next++] = TemplateOf(row);
  for (const TTagTemplateDef& link : kLinkTagTemplates) templates[next++] = link;
  return templates;
}

// The items' templates in item order, then the link-status tags'.
inline constexpr std::array<TTagTemplateDef, kTagTemplateCount> TagTemplates = BuildTagTemplates();

}  // namespace kv
