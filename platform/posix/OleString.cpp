// OLE strings in the POSIX form: a 4-byte byte length, the UTF-16 units, a zero unit;
// the whole block comes from malloc.
#include "platform/OleString.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace kv {
namespace {

Bstr AllocRaw(uint32_t bytes) {
  auto* block = static_cast<unsigned char*>(std::malloc(sizeof(uint32_t) + bytes + 2));
  if (!block) throw std::bad_alloc();
  std::memcpy(block, &bytes, sizeof bytes);
  std::memset(block + sizeof(uint32_t) + bytes, 0, 2);
  return reinterpret_cast<Bstr>(block + sizeof(uint32_t));
}

}  // namespace

Bstr BstrAllocBytes(const void* data, uint32_t bytes) {
  Bstr result = AllocRaw(bytes);
  if (data)
    std::memcpy(result, data, bytes);
  else
    std::memset(result, 0, bytes);
  return result;
}

Bstr BstrAlloc(const OleChar* text, uint32_t length) {
  return BstrAllocBytes(text, length * static_cast<uint32_t>(sizeof(OleChar)));
}

void BstrFree(Bstr text) {
  if (text) std::free(reinterpret_cast<unsigned char*>(text) - sizeof(uint32_t));
}

uint32_t BstrByteLength(Bstr text) {
  if (!text) return 0;
  uint32_t bytes;
  std::memcpy(&bytes, reinterpret_cast<unsigned char*>(text) - sizeof(uint32_t), sizeof bytes);
  return bytes;
}

uint32_t BstrLength(Bstr text) {
  return BstrByteLength(text) / sizeof(OleChar);
}

}  // namespace kv
