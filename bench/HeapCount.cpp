// The count of heap blocks the driver asks for while a window is open.
#include "bench/HeapCount.h"

namespace kv::bench {
namespace {

// The driver starts no thread and the measurements run on one, so plain cells do.
bool counting = false;
uint64_t blocks = 0;

}  // namespace

uint64_t HeapBlocks() {
  return blocks;
}

void NoteHeapBlock() {
  if (counting) ++blocks;
}

HeapWindow::HeapWindow() : was_(counting) {
  counting = true;
}

HeapWindow::~HeapWindow() {
  counting = was_;
}

HeapPause::HeapPause() : was_(counting) {
  counting = false;
}

HeapPause::~HeapPause() {
  counting = was_;
}

}  // namespace kv::bench
