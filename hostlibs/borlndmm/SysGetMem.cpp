// Stand-in for the host runtime's SysGetMem and SysFreeMem: the argument comes in EAX, the
// result goes back in EAX.
// Blocks come from the C runtime's malloc (msvcrt.dll), so a test releases them with free().
#include <cstdint>
#include <cstdlib>

extern "C" __attribute__((regparm(1))) void* StandInSysGetMem(int32_t size) {
  return size > 0 ? std::malloc(static_cast<size_t>(size)) : nullptr;
}

extern "C" __attribute__((regparm(1))) int32_t StandInSysFreeMem(void* block) {
  std::free(block);
  return 0;
}
