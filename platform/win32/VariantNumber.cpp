// The variant-to-number conversion of the Windows build: oleaut32's own, in the user's locale.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
// After windows.h, which it needs.
#include <oleauto.h>

#include "model/Error.h"
#include "platform/VariantOps.h"

namespace kv {

static_assert(sizeof(VARIANT) == sizeof(Variant));

double VariantToDouble(const Variant& value) {
  // The source is only read; oleaut32 declares it without const.
  auto* source = const_cast<VARIANT*>(reinterpret_cast<const VARIANT*>(&value));
  VARIANT number;
  VariantInit(&number);
  if (FAILED(VariantChangeTypeEx(&number, source, LOCALE_USER_DEFAULT, 0, VT_R8)))
    throw Error("variant does not convert to a number");
  const double result = number.dblVal;
  VariantClear(&number);
  return result;
}

}  // namespace kv
