// OLE strings from oleaut32: the host frees what it receives with SysFreeString.
#include "platform/OleString.h"

#include <windows.h>

#include <oleauto.h>

#include <cstring>
#include <new>

namespace kv {

// Allocates and measures OLE strings, throwing bad_alloc where the system returns null. Lengths
// are in characters here and in bytes in BstrAllocBytes: 4 characters are 8 bytes.
Bstr BstrAlloc(const OleChar* text, uint32_t length) {
  Bstr result = SysAllocStringLen(text, length);
  if (!result) throw std::bad_alloc();
  // Without a source text the system leaves the characters uninitialised; only the terminator is
  // set.
  if (!text) std::memset(result, 0, length * sizeof(OleChar));
  return result;
}

Bstr BstrAllocBytes(const void* data, uint32_t bytes) {
  Bstr result = SysAllocStringByteLen(static_cast<const char*>(data), bytes);
  if (!result) throw std::bad_alloc();
  if (!data) std::memset(result, 0, bytes);
  return result;
}

void BstrFree(Bstr text) {
  SysFreeString(text);
}

// Null counts as an empty string and gives 0.
uint32_t BstrLength(Bstr text) {
  return SysStringLen(text);
}

uint32_t BstrByteLength(Bstr text) {
  return SysStringByteLen(text);
}

}  // namespace kv
