// Numbers taken from the host's variants, and variants made from values.
#include "model/VariantNumber.h"

#include <cmath>

#include "base/Error.h"
#include "platform/VariantOps.h"

namespace kv {

int32_t RoundHalfEvenToInt32(double number) {
  // A whole number in range needs no rounding, the library's rounding costs a call.
  if (number >= INT32_MIN && number <= INT32_MAX) {
    const auto whole = static_cast<int32_t>(number);
    if (whole == number) return whole;
  }
  if (!std::isfinite(number)) throw Error("not a finite number");
  const double rounded = std::nearbyint(number);  // the default mode rounds halves to even
  if (rounded < INT32_MIN || rounded > INT32_MAX) throw Error("number outside 32 bits");
  return static_cast<int32_t>(rounded);
}

int32_t RoundedInt32Of(const Variant& value) {
  if (value.vt == VT_I4) return value.lVal;  // the usual write value, exact already
  return RoundHalfEvenToInt32(VariantToDouble(value));
}

namespace {

// An empty variant of `type`, for the caller to fill in its value.
Variant VariantOfType(VarType type) {
  Variant result;
  VariantInitialize(&result);
  result.vt = type;
  return result;
}

}  // namespace

Variant IntegerVariant(int32_t value) {
  Variant result = VariantOfType(VT_I4);
  result.lVal = value;
  return result;
}

Variant RealVariant(double value) {
  Variant result = VariantOfType(VT_R8);
  result.dblVal = value;
  return result;
}

Variant TextVariant(const WideText& text) {
  Variant result = VariantOfType(VT_BSTR);
  result.bstrVal = BstrAlloc(text.data(), static_cast<uint32_t>(text.size()));
  return result;
}

Variant BooleanVariant(bool value) {
  Variant result = VariantOfType(VT_BOOL);
  result.boolVal = value ? kTrue16 : kFalse16;
  return result;
}

}  // namespace kv
