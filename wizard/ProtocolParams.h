// The four fixed protocol parameters: their keys, descriptions and block fields.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/Define.h"
#include "platform/OleString.h"

namespace kv {

inline constexpr int kFixedParamCount = 4;
// Parameters 4 to 9 are the block's extra parameter records 0 to 5.
inline constexpr int kFirstExtraParam = kFixedParamCount;

struct TFixedParam {
  std::string_view Key;
  std::string_view Description;  // code page 936
};
extern const TFixedParam kFixedParams[kFixedParamCount];

// Position 0..3 of the parameter whose key equals `key` exactly; -1 for any other key.
int FixedParamIndex(const WideText& key);
uint32_t FixedParamValue(const TPDB& block, int index);
// Stores the low 16 bits (time values) or the low 8 bits (retry counts) of `value`.
void SetFixedParam(TPDB& block, int index, int32_t value);

}  // namespace kv
