// Variants as the tests hand them to tags and read them back.
#pragma once

#include <cstdint>
#include <ostream>

#include "model/VariantNumber.h"
#include "platform/OleString.h"
#include "platform/OleValues.h"
#include "platform/VariantOps.h"

namespace kv::test {

inline Variant TextValue(const char* ascii) {
  Variant v;
  VariantInitialize(&v);
  v.vt = VT_BSTR;
  v.bstrVal = BstrFromWide(WideAscii(ascii));
  return v;
}

// Takes over `value` (and any string it holds).
inline void SetVariant(OwnedVariant& cell, Variant value) {
  *cell.Out() = value;
}

// A tag's value as the tests compare it: the variant type and the number it carries, a boolean
// as -1 or 0 and a real in tenths (12.5 is 125).
struct TagValue {
  uint16_t vt;
  int64_t number;
  bool operator==(const TagValue&) const = default;
};

inline void PrintTo(const TagValue& v, std::ostream* out) {
  *out << "vt " << v.vt << " value " << v.number;
}

inline TagValue ValueOf(const Variant& v) {
  switch (v.vt) {
    case VT_I4:
      return {v.vt, v.lVal};
    case VT_BOOL:
      return {v.vt, v.boolVal};
    case VT_R8:
      return {v.vt, static_cast<int64_t>(v.dblVal * 10)};
    default:
      return {v.vt, 0};
  }
}

constexpr TagValue Number(int32_t n) {
  return {VT_I4, n};
}

constexpr TagValue Bit(bool set) {
  return {VT_BOOL, set ? kTrue16 : kFalse16};
}

}  // namespace kv::test
