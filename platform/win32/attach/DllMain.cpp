// Process attach and detach of the DLL; nothing else runs under the loader lock.
//
// Once loaded, the DLL stays loaded until the process ends. The C++ run-time linked into it
// keeps a slot of thread-local storage and two handles from every load for good, and after
// about a thousand loads and unloads the process runs out of slots and ends; a host that
// loads the driver again finds it in place instead.
#include <windows.h>

#include "platform/Attach.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/) {
  if (reason == DLL_PROCESS_ATTACH) {
    HMODULE pinned = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<LPCWSTR>(instance), &pinned);
    kv::OnProcessAttach();
  }
  if (reason == DLL_PROCESS_DETACH) kv::OnProcessDetach();
  return TRUE;
}
