// The library's exported functions, under their plain names.
#pragma once

#include <cstdint>

#include "platform/OleTypes.h"

extern "C" {

// Run-time functions, forwarded per calling thread to the host's driver kernel. A text cell
// receives a host text (or null for an empty one) that the caller frees.
KV_EXPORT kv::Bool8 KV_CALL IniDriver(int32_t arg1, int32_t arg2, void* block, char** text);
KV_EXPORT kv::Bool8 KV_CALL IniDriverEx(int32_t arg);
KV_EXPORT uint16_t KV_CALL DetectScanTime();
KV_EXPORT kv::Bool8 KV_CALL OnDataRead(int32_t arg1, int32_t arg2, char** text);
KV_EXPORT kv::Bool8 KV_CALL OnDataWrite(int32_t arg1, int32_t arg2, char** text);
KV_EXPORT kv::Bool8 KV_CALL FreeDriver();
KV_EXPORT kv::Bool8 KV_CALL GetDeviceStatus(char** text);
KV_EXPORT void KV_CALL ReleaseDriver();
KV_EXPORT void KV_CALL WriteLog(uint8_t kind, char** text);

// Description and editing; no kernel involved.
KV_EXPORT void KV_CALL GetTagAddrList(int32_t reserved, int32_t* count, void* buffer);
KV_EXPORT void KV_CALL FullPDB(void* block);
KV_EXPORT int32_t KV_CALL GetPDBLen();
KV_EXPORT kv::Bool8 KV_CALL TagEdAddr(int32_t a1, int32_t a2, int32_t a3, int32_t a4);
KV_EXPORT kv::Bool8 KV_CALL DLLTestDev(int32_t a1, int32_t a2);
// Edits the block with the host's wizard: 1 confirmed and rewritten, 2 no wizard or declined
// (block untouched), 0 when the edit failed (block untouched).
KV_EXPORT int32_t KV_CALL DLLEdDev(int32_t arg, void* block);

}  // extern "C"

namespace kv {

// Whether the bridge manager exists at this moment, and the bridges it holds (0 without one).
bool BridgeManagerExists();
int BridgeCount();

}  // namespace kv
