// Calls on the host's objects that hand back texts, variants or references, as C++ values.
#pragma once

#include <string>

#include "host/TagObjects.h"
#include "model/ComPtr.h"
#include "model/OleValues.h"

namespace kv {

// The tag's address and item name as 8-bit texts of the system code page.
std::string AddressOf(ITag* tag);
std::string ItemNameOf(ITag* tag);
void SetItemNameOf(ITag* tag, const std::string& name);

ComPtr<ITag> TagOf(ICommand* command, int32_t index);
ComPtr<ICommand> CommandOf(ICommandList* list, int32_t index);

inline bool IsTrue(Bool16 flag) {
  return flag != 0;
}
inline Bool16 ToBool16(bool flag) {
  return flag ? kTrue16 : kFalse16;
}

}  // namespace kv
