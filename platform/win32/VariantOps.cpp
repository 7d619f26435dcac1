// Variants through oleaut32; the driver's Variant has the layout of VARIANT.
#include "platform/VariantOps.h"

#include <windows.h>

#include <oleauto.h>

#include <new>

#include "base/Error.h"

namespace kv {
namespace {

static_assert(sizeof(Variant) == sizeof(VARIANT));

VARIANT* Native(Variant* value) {
  return reinterpret_cast<VARIANT*>(value);
}

// Types that own nothing: clearing one only marks the variant empty, as oleaut32 does, without
// the call.
bool OwnsNothing(uint16_t type) {
  switch (type) {
    case VT_EMPTY:
    case VT_NULL:
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_BOOL:
    case VT_UI1:
      return true;
    default:
      return false;
  }
}

}  // namespace

// What VariantInit does, without the call.
void VariantInitialize(Variant* value) {
  value->vt = VT_EMPTY;
}

void VariantClearValue(Variant* value) {
  if (OwnsNothing(value->vt)) {
    value->vt = VT_EMPTY;
    return;
  }
  // A type oleaut32 refuses to clear is dropped all the same, as on the other platform.
  if (FAILED(VariantClear(Native(value)))) VariantInit(Native(value));
}

void VariantCopyValue(Variant* dest, const Variant* source) {
  if (dest == source) return;
  const HRESULT result = VariantCopy(Native(dest), Native(const_cast<Variant*>(source)));
  if (result == E_OUTOFMEMORY) throw std::bad_alloc();
  if (FAILED(result)) VariantClearValue(dest);
}

// oleaut32's conversion; an empty variant is refused as on the other platform.
double VariantToDouble(const Variant& value) {
  if (value.vt == VT_EMPTY) throw Error("empty variant");
  VARIANT converted;
  VariantInit(&converted);
  const HRESULT result =
      VariantChangeType(&converted, Native(const_cast<Variant*>(&value)), 0, VT_R8);
  if (result == E_OUTOFMEMORY) throw std::bad_alloc();
  if (FAILED(result)) throw Error("variant type does not convert");
  return converted.dblVal;
}

}  // namespace kv
