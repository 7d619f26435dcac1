// Variants in the POSIX form: only strings own memory.
#include "platform/VariantOps.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/Error.h"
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

namespace {

// A decimal text: optional blanks, sign, digits with an optional fraction and exponent.
double DecimalText(Bstr text) {
  std::string ascii;
  for (uint32_t i = 0; i < BstrLength(text); ++i) {
    const OleChar unit = text[i];
    if (unit > 0x7F) throw Error("not a decimal text");
    ascii += static_cast<char>(unit);
  }
  const size_t first = ascii.find_first_not_of(' ');
  const size_t last = ascii.find_last_not_of(' ');
  if (first == std::string::npos) throw Error("empty text");
  ascii = ascii.substr(first, last - first + 1);
  if (ascii.find_first_not_of("+-0123456789.eE") != std::string::npos ||
      ascii.find_first_of("0123456789") == std::string::npos)
    throw Error("not a decimal text");
  // from_chars reads the point whatever the process locale says; it takes no plus sign.
  const char* begin = ascii.c_str();
  const char* end = begin + ascii.size();
  if (*begin == '+') ++begin;
  if (begin != end && (*begin == '+' || *begin == '-') && begin != ascii.c_str())
    throw Error("not a decimal text");
  double number = 0;
  const auto [stop, error] = std::from_chars(begin, end, number);
  if (error != std::errc() || stop != end) throw Error("not a decimal text");
  return number;
}

}  // namespace

// Numeric types, booleans and decimal texts convert; everything else is refused.
double VariantToDouble(const Variant& value) {
  switch (value.vt) {
    case VT_I2:
      return value.iVal;
    case VT_I4:
      return value.lVal;
    case VT_R4:
      return value.fltVal;
    case VT_R8:
      return value.dblVal;
    case VT_BOOL:
      return value.boolVal ? -1.0 : 0.0;
    case VT_UI1:
      return value.bVal;
    case VT_BSTR:
      return DecimalText(value.bstrVal);
    default:
      throw Error("variant type does not convert");
  }
}

}  // namespace kv
