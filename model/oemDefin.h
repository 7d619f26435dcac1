// Device types, address ranges and the tag templates offered to the host's tag editor.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/ExtDefine.h"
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
inline constexpr int kLevelCount = 2;

struct TRange {
  int32_t Min;
  int32_t Max;
};

// {-1, -1}: the level must be absent.
inline constexpr TRange kNoLevel = {-1, -1};

// Indexed ((type - 1) * 8 + item) * 2 + level; the three types share one set of values.
inline constexpr int kSubAddressRangeCount = kDeviceTypeCount * kItemCount * kLevelCount;
extern const std::array<TRange, kSubAddressRangeCount> SubAddressRanges;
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

inline constexpr int kTagTemplateCount = 10;
extern const TTagTemplateDef TagTemplates[kTagTemplateCount];

enum Access : int32_t { AccessRead = 0, AccessWrite = 1, AccessReadWrite = 2 };

}  // namespace kv
