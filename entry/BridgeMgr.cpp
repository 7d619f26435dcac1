// The bridge manager: one driver bridge per calling thread, and the loaded kernel.
#include "entry/BridgeMgr.h"

#include <algorithm>

#include "platform/Library.h"
#include "platform/Thread.h"

namespace kv {

// The key ties a bridge to its thread: thread 4120 gets "Bridge4120", and every lookup compares
// this whole text.
std::string BridgeKey(uint32_t threadId) {
  return "Bridge" + std::to_string(threadId);
}

TBridgeMgr::TBridgeMgr() = default;

// Bridges first, in list order, then the manager's kernel reference, then the library.
TBridgeMgr::~TBridgeMgr() {
  // Each bridge is reset by hand because the standard does not fix the order in which clear()
  // destroys the elements.
  for (Item& item : bridges_) item.second.reset();
  bridges_.clear();
  // Left to the member's own destructor, this release would run after the library is unloaded and
  // call into code that is gone.
  kernel_.Reset();
  if (kernelLib_) UnloadLibrary(std::exchange(kernelLib_, nullptr));
}

// The lock is held across loading, lookup and creation. The returned pointer stays good while
// other threads add or remove bridges, because the vector moves only the owning pointers; it ends
// with this thread's RemoveBridge or with the manager.
TDriverBridge* TBridgeMgr::GetBridge() {
  ScopedLock guard(lock_);
  if (!kernelLoaded_) LoadKernel();
  if (!kernelLoaded_) return nullptr;
  std::string key = BridgeKey(CurrentThreadId());
  if (TDriverBridge* found = FindBridge(key)) return found;
  // Room is made before the bridge exists, so running out of memory for the list cannot happen
  // once it has been built.
  bridges_.reserve(bridges_.size() + 1);
  auto bridge = std::make_unique<TDriverBridge>(key, kernel_.Get());
  TDriverBridge* result = bridge.get();
  bridges_.emplace_back(std::move(key), std::move(bridge));
  return result;
}

TDriverBridge* TBridgeMgr::ExistingBridge() {
  ScopedLock guard(lock_);
  return FindBridge(BridgeKey(CurrentThreadId()));
}

void TBridgeMgr::RemoveBridge() {
  ScopedLock guard(lock_);
  const std::string key = BridgeKey(CurrentThreadId());
  const auto found = std::find_if(bridges_.begin(), bridges_.end(),
                                  [&](const Item& item) { return item.first == key; });
  // Erasing runs the bridge's destructor, and so its Close, under lock_; ReleaseSequence calls
  // Close beforehand, outside the locks, so that little is left to do here.
  if (found != bridges_.end()) bridges_.erase(found);
}

int TBridgeMgr::BridgeCount() {
  ScopedLock guard(lock_);
  return static_cast<int>(bridges_.size());
}

bool TBridgeMgr::KernelLoaded() {
  ScopedLock guard(lock_);
  return kernelLoaded_;
}

void* TBridgeMgr::KernelLibrary() {
  ScopedLock guard(lock_);
  return kernelLib_;
}

TDriverBridge* TBridgeMgr::FindBridge(const std::string& key) const {
  for (const Item& item : bridges_)
    if (item.first == key) return item.second.get();
  return nullptr;
}

// One attempt; a failed one leaves nothing loaded.
void TBridgeMgr::LoadKernel() {
  kernelLib_ = LoadLibraryByName(kKernelLibrary);
  if (!kernelLib_) return;
  getKernelProc_ = reinterpret_cast<GetKernelFunc>(LibraryEntry(kernelLib_, "GetKernel"));
  if (getKernelProc_) {
    const uint8_t status = getKernelProc_(kernel_.Out());
    // Either sign is enough: a zero status without a kernel object still counts as loaded, and
    // bridges made then answer IniDriver with the missing-kernel message.
    if (status == 0 || kernel_) {
      kernelLoaded_ = true;
      return;
    }
  }
  getKernelProc_ = nullptr;
  // kernel_ is empty on this path, since an object in it would have returned above, so no
  // reference into the library is left behind.
  UnloadLibrary(std::exchange(kernelLib_, nullptr));
}

}  // namespace kv
