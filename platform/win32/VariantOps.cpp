// Variants through oleaut32; the driver's Variant has the layout of VARIANT.
#include "platform/VariantOps.h"

#include <windows.h>

#include <oleauto.h>

#include <new>

namespace kv {
namespace {

static_assert(sizeof(Variant) == sizeof(VARIANT));

VARIANT* Native(Variant* value) {
  return reinterpret_cast<VARIANT*>(value);
}

}  // namespace

void VariantInitialize(Variant* value) {
  VariantInit(Native(value));
}

void VariantClearValue(Variant* value) {
  // A type oleaut32 refuses to clear is dropped all the same, as on the other platform.
  if (FAILED(VariantClear(Native(value)))) VariantInit(Native(value));
}

void VariantCopyValue(Variant* dest, const Variant* source) {
  if (dest == source) return;
  const HRESULT result = VariantCopy(Native(dest), Native(const_cast<Variant*>(source)));
  if (result == E_OUTOFMEMORY) throw std::bad_alloc();
  if (FAILED(result)) VariantClearValue(dest);
}

}  // namespace kv
