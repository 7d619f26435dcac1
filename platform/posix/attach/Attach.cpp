// The shared object's load and unload hooks stand for process attach and detach.
#include "platform/Attach.h"

namespace {

__attribute__((constructor)) void LibraryLoaded() {
  kv::OnProcessAttach();
}
__attribute__((destructor)) void LibraryUnloaded() {
  kv::OnProcessDetach();
}

}  // namespace
