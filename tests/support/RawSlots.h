// Calls an interface method by its slot number, straight through the object's method table.
#pragma once

#include "platform/OleTypes.h"

namespace kv::test {

template <typename Result, typename... Args>
Result CallSlot(void* object, int slot, Args... args) {
  using Method = Result(KV_CALL*)(void*, Args...);
  void** table = *static_cast<void***>(object);
  return reinterpret_cast<Method>(table[slot])(object, args...);
}

}  // namespace kv::test
