// The base interface of every host and driver object.
#pragma once

#include <cstdint>

#include "platform/OleTypes.h"

namespace kv {

// Slots 0 to 2 of every interface.
struct IUnknown {
  virtual HResult KV_CALL QueryInterface(const Guid& iid, void** object) = 0;
  virtual int32_t KV_CALL AddRef() = 0;
  virtual int32_t KV_CALL Release() = 0;
};
inline constexpr Guid kIUnknownId = {
    0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

}  // namespace kv
