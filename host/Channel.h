// The channel, tag manager and log objects of the host.
#pragma once

#include <cstdint>

#include "host/Unknown.h"

namespace kv {

// The communication channel.
struct IComm : IUnknown {
  virtual void KV_CALL Reserved3() = 0;
  virtual void KV_CALL Reserved4() = 0;
  virtual void KV_CALL Reserved5() = 0;
  virtual void KV_CALL Reserved6() = 0;
  virtual void KV_CALL Reserved7() = 0;
  virtual void KV_CALL SetChannelFlag(Bool16 flag) = 0;
  virtual void KV_CALL Reserved9() = 0;
};
inline constexpr Guid kICommId = {
    0x8534DFC8, 0x69AE, 0x4F4E, {0x94, 0x27, 0x8F, 0xAD, 0x16, 0x29, 0x59, 0x24}};

// The tag manager; kept, never called.
struct ITagMgr : IUnknown {
  virtual void KV_CALL Reserved3() = 0;
  virtual void KV_CALL Reserved4() = 0;
  virtual void KV_CALL Reserved5() = 0;
};
inline constexpr Guid kITagMgrId = {
    0x1958570F, 0xF621, 0x4A87, {0x89, 0x0D, 0x7E, 0xE8, 0xE4, 0x30, 0x25, 0x65}};

// The driver log; kept, never called.
struct ILogFile : IUnknown {
  virtual void KV_CALL Reserved3() = 0;
  virtual void KV_CALL Reserved4() = 0;
  virtual void KV_CALL Reserved5() = 0;
};
inline constexpr Guid kILogFileId = {
    0xA9958274, 0x2637, 0x424A, {0xA3, 0xEE, 0xB9, 0xA1, 0xD4, 0x06, 0xF3, 0x21}};

}  // namespace kv
