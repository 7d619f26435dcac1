// Process attach and detach of the DLL; nothing else runs under the loader lock.
#include <windows.h>

#include "platform/Attach.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE /*instance*/, DWORD reason, LPVOID /*reserved*/) {
  if (reason == DLL_PROCESS_ATTACH) kv::OnProcessAttach();
  if (reason == DLL_PROCESS_DETACH) kv::OnProcessDetach();
  return TRUE;
}
