// Windows: the number of the handle the system would give next (it gives the lowest free one,
// so it grows with handles left open), and the bytes in use on the C runtime's heap, which
// every module of the process allocates from. Both read the same under Wine, whose process
// counters stay at 0.
#include "support/ProcessUse.h"

#include <malloc.h>
#include <windows.h>

namespace kv::test {
namespace {

int64_t NextHandleNumber() {
  HANDLE probe = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  if (!probe) return 0;
  const auto number = static_cast<int64_t>(reinterpret_cast<uintptr_t>(probe) / 4);
  CloseHandle(probe);
  return number;
}

int64_t HeapBytesInUse() {
  _HEAPINFO entry{};
  entry._pentry = nullptr;
  int64_t used = 0;
  while (_heapwalk(&entry) == _HEAPOK)
    if (entry._useflag == _USEDENTRY) used += static_cast<int64_t>(entry._size);
  return used;
}

}  // namespace

ProcessUse CurrentProcessUse() {
  return {NextHandleNumber(), HeapBytesInUse()};
}

ProcessUse RuntimeCostOfLoads(int loads) {
  const ProcessUse before = CurrentProcessUse();
  for (int load = 0; load < loads; ++load) {
    const HMODULE library = LoadLibraryA("RuntimeOnly.dll");
    if (!library) return {};
    using Entry = int(__cdecl*)(const char*);
    const auto use =
        reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(library, "RuntimeOnly")));
    if (use) use("no number");
    FreeLibrary(library);
  }
  const ProcessUse after = CurrentProcessUse();
  return {after.handles - before.handles, after.memoryBytes - before.memoryBytes};
}

}  // namespace kv::test
