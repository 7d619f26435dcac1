// Calls on the host's objects that hand back texts, variants or references, as C++ values.
#pragma once

#include <string>
#include <string_view>

#include "base/ComPtr.h"
#include "base/Error.h"
#include "host/TagObjects.h"
#include "platform/OleValues.h"

namespace kv {

// The tag's address and item name as 8-bit texts of the system code page.
std::string AddressOf(ITag* tag);
std::string ItemNameOf(ITag* tag);

ComPtr<ITag> TagOf(ICommand* command, int32_t index);
// Tag `index` of the command, or null when the command has none there.
ComPtr<ITag> FindTagOf(ICommand* command, int32_t index);

// A host object the kernel must pass; a null one is a failure of the call.
template <typename Object>
Object* Required(Object* object) {
  if (!object) throw Error("host object missing");
  return object;
}

inline bool IsTrue(Bool16 flag) {
  return flag != 0;
}
inline Bool16 ToBool16(bool flag) {
  return flag ? kTrue16 : kFalse16;
}

}  // namespace kv
