// Variant services of the platform.
#pragma once

#include "platform/OleTypes.h"

namespace kv {

void VariantInitialize(Variant* value);
void VariantClearValue(Variant* value);
// Deep copy: `dest` is cleared first; a string is copied.
void VariantCopyValue(Variant* dest, const Variant* source);
// The platform's conversion to a floating-point number; throws kv::Error when it refuses.
double VariantToDouble(const Variant& value);

}  // namespace kv
