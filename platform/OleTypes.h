// Types shared with the host on both builds: identifiers, OLE strings and variants.
#pragma once

#include <cstdint>
#include <cstring>

#include "PlatformTypes.h"

namespace kv {

using Bstr = OleChar*;
using HResult = int32_t;
using Bool16 = int16_t;  // -1 true, 0 false; any non-zero value reads as true
using Bool8 = uint8_t;   // 1 true, 0 false

inline constexpr Bool16 kTrue16 = -1;
inline constexpr Bool16 kFalse16 = 0;
inline constexpr HResult kNoInterface = static_cast<HResult>(0x80004002u);

// A 16-byte identifier in the Windows layout.
struct Guid {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};
static_assert(sizeof(Guid) == 16);

inline bool operator==(const Guid& a, const Guid& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

enum VarType : uint16_t {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_BSTR = 8,
  VT_BOOL = 11,
  VT_UI1 = 17,
};

// The OLE Automation variant: type, three reserved words, an 8-byte value field.
struct Variant {
  uint16_t vt;
  uint16_t wReserved1;
  uint16_t wReserved2;
  uint16_t wReserved3;
  union {
    int16_t iVal;
    int32_t lVal;
    float fltVal;
    double dblVal;
    Bool16 boolVal;
    uint8_t bVal;
    Bstr bstrVal;
    int64_t llVal;
  };
};
static_assert(sizeof(Variant) == 16);

}  // namespace kv
