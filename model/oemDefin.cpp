#include "model/oemDefin.h"

#include <stdexcept>

#include "platform/CodePage.h"

namespace kv {
namespace {

constexpr TRange kLevelZero = {0, 0};

// One row per item: level 0, level 1. ALM selects one of two alarm codes, STS a status bit.
constexpr TRange kItemRanges[kItemCount][kLevelCount] = {
    {kLevelZero, kNoLevel},  // MODE
    {kLevelZero, kNoLevel},  // FRE_OUTPUT
    {kLevelZero, kNoLevel},  // CUR_OUTPUT
    {kLevelZero, kNoLevel},  // VOL_OUTPUT
    {kLevelZero, kNoLevel},  // FRE_SET
    {{0, 1}, kNoLevel},      // ALM
    {kLevelZero, kNoLevel},  // POWER
    {{0, 7}, kNoLevel},      // STS
};

constexpr std::array<TRange, kSubAddressRangeCount> BuildSubAddressRanges() {
  std::array<TRange, kSubAddressRangeCount> ranges{};
  for (int type = 0; type < kDeviceTypeCount; ++type)
    for (int item = 0; item < kItemCount; ++item)
      for (int level = 0; level < kLevelCount; ++level)
        ranges[(type * kItemCount + item) * kLevelCount + level] = kItemRanges[item][level];
  return ranges;
}

}  // namespace

const std::array<TRange, kSubAddressRangeCount> SubAddressRanges = BuildSubAddressRanges();

const TRange& SubAddressRange(int32_t type, int32_t item, int32_t level) {
  if (type < 1 || type > kDeviceTypeCount || !IsItemNumber(item) || level < 0 ||
      level >= kLevelCount)
    throw std::out_of_range("no sub-address range");
  return SubAddressRanges[((type - 1) * kItemCount + item) * kLevelCount + level];
}

const WideText* DeviceTypeNames() {
  static const WideText names[kDeviceTypeCount] = {
      AnsiToWide(std::string(DeviceTypeNamesAnsi[0])),
      AnsiToWide(std::string(DeviceTypeNamesAnsi[1])),
      AnsiToWide(std::string(DeviceTypeNamesAnsi[2])),
  };
  return names;
}

const TTagTemplateDef TagTemplates[kTagTemplateCount] = {
    {"MODE", "\xB6\xC1\xC8\xA1|\xC9\xE8\xD6\xC3\xB2\xD9\xD7\xF7\xC4\xA3\xCA\xBD", 0,
     AccessReadWrite, 65535.0, 0.0},
    {"FRE_OUTPUT", "\xB6\xC1\xC8\xA1\xCA\xE4\xB3\xF6\xC6\xB5\xC2\xCA", 0, AccessRead, 65535.0, 0.0},
    {"CUR_OUTPUT", "\xB6\xC1\xC8\xA1\xCA\xE4\xB3\xF6\xB5\xE7\xC1\xF7", 0, AccessRead, 65535.0, 0.0},
    {"VOL_OUTPUT", "\xB6\xC1\xC8\xA1\xCA\xE4\xB3\xF6\xB5\xE7\xD1\xB9", 0, AccessRead, 65535.0, 0.0},
    {"FRE_SET", "\xC9\xE8\xB6\xA8\xC6\xB5\xC2\xCA", 0, AccessWrite, 65535.0, 0.0},
    {"ALM", "\xB6\xC1\xC8\xA1\xB1\xA8\xBE\xAF\xD0\xC5\xCF\xA2", 0, AccessRead, 255.0, 0.0},
    {"POWER", "\xC6\xF4\xCD\xA3\xBF\xD8\xD6\xC6", 0, AccessWrite, 2.0, 0.0},
    {"STS", "\xB6\xC1\xC8\xA1\xB1\xE4\xC6\xB5\xC6\xF7\xD7\xB4\xCC\xAC", 1, AccessRead, 1.0, 0.0},
    {"COMMLINK", "\xD7\xDC\xCF\xDF\xCF\xDF\xC2\xB7\xCD\xA8\xD1\xB6\xD7\xB4\xBF\xF6", 0, AccessRead,
     5.0, 0.0},
    {"DEVICELINK",
     "\xB8\xF7\xD7\xD3\xC9\xE8\xB1\xB8\xCF\xDF\xC2\xB7\xCD\xA8\xD1\xB6\xD7\xB4\xBF\xF6", 0,
     AccessRead, 5.0, 0.0},
};

}  // namespace kv
