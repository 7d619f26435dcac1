// The host's driver kernel.
#pragma once

#include <cstdint>

#include "host/DrEvent.h"

namespace kv {

// The kernel's driver object bound to one event sink.
struct IDriver : IUnknown {
  virtual int32_t KV_CALL IniDriver(int32_t arg1, int32_t arg2, void* block,
                                    Bstr* text) = 0;  // 0: initialised
  virtual int32_t KV_CALL IniDriverEx(int32_t arg) = 0;
  virtual void KV_CALL Reserved5() = 0;
  virtual int32_t KV_CALL OnDataRead(int32_t arg1, int32_t arg2, Bstr* text) = 0;
  virtual int32_t KV_CALL OnDataWrite(int32_t arg1, int32_t arg2, Bstr* text) = 0;
  virtual int32_t KV_CALL FreeDriver() = 0;  // low byte is the export's result
  virtual int32_t KV_CALL GetDeviceStatus(Bstr* text) = 0;
  virtual int32_t KV_CALL WriteLog(int32_t kind, Bstr* text) = 0;
  virtual void KV_CALL Reserved11() = 0;
  virtual void KV_CALL Reserved12() = 0;
  virtual void KV_CALL Reserved13() = 0;
};
inline constexpr Guid kIDriverId = {
    0x5917CD22, 0x78B7, 0x4138, {0xBD, 0x18, 0x11, 0x5B, 0x71, 0xEB, 0x0B, 0x50}};

// The kernel library's entry object.
struct IKernel : IUnknown {
  virtual int32_t KV_CALL CreateDriver(IDrEvent* event,
                                       IDriver** driver) = 0;  // 0: driver holds a new object
};
inline constexpr Guid kIKernelId = {
    0x05755182, 0x3EFE, 0x4B98, {0xA2, 0xE3, 0x31, 0x4E, 0x0F, 0xB7, 0xDE, 0x9F}};

// The kernel library's entry: fills `kernel`, answers an 8-bit status.
using GetKernelFunc = uint8_t(KV_CALL*)(IKernel** kernel);
inline constexpr const char* kKernelLibrary = "Quorvane.dll";

}  // namespace kv
