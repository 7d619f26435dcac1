// The four fixed protocol parameters: keys, values and their fields in the block.
#include "wizard/ProtocolParams.h"

#include <algorithm>

namespace kv {

// Ties the four protocol parameters to their block fields by position. The row order here and the
// case numbers in both switches must agree, or a value would appear under another parameter's key.
// FixedParamIndex turns a key reported by the wizard into the position that SetFixedParam stores
// to.
const TFixedParam kFixedParams[kFixedParamCount] = {
    {"timeout", "\xB3\xAC\xCA\xB1\xCA\xB1\xBC\xE4"},                   // 超时时间
    {"interval", "\xCD\xA8\xD1\xB6\xBC\xE4\xB8\xF4\xCA\xB1\xBC\xE4"},  // 通讯间隔时间
    {"readretry", "\xB6\xC1\xCA\xA7\xB0\xDC\xD6\xD8\xCA\xD4\xB4\xCE\xCA\xFD"},  // 读失败重试次数
    {"writeretry", "\xD0\xB4\xCA\xA7\xB0\xDC\xD6\xD8\xCA\xD4\xB4\xCE\xCA\xFD"},  // 写失败重试次数
};

int FixedParamIndex(const WideText& key) {
  for (int i = 0; i < kFixedParamCount; ++i) {
    const std::string_view name = kFixedParams[i].Key;
    // The sizes are compared first, so std::equal cannot run past the end of key. Case counts:
    // "Timeout" gives -1.
    if (key.size() == name.size() && std::equal(name.begin(), name.end(), key.begin(),
                                                [](char a, OleChar b) { return OleChar(a) == b; }))
      return i;
  }
  return -1;
}

uint32_t FixedParamValue(const TPDB& block, int index) {
  switch (index) {
    case 0:
      return block.Timeout;
    case 1:
      return block.Interval;
    case 2:
      return block.ReadRetry;
    case 3:
      return block.WriteRetry;
    default:
      return 0;
  }
}

void SetFixedParam(TPDB& block, int index, int32_t value) {
  // The narrowing below wraps: 70000 becomes 4464 in a time field, and 300 becomes 44 in a retry
  // count.
  const auto bits = static_cast<uint32_t>(value);
  switch (index) {
    case 0:
      block.Timeout = static_cast<uint16_t>(bits);
      break;
    case 1:
      block.Interval = static_cast<uint16_t>(bits);
      break;
    case 2:
      block.ReadRetry = static_cast<uint8_t>(bits);
      break;
    case 3:
      block.WriteRetry = static_cast<uint8_t>(bits);
      break;
    default:
      break;
  }
}

}  // namespace kv
