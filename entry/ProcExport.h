// The library's exported functions, under their plain names.
#pragma once

#include <cstdint>

#include "platform/OleTypes.h"

extern "C" {

KV_EXPORT void KV_CALL GetTagAddrList(int32_t reserved, int32_t* count, void* buffer);
KV_EXPORT void KV_CALL FullPDB(void* block);
KV_EXPORT int32_t KV_CALL GetPDBLen();
KV_EXPORT kv::Bool8 KV_CALL TagEdAddr(int32_t a1, int32_t a2, int32_t a3, int32_t a4);
KV_EXPORT kv::Bool8 KV_CALL DLLTestDev(int32_t a1, int32_t a2);
// Edits the block with the host's wizard: 1 confirmed and rewritten, 2 no wizard or declined
// (block untouched), 0 when the edit failed (block untouched).
KV_EXPORT int32_t KV_CALL DLLEdDev(int32_t arg, void* block);

}  // extern "C"
