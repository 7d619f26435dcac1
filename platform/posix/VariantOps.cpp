// Variants in the POSIX form: only strings own memory.
#include "platform/VariantOps.h"

#include <cstring>

#include "platform/OleString.h"

namespace kv {

void VariantInitialize(Variant* value) {
  std::memset(value, 0, sizeof *value);
}

void VariantClearValue(Variant* value) {
  if (value->vt == VT_BSTR) BstrFree(value->bstrVal);
  VariantInitialize(value);
}

void VariantCopyValue(Variant* dest, const Variant* source) {
  if (dest == source) return;
  VariantClearValue(dest);
  *dest = *source;
  if (source->vt == VT_BSTR && source->bstrVal)
    dest->bstrVal = BstrAlloc(source->bstrVal, BstrLength(source->bstrVal));
}

}  // namespace kv
