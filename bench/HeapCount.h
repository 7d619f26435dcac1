// Counts the heap blocks the driver asks for while a window is open: the process's malloc on
// POSIX, the driver library's imports of the C and OLE string allocators on Windows.
#pragma once

#include <cstdint>

namespace kv::bench {

// Makes the counting see the allocations of `library`; false when it cannot.
bool CountHeapOf(void* library);
// Counted so far, in every window.
uint64_t HeapBlocks();
// Called by the platform's hooks for each block asked for.
void NoteHeapBlock();

// Counting is on for the life of this object.
class HeapWindow {
 public:
  HeapWindow();
  ~HeapWindow();
  HeapWindow(const HeapWindow&) = delete;
  HeapWindow& operator=(const HeapWindow&) = delete;

 private:
  bool was_;
};

// Counting is off for the life of this object: strings the host side makes for the driver.
class HeapPause {
 public:
  HeapPause();
  ~HeapPause();
  HeapPause(const HeapPause&) = delete;
  HeapPause& operator=(const HeapPause&) = delete;

 private:
  bool was_;
};

}  // namespace kv::bench
