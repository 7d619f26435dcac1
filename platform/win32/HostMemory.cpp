// Host texts come from the host runtime's memory manager, borlndmm.dll, whose SysGetMem takes
// its size in EAX. The library is loaded on first use, never while the driver is attached.
#include "platform/HostMemory.h"

#include <windows.h>

#include <atomic>

#include "PlatformTypes.h"

namespace kv {
namespace {

using SysGetMemFunc = void*(KV_REGISTER_CALL*)(int32_t size);
using SysFreeMemFunc = int32_t(KV_REGISTER_CALL*)(void* block);

constexpr char kMemoryManager[] = "borlndmm.dll";
constexpr char kSysGetMem[] = "@Borlndmm@SysGetMem$qqri";
constexpr char kSysFreeMem[] = "@Borlndmm@SysFreeMem$qqrpv";

std::atomic<SysGetMemFunc> sysGetMem{nullptr};

// The entry, loading the library if need be; null while the library or its entry is missing.
// The library stays loaded: the host frees our texts through it.
SysGetMemFunc FindSysGetMem() {
  if (SysGetMemFunc found = sysGetMem.load(std::memory_order_acquire)) return found;
  HMODULE library = LoadLibraryA(kMemoryManager);
  if (!library) return nullptr;
  auto found =
      reinterpret_cast<SysGetMemFunc>(reinterpret_cast<void*>(GetProcAddress(library, kSysGetMem)));
  if (!found) {
    FreeLibrary(library);
    return nullptr;
  }
  sysGetMem.store(found, std::memory_order_release);
  return found;
}

// The host's side: the memory manager's SysFreeMem, the library loaded once and kept.
SysFreeMemFunc FindSysFreeMem() {
  static const SysFreeMemFunc found = [] {
    HMODULE library = LoadLibraryA(kMemoryManager);
    return library ? reinterpret_cast<SysFreeMemFunc>(
                         reinterpret_cast<void*>(GetProcAddress(library, kSysFreeMem)))
                   : nullptr;
  }();
  return found;
}

}  // namespace

void* HostGetMem(int32_t size) {
  if (size <= 0) return nullptr;
  SysGetMemFunc sysGetMemEntry = FindSysGetMem();
  return sysGetMemEntry ? sysGetMemEntry(size) : nullptr;
}

void HostFreeMem(void* block) {
  if (!block) return;
  if (SysFreeMemFunc sysFreeMem = FindSysFreeMem()) sysFreeMem(block);
}

}  // namespace kv
