// Numbers taken from the host's variants.
#pragma once

#include <cstdint>

#include "platform/OleString.h"

namespace kv {

// Rounded to the nearest integer, halves to the even neighbour. Throws kv::Error when the value
// does not convert, is not finite or does not fit a 32-bit integer.
int32_t RoundedInt32Of(const Variant& value);
int32_t RoundHalfEvenToInt32(double number);

Variant IntegerVariant(int32_t value);
Variant RealVariant(double value);
Variant BooleanVariant(bool value);
// A string variant that owns a new copy of `text`, also when it is empty.
Variant TextVariant(const WideText& text);

}  // namespace kv
