// The driver library's imports of the C allocator (which its operator new uses as well) and of
// the OLE string allocator are pointed at counting stand-ins that call the originals.
#include <windows.h>

#include <cstddef>
#include <cstring>

#include "bench/HeapCount.h"

namespace kv::bench {
namespace {

using MallocFn = void*(__cdecl*)(size_t);
using CallocFn = void*(__cdecl*)(size_t, size_t);
using ReallocFn = void*(__cdecl*)(void*, size_t);
using StringFn = wchar_t*(WINAPI*)(const wchar_t*);
using StringLenFn = wchar_t*(WINAPI*)(const wchar_t*, UINT);
using StringBytesFn = wchar_t*(WINAPI*)(const char*, UINT);

// The real allocators, as found in the driver's import slots. CountHeapOf walks the import table
// of the loaded library, and for each import named in kHooks Patch saves the slot's address here
// and puts the counting function in its place. From then on the driver's calls through those slots
// are noted and passed on. A pointer stays null while its import has not been found, and its
// counting function is then not reached through a slot.
MallocFn originalMalloc;
CallocFn originalCalloc;
ReallocFn originalRealloc;
StringFn originalString;
StringLenFn originalStringLen;
StringBytesFn originalStringBytes;

// Noted before the call, so a request that fails counts as well.
void* __cdecl CountedMalloc(size_t size) {
  NoteHeapBlock();
  return originalMalloc(size);
}

void* __cdecl CountedCalloc(size_t count, size_t size) {
  NoteHeapBlock();
  return originalCalloc(count, size);
}

// Each call counts as one block, even when the allocator resizes in place.
void* __cdecl CountedRealloc(void* block, size_t size) {
  NoteHeapBlock();
  return originalRealloc(block, size);
}

wchar_t* WINAPI CountedString(const wchar_t* text) {
  NoteHeapBlock();
  return originalString(text);
}

wchar_t* WINAPI CountedStringLen(const wchar_t* text, UINT length) {
  NoteHeapBlock();
  return originalStringLen(text, length);
}

wchar_t* WINAPI CountedStringBytes(const char* bytes, UINT length) {
  NoteHeapBlock();
  return originalStringBytes(bytes, length);
}

// The void pointers hide the signatures from the compiler, so the two functions of a hook must
// agree in arguments and calling convention.
struct Hook {
  const char* name;
  void** original;
  void* counted;
};

const Hook kHooks[] = {
    {"malloc", reinterpret_cast<void**>(&originalMalloc), reinterpret_cast<void*>(&CountedMalloc)},
    {"calloc", reinterpret_cast<void**>(&originalCalloc), reinterpret_cast<void*>(&CountedCalloc)},
    {"realloc", reinterpret_cast<void**>(&originalRealloc),
     reinterpret_cast<void*>(&CountedRealloc)},
    {"SysAllocString", reinterpret_cast<void**>(&originalString),
     reinterpret_cast<void*>(&CountedString)},
    {"SysAllocStringLen", reinterpret_cast<void**>(&originalStringLen),
     reinterpret_cast<void*>(&CountedStringLen)},
    {"SysAllocStringByteLen", reinterpret_cast<void**>(&originalStringBytes),
     reinterpret_cast<void*>(&CountedStringBytes)},
};

void Patch(ULONG_PTR* slot, const Hook& hook) {
  DWORD old = 0;
  // Import slots may be read-only once the library is loaded. If the protection cannot be changed,
  // the slot is left alone and its calls go uncounted. Patch a slot once only: a second pass would
  // save the counting function as its own original, and it would call itself without end.
  if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &old)) return;
  *hook.original = reinterpret_cast<void*>(*slot);
  *slot = reinterpret_cast<ULONG_PTR>(hook.counted);
  VirtualProtect(slot, sizeof *slot, old, &old);
}

void PatchImports(BYTE* base, const IMAGE_IMPORT_DESCRIPTOR& module) {
  const DWORD names_at = module.OriginalFirstThunk ? module.OriginalFirstThunk : module.FirstThunk;
  auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + names_at);
  // The two tables run in parallel: the name at one position belongs to the slot at the same
  // position, where the loader has written the function's address.
  auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module.FirstThunk);
  for (; names->u1.AddressOfData; ++names, ++slots) {
    // Imports by ordinal carry no name to compare.
    if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
    const auto* name = reinterpret_cast<const char*>(
        reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData)->Name);
    for (const Hook& hook : kHooks)
      if (std::strcmp(name, hook.name) == 0) Patch(&slots->u1.Function, hook);
  }
}

}  // namespace

bool CountHeapOf(void* library) {
  if (!library) return false;
  auto* base = static_cast<BYTE*>(library);
  // The handle is taken as the address the image is mapped at, and the offsets in its headers
  // count from there.
  const auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (imports.VirtualAddress == 0) return false;
  auto* module = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
  // A descriptor without a name ends the table.
  for (; module->Name; ++module) PatchImports(base, *module);
  // Judged by malloc alone: without that import the answer is false, even if other slots were
  // patched.
  return originalMalloc != nullptr;
}

}  // namespace kv::bench
