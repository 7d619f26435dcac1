// The program's own malloc family, which the dynamic linker gives to every library of the
// process: each call is noted, then handed to the C library's allocator.
#include <cstddef>

#include "bench/HeapCount.h"

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void __libc_free(void* block);

void* malloc(size_t size) noexcept {
  kv::bench::NoteHeapBlock();
  return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) noexcept {
  kv::bench::NoteHeapBlock();
  return __libc_calloc(count, size);
}

void* realloc(void* block, size_t size) noexcept {
  kv::bench::NoteHeapBlock();
  return __libc_realloc(block, size);
}

void free(void* block) noexcept {
  __libc_free(block);
}
}

namespace kv::bench {

bool CountHeapOf(void*) {
  return true;
}

}  // namespace kv::bench
